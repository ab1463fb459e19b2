// The seam through which qvFileSpec runs the system's file and folder dialogs.
//
// Engine code never opens a dialog itself: qvFileSpec builds a FileDialogRequest (the filter
// rows, the initial row and name, the template and the options record of the dialog kind) and
// hands it to the current FileDialogs. The application installs the toolkit's dialogs at
// start-up; until then (and in every engine test) a RecordingFileDialogs records each request
// and answers with what the test queued. Paths in answers are the program's '/' paths.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/file_type.h"

enum class FileDialogKind { OpenByType, SaveByType, Locate, Illustrator, ModelImport, ModelExport };

std::ostream& operator<<(std::ostream& out, FileDialogKind kind);

// Dialog templates of the toolkit's resources that the file dialogs show below the system's
// controls.
constexpr int kPromptTemplate = 300;
constexpr int kIllustratorTemplate = 173;
constexpr int kModelImportTemplate = 302;
constexpr int kLocateTemplate = 1081;
constexpr int kModelExportTemplate = 10810;
constexpr int kRenderExportTemplate = 10820;

// One row of a dialog's type list.
struct FileDialogFilter {
    std::string description;
    std::string pattern;

    bool operator==(const FileDialogFilter& other) const {
        return description == other.description && pattern == other.pattern;
    }
};

// The options records the dialogs' hook procedures read and change while the dialog is open.
struct IllustratorOpenOptions {
    bool openAsLayers = false;
    bool layerCycle = false;
    bool useIllustratorColors = false;
    bool dismantleGroups = false;
    bool moveToCenter = true;
    bool optionsDisabled = false;
    bool layerCycleAllowed = false;
};

struct LocateOptions {
    bool skipAll = false;
};

struct ModelImportOptions {
    bool moveToCenter = true;
    float scalePercent = 100.0f;
};

// selection: 0 all, 1 selected, 2 visible objects; quality: 0 the first button, 1 the second.
struct ModelExportOptions {
    int selection = 0;
    int quality = 0;
    bool bakeTransforms = false;
    float scalePercent = 100.0f;
};

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::OpenByType;
    std::vector<FileDialogFilter> filters;
    // The row shown first, counted from 1; 0 lets the dialog choose (the first row).
    int filterIndex = 0;
    // Appended by the dialog to a typed name without extension; empty: none.
    std::string defaultExtension;
    std::string initialName;
    // The dialog's title; none: the system's own.
    std::optional<std::string> title;
    // The text of the template's prompt item (1004).
    std::string prompt;
    // The child template; 0: none.
    int templateId = 0;
    // Characters of the file-name buffer, its NUL included.
    int fileBufferSize = 260;
    // The dialog's owner window; null: the foreground window.
    void* owner = nullptr;
    IllustratorOpenOptions illustrator;
    LocateOptions locate;
    ModelImportOptions modelImport;
    ModelExportOptions modelExport;
};

// What a file dialog answered. filterIndex is the selected row counted from 1, or 0 when the
// dialog reports none.
struct FileDialogAnswer {
    bool chosen = false;
    std::string path;
    std::string fileName;
    int filterIndex = 0;
};

// What the folder dialog answered: pathFound is false when the chosen item has no file-system
// path (a virtual folder).
struct FolderDialogAnswer {
    bool chosen = false;
    bool pathFound = false;
    std::string path;
    std::string displayName;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Runs the open or save dialog the request describes; the dialog's hook procedure may
    // change the options record of the request's kind.
    virtual FileDialogAnswer run(FileDialogRequest& request) = 0;
    // Runs the folder chooser with the title; startPath (may be null) is selected first.
    virtual FolderDialogAnswer chooseFolder(const char* title, const char* startPath) = 0;
};

// The default dialogs: nothing is shown. Each request is recorded as it came in, then answered
// with the next queued reply (its edit, when given, changes the options as a user would);
// without a queued reply the dialog is cancelled.
class RecordingFileDialogs : public FileDialogs {
public:
    struct Reply {
        FileDialogAnswer answer;
        std::function<void(FileDialogRequest&)> edit;
    };
    struct FolderCall {
        std::string title;
        std::optional<std::string> startPath;
    };

    FileDialogAnswer run(FileDialogRequest& request) override;
    FolderDialogAnswer chooseFolder(const char* title, const char* startPath) override;

    void queue(FileDialogAnswer answer, std::function<void(FileDialogRequest&)> edit = nullptr);
    void queueFolder(FolderDialogAnswer answer);
    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    const std::vector<FolderCall>& folderCalls() const { return folderCalls_; }
    // Forgets the recorded requests and the queued replies.
    void reset();

private:
    std::vector<FileDialogRequest> requests_;
    std::vector<Reply> replies_;
    std::vector<FolderCall> folderCalls_;
    std::vector<FolderDialogAnswer> folderReplies_;
};

// The dialogs qvFileSpec calls: the installed ones, else the default recording dialogs.
FileDialogs& fileDialogs();
// Installs the application's dialogs (not owned). Null puts the default dialogs back.
void installFileDialogs(FileDialogs* dialogs);
RecordingFileDialogs& defaultFileDialogs();

// The type list of the FileType ids in order: each kind's description (without " Sequence")
// and its patterns.
std::vector<FileDialogFilter> fileTypeFilters(int count, const int* ids);

// The model file kinds the import and export dialogs list, in order; the first row ("All
// formats") has no kind (-1). Kinds are the object's ModelFormat numbers (0 own objects,
// 1 FACT, 2 C4D, 3 OBJ, 4 DXF, 5 LWO, 6 3DS, 7 FBX).
struct ModelFileRow {
    const char* description;
    const char* pattern;
    int modelFormat;
};
const std::vector<ModelFileRow>& modelFileRows();
