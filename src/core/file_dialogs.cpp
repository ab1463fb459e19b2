/*
 * Routes every dialog request to one process-wide FileDialogs: the implementation installed
 * through an atomic pointer, or else a RecordingFileDialogs built on first use. The recording
 * dialogs keep each request and folder call in vectors and take queued replies from the front in
 * the order they were queued, so a test queues its replies before the code under test runs the
 * dialogs. Filter rows for FileType ids and the fixed table of model file rows are built here too.
 */
#include "core/file_dialogs.h"

#include <atomic>

namespace {

std::atomic<FileDialogs*> gInstalled{nullptr};

}  // namespace

std::ostream& operator<<(std::ostream& out, FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::OpenByType:
            return out << "OpenByType";
        case FileDialogKind::SaveByType:
            return out << "SaveByType";
        case FileDialogKind::Locate:
            return out << "Locate";
        case FileDialogKind::Illustrator:
            return out << "Illustrator";
        case FileDialogKind::ModelImport:
            return out << "ModelImport";
        case FileDialogKind::ModelExport:
            return out << "ModelExport";
    }
    // Reached only for a value outside the named kinds, which is printed as its number.
    return out << "FileDialogKind(" << static_cast<int>(kind) << ")";
}

FileDialogAnswer RecordingFileDialogs::run(FileDialogRequest& request) {
    // The copy is recorded before the reply's edit runs, so the recorded requests show the options
    // as the caller sent them.
    requests_.push_back(request);
    if (replies_.empty()) return {};
    Reply reply = std::move(replies_.front());
    replies_.erase(replies_.begin());
    // The edit changes the caller's own request, which is how the caller sees the option changes a
    // user would make.
    if (reply.edit) reply.edit(request);
    return reply.answer;
}

FolderDialogAnswer RecordingFileDialogs::chooseFolder(const char* title, const char* startPath) {
    FolderCall call;
    // A null title is recorded as empty text and a null start path as no value.
    call.title = title ? title : "";
    if (startPath) call.startPath = startPath;
    folderCalls_.push_back(call);
    if (folderReplies_.empty()) return {};
    FolderDialogAnswer answer = folderReplies_.front();
    folderReplies_.erase(folderReplies_.begin());
    return answer;
}

void RecordingFileDialogs::queue(FileDialogAnswer answer,
                                 std::function<void(FileDialogRequest&)> edit) {
    replies_.push_back({std::move(answer), std::move(edit)});
}

void RecordingFileDialogs::queueFolder(FolderDialogAnswer answer) {
    folderReplies_.push_back(std::move(answer));
}

void RecordingFileDialogs::reset() {
    requests_.clear();
    replies_.clear();
    folderCalls_.clear();
    folderReplies_.clear();
}

RecordingFileDialogs& defaultFileDialogs() {
    // Built on first use and never replaced; installFileDialogs(nullptr) makes fileDialogs return
    // it again.
    static RecordingFileDialogs dialogs;
    return dialogs;
}

FileDialogs& fileDialogs() {
    FileDialogs* installed = gInstalled.load();
    return installed ? *installed : defaultFileDialogs();
}

void installFileDialogs(FileDialogs* dialogs) {
    gInstalled.store(dialogs);
}

std::vector<FileDialogFilter> fileTypeFilters(int count, const int* ids) {
    std::vector<FileDialogFilter> filters;
    for (int i = 0; i < count; ++i) {
        filters.push_back({fileTypeDescription(ids[i], false), fileTypePattern(ids[i])});
    }
    return filters;
}

const std::vector<ModelFileRow>& modelFileRows() {
    static const std::vector<ModelFileRow> rows = {
        {"All formats", "*.qvo;*.obj;*.3ds;*.lwo;*.fac;*.c4d;*.dxf", -1},
        {"Quorvane Objects (*.qvo)", "*.qvo", 0},
        {"FBX Scenes (*.fbx)", "*.fbx", 7},
        {"Maya/Wavefront Models (*.obj)", "*.obj", 3},
        {"3D Studio Models (*.3ds)", "*.3ds", 6},
        {"Lightwave Models (*.lwo)", "*.lwo", 5},
        {"ElectricImage Models (*.fac)", "*.fac", 1},
        {"Cinema 4D Models (*.c4d)", "*.c4d", 2},
        {"Autocad Models (*.dxf)", "*.dxf", 4},
    };
    return rows;
}
