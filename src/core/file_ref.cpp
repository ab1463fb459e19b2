/*
 * Implements qvFileSpec's choose operations by filling a FileDialogRequest, handing it to
 * fileDialogs(), then storing the answer's path and file name in two fixed buffers through take.
 * The dialog may change the request's options record in place, so each method reads the user's
 * choices back from the request after run returns. A cancelled dialog ends in clear, which empties
 * both buffers and returns false, and a path too long for the buffer ends the same way. The model
 * dialogs map ModelFormat numbers to list rows with modelRowOf over the shared modelFileRows
 * table.
 */
#include "core/file_ref.h"

#include <cstring>
#include <string>

#include "core/file_dialogs.h"
#include "core/file_system.h"

namespace {

constexpr FileType kImageFilesType = 1;
constexpr FileType kIllustratorType = 14;
constexpr FileType kAllFilesType = 34;
// The open dialog's file buffer leaves one character of the usual 260 unused.
constexpr int kOpenFileBufferSize = 259;

// Null counts as empty text. A text longer than kMaxPathLength is rejected and leaves out empty;
// otherwise the text and its terminating NUL are copied.
bool copyPath(char* out, const char* text) {
    if (text == nullptr) text = "";
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(kMaxPathLength)) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text, length + 1);
    return true;
}

// The row of the model table that holds the format, or 0 (the dialog's first row) for none.
int modelRowOf(int modelFormat) {
    const std::vector<ModelFileRow>& rows = modelFileRows();
    // Returns the table index, not the dialog position; callers convert it, because the import
    // list keeps row 0 and the export list drops it.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].modelFormat == modelFormat) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

qvFileSpec::qvFileSpec() {
    path[0] = '\0';
    fileName[0] = '\0';
}

qvFileSpec::qvFileSpec(const char* text) {
    fileName[0] = '\0';
    // The file name is filled only when the path was accepted; otherwise both stay empty.
    if (copyPath(path, text)) fileNameOfPath(path, fileName, kPathCapacity);
}

qvFileSpec::qvFileSpec(const qvFileSpec& other) {
    *this = other;
}

qvFileSpec& qvFileSpec::operator=(const qvFileSpec& other) {
    // Copies whole buffers, bytes past the NUL included.
    std::memcpy(path, other.path, sizeof path);
    std::memcpy(fileName, other.fileName, sizeof fileName);
    return *this;
}

qvFileSpec::~qvFileSpec() = default;

bool qvFileSpec::clear() {
    path[0] = '\0';
    fileName[0] = '\0';
    return false;
}

bool qvFileSpec::take(const char* newPath, const char* newFileName) {
    // If either text is too long, both buffers are emptied, so a half-taken answer never remains.
    if (!copyPath(path, newPath) || !copyPath(fileName, newFileName)) return clear();
    return true;
}

bool qvFileSpec::exists() const {
    // An empty path is reported missing without asking the file system.
    return path[0] != '\0' && pathExists(path);
}

void qvFileSpec::toPathName(PathName& target) const {
    target.assign(path);
}

void qvFileSpec::extensionForType(FileType id, char* buffer) const {
    const char* extension = nullptr;
    if (id == kImageFilesType) extension = ".bmp";
    if (id == kIllustratorType) extension = ".ai";
    if (id == kAllFilesType) extension = ".*";
    // The buffer must have room for up to five characters, ".bmp" and its NUL.
    if (extension) std::strcpy(buffer, extension);
}

bool qvFileSpec::chooseIllustratorFile(bool optionsDisabled, bool layerCycleAllowed,
                                       bool& openAsLayers, bool& layerCycle,
                                       bool& useIllustratorColors, bool& dismantleGroups,
                                       bool& moveToCenter, void* owner, const char* title) {
    useIllustratorColors = false;
    dismantleGroups = false;
    moveToCenter = true;

    FileDialogRequest request;
    request.kind = FileDialogKind::Illustrator;
    request.filters = {{"Adobe Illustrator Files", "*.ai"}, {"All files", "*.*"}};
    request.defaultExtension = "ai";
    request.templateId = kIllustratorTemplate;
    request.owner = owner;
    if (title) request.title = title;
    IllustratorOpenOptions& options = request.illustrator;
    options.openAsLayers = openAsLayers;
    options.layerCycle = layerCycle;
    options.optionsDisabled = optionsDisabled;
    options.layerCycleAllowed = layerCycleAllowed;

    FileDialogAnswer answer = fileDialogs().run(request);
    // On cancel the three reset outputs keep the defaults set above, and openAsLayers and
    // layerCycle stay as passed in.
    if (!answer.chosen) return clear();
    // With the options disabled the user's choices are ignored, though a file is still taken.
    if (!optionsDisabled) {
        openAsLayers = options.openAsLayers;
        layerCycle = options.layerCycle;
        useIllustratorColors = options.useIllustratorColors;
        dismantleGroups = options.dismantleGroups;
        moveToCenter = options.moveToCenter;
    }
    return take(answer.path.c_str(), answer.fileName.c_str());
}

bool qvFileSpec::chooseFileToOpen(int count, const FileType* ids, const char* prompt,
                                  const char* title) {
    if (count <= 0) return true;
    FileDialogRequest request;
    request.kind = FileDialogKind::OpenByType;
    request.filters = fileTypeFilters(count, ids);
    request.prompt = prompt ? prompt : "";
    if (title) request.title = title;
    request.templateId = kPromptTemplate;
    request.fileBufferSize = kOpenFileBufferSize;
    FileDialogAnswer answer = fileDialogs().run(request);
    if (!answer.chosen) return clear();
    return take(answer.path.c_str(), answer.fileName.c_str());
}

bool qvFileSpec::chooseFileToOpenDefault(int count, const FileType* ids, const char* prompt) {
    return chooseFileToOpen(count, ids, prompt, nullptr);
}

bool qvFileSpec::locateFile(int count, const FileType* ids, const char* title, bool& skipAll) {
    FileDialogRequest request;
    request.kind = FileDialogKind::Locate;
    request.filters = fileTypeFilters(count, ids);
    if (title) request.title = title;
    request.templateId = kLocateTemplate;
    request.locate.skipAll = skipAll;
    FileDialogAnswer answer = fileDialogs().run(request);
    // Copied back before the cancel check, so a Skip answer still hands back the box's state.
    skipAll = request.locate.skipAll;
    if (!answer.chosen) return clear();
    return take(answer.path.c_str(), answer.fileName.c_str());
}

bool qvFileSpec::chooseFileToSave(int count, const FileType* ids, const char* prompt,
                                  const char* defaultName, FileType* chosenId,
                                  int* chosenPosition) {
    FileDialogRequest request;
    request.kind = FileDialogKind::SaveByType;
    request.filters = fileTypeFilters(count, ids);
    if (count > 0) {
        std::string pattern = fileTypePattern(ids[count - 1]);
        // A last pattern "*.qvo" gives "qvo"; a pattern not starting with "*." is used whole.
        request.defaultExtension = pattern.compare(0, 2, "*.") == 0 ? pattern.substr(2) : pattern;
    }
    request.prompt = prompt ? prompt : "";
    request.initialName = defaultName ? defaultName : "";
    // The caller's 0-based row becomes the dialog's 1-based index: row 2 is sent as 3; without
    // chosenPosition the dialog picks its first row.
    request.filterIndex = chosenPosition ? *chosenPosition + 1 : 0;
    request.templateId = kPromptTemplate;

    FileDialogAnswer answer = fileDialogs().run(request);
    FileType firstId = count > 0 ? ids[0] : 0;
    if (!answer.chosen) {
        if (chosenId) *chosenId = firstId;
        if (chosenPosition) *chosenPosition = 0;
        return clear();
    }
    // An answer index of 0 (none reported) or one past the list falls back to the first kind and
    // row 0.
    bool rowKnown = answer.filterIndex >= 1 && answer.filterIndex <= count;
    if (chosenId) *chosenId = rowKnown ? ids[answer.filterIndex - 1] : firstId;
    if (chosenPosition) *chosenPosition = rowKnown ? answer.filterIndex - 1 : 0;
    return take(answer.path.c_str(), answer.fileName.c_str());
}

bool qvFileSpec::chooseFolder(const char* title, bool startAtCurrent) {
    // The current path is offered as the start only when asked; the answer's display name becomes
    // the file name.
    FolderDialogAnswer answer = fileDialogs().chooseFolder(title, startAtCurrent ? path : nullptr);
    // A chosen item without a file-system path (a virtual folder) leaves nothing to return.
    if (!answer.chosen || !answer.pathFound) return clear();
    return take(answer.path.c_str(), answer.displayName.c_str());
}

bool qvFileSpec::chooseModelToImport(const char*, int lastModelFormat, float& scale,
                                     bool& moveToCenter) {
    FileDialogRequest request;
    request.kind = FileDialogKind::ModelImport;
    for (const ModelFileRow& row : modelFileRows()) {
        request.filters.push_back({row.description, row.pattern});
    }
    int row = modelRowOf(lastModelFormat);
    // The import list keeps "All formats" at position 1, so table row i is position i+1: OBJ
    // (format 3, table row 3) is sent as 4, and an unknown format sends 0.
    request.filterIndex = row > 0 ? row + 1 : 0;
    request.templateId = kModelImportTemplate;
    request.modelImport.moveToCenter = moveToCenter;
    // The dialog works in percent: a factor of 1.5 is sent as 150 and read back multiplied by
    // 0.01.
    request.modelImport.scalePercent = scale * 100.0f;

    FileDialogAnswer answer = fileDialogs().run(request);
    if (!answer.chosen) return clear();
    // Read back only when a file is chosen; a cancel leaves scale and moveToCenter as passed.
    scale = request.modelImport.scalePercent * 0.01f;
    moveToCenter = request.modelImport.moveToCenter;
    return take(answer.path.c_str(), answer.fileName.c_str());
}

bool qvFileSpec::chooseModelExportFile(const char* prompt, int lastModelFormat, int& selection,
                                       int& quality, bool& bakeTransforms, float& scale,
                                       bool firstTemplate) {
    const std::vector<ModelFileRow>& rows = modelFileRows();
    FileDialogRequest request;
    request.kind = FileDialogKind::ModelExport;
    for (size_t i = 1; i < rows.size(); ++i) {
        request.filters.push_back({rows[i].description, rows[i].pattern});
    }
    // Without "All formats" the table's row numbers are the list's positions from 1.
    request.filterIndex = modelRowOf(lastModelFormat);
    request.initialName = "Untitled";
    request.prompt = prompt ? prompt : "";
    request.templateId = firstTemplate ? kModelExportTemplate : kRenderExportTemplate;
    ModelExportOptions& options = request.modelExport;
    options.selection = selection;
    options.quality = quality;
    options.bakeTransforms = bakeTransforms;
    options.scalePercent = scale * 100.0f;

    FileDialogAnswer answer = fileDialogs().run(request);
    if (!answer.chosen) return clear();

    // The extension always follows the chosen type: the typed one is replaced.
    int row = answer.filterIndex >= 1 && answer.filterIndex < static_cast<int>(rows.size())
                  ? answer.filterIndex
                  : 1;
    // Drops the pattern's '*': "*.obj" gives ".obj". An index outside the list's eight rows falls
    // back to row 1, the own-object kind.
    std::string extension = rows[row].pattern + 1;  // without the leading '*'
    std::string chosen = answer.path;
    size_t slash = chosen.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot before the last '/' belongs to a folder and is ignored: "/a.b/model" keeps the base
    // "model", while "/a/model.txt" loses ".txt".
    size_t dot = chosen.rfind('.');
    std::string base =
        chosen.substr(nameStart, dot == std::string::npos || dot < nameStart ? std::string::npos
                                                                             : dot - nameStart);
    // With .obj chosen, "/a/model.txt" becomes "/a/model.obj" and the file name "model.obj".
    std::string rebuilt = chosen.substr(0, nameStart) + base + extension;
    // If the rebuilt path is too long, nothing is chosen and the export options stay as passed.
    if (!take(rebuilt.c_str(), (base + extension).c_str())) return false;

    selection = options.selection;
    quality = options.quality;
    bakeTransforms = options.bakeTransforms;
    scale = options.scalePercent * 0.01f;
    return true;
}
