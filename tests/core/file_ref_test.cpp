/*
 * Checks qvFileSpec, which holds a chosen path and its file name, together with its dialog
 * choosers, against the recording dialogs returned by defaultFileDialogs. Each test queues canned
 * answers, some with a callback that edits the request as a user would, then calls a chooser. It
 * then reads back the recorded request and what the spec and out-parameters received. In the tests
 * that queue nothing, the chooser returns false and the path is emptied, as after a cancel. The
 * fixture resets the recorder before and after each test so queued answers and requests do not
 * carry over.
 */
#include "core/file_ref.h"

#include <gtest/gtest.h>

#include <string>

#include "core/file_dialogs.h"
#include "test_support/temp_folder.h"

namespace {

// These are the type ids passed to the choosers; the filter rows and extensions checked below are
// what the choosers produce for them.
constexpr FileType kTarga = 7;
constexpr FileType kProject = 19;
constexpr FileType kQuorvaneProject = 22;
constexpr int kOBJ = 3;
constexpr int k3DS = 6;

class FileRefTest : public testing::Test {
protected:
    void SetUp() override { dialogs().reset(); }
    void TearDown() override { dialogs().reset(); }
    static RecordingFileDialogs& dialogs() { return defaultFileDialogs(); }
    static const FileDialogRequest& lastRequest() { return dialogs().requests().back(); }
};

// Builds a confirmed answer with a path, a file name and the chosen filter row, which defaults to
// 0.
FileDialogAnswer chosen(const std::string& path, const std::string& name, int row = 0) {
    return {true, path, name, row};
}

}  // namespace

TEST_F(FileRefTest, PathFileNameAndCopies) {
    // The file name is whatever follows the last slash, so the dot in v1.2 does not matter.
    qvFileSpec picked("/home/u/v1.2/scene.qvp");
    EXPECT_STREQ("/home/u/v1.2/scene.qvp", picked.getPath());
    EXPECT_STREQ("scene.qvp", picked.getFileName());
    qvFileSpec copy(picked);
    EXPECT_STREQ("/home/u/v1.2/scene.qvp", copy.getPath());
    EXPECT_STREQ("scene.qvp", copy.getFileName());
    PathName target;
    copy.toPathName(target);
    EXPECT_STREQ("/home/u/v1.2/scene.qvp", target.c_str());

    // clear empties only the copy; picked keeps its name.
    EXPECT_FALSE(copy.clear());
    EXPECT_STREQ("", copy.getPath());
    EXPECT_STREQ("", copy.getFileName());
    EXPECT_STREQ("scene.qvp", picked.getFileName());

    // A path one character over kMaxPathLength is refused and leaves the spec empty.
    qvFileSpec tooLong(("/" + std::string(kMaxPathLength, 'a')).c_str());
    EXPECT_STREQ("", tooLong.getPath());
    EXPECT_STREQ("", tooLong.getFileName());
}

TEST_F(FileRefTest, ExistsAsksTheDisk) {
    TempFolder folder;
    writeTestFile(folder / "here.qvp", "x");
    // Both files and folders count as existing; a missing file and an empty spec do not.
    EXPECT_TRUE(qvFileSpec((folder / "here.qvp").c_str()).exists());
    EXPECT_TRUE(qvFileSpec(folder.path().c_str()).exists());
    EXPECT_FALSE(qvFileSpec((folder / "gone.qvp").c_str()).exists());
    EXPECT_FALSE(qvFileSpec().exists());
}

TEST_F(FileRefTest, ExtensionForTypeWritesOnlyItsThreeKinds) {
    struct Case {
        FileType id;
        const char* expected;
    };
    // Only ids 1, 14 and 34 write an extension; every other id here leaves the buffer untouched.
    const Case cases[] = {{1, ".bmp"}, {14, ".ai"}, {34, ".*"},  {5, "keep"},
                          {9, "keep"}, {0, "keep"}, {35, "keep"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        char buffer[8] = "keep";
        qvFileSpec().extensionForType(c.id, buffer);
        EXPECT_STREQ(c.expected, buffer);
    }
}

TEST_F(FileRefTest, OpenDialogListsTheKindsAndTakesTheChoice) {
    const FileType ids[] = {kTarga, kProject};
    qvFileSpec picked("/old/file.qvp");
    dialogs().queue(chosen("/home/u/a.tga", "a.tga"));
    EXPECT_TRUE(picked.chooseFileToOpen(2, ids, "Pick one", "Opening"));
    EXPECT_STREQ("/home/u/a.tga", picked.getPath());
    EXPECT_STREQ("a.tga", picked.getFileName());

    const FileDialogRequest& request = lastRequest();
    EXPECT_EQ(FileDialogKind::OpenByType, request.kind);
    // There is one filter row per id, in the order given.
    std::vector<FileDialogFilter> filters = {{"Targa", "*.tga"},
                                             {"Solidarium Project (.qvp)", "*.qvp"}};
    EXPECT_EQ(filters, request.filters);
    EXPECT_EQ("Pick one", request.prompt);
    EXPECT_EQ(std::optional<std::string>("Opening"), request.title);
    EXPECT_EQ(kPromptTemplate, request.templateId);
    EXPECT_EQ(259, request.fileBufferSize);

    // The default form shows the system's title; a cancel forgets the chosen file.
    EXPECT_FALSE(picked.chooseFileToOpenDefault(2, ids, "Again"));
    EXPECT_FALSE(lastRequest().title.has_value());
    EXPECT_STREQ("", picked.getPath());
    EXPECT_STREQ("", picked.getFileName());
}

TEST_F(FileRefTest, OpenDialogWithoutKindsShowsNothing) {
    qvFileSpec picked("/old/file.qvp");
    // With zero kinds no dialog is shown, the call returns true and the old path stays.
    EXPECT_TRUE(picked.chooseFileToOpen(0, nullptr, "Pick one"));
    EXPECT_STREQ("/old/file.qvp", picked.getPath());
    EXPECT_TRUE(dialogs().requests().empty());
}

TEST_F(FileRefTest, TooLongAnswerIsAFailure) {
    const FileType ids[] = {kProject};
    qvFileSpec picked("/old/file.qvp");
    // The answer's path is over the limit, so the call fails and clears the spec.
    dialogs().queue(chosen("/" + std::string(kMaxPathLength, 'a'), "aaa"));
    EXPECT_FALSE(picked.chooseFileToOpen(1, ids, ""));
    EXPECT_STREQ("", picked.getPath());
}

TEST_F(FileRefTest, SaveDialogReportsTheChosenKindAndRow) {
    const FileType ids[] = {kTarga, kQuorvaneProject, kProject};
    qvFileSpec picked;
    FileType chosenId = 0;
    int position = 1;
    dialogs().queue(chosen("/home/u/s.qvp", "s.qvp", 3));
    // Row 3, counted from 1, is ids[2], which is kProject; position reports it counted from 0, as
    // 2.
    EXPECT_TRUE(picked.chooseFileToSave(3, ids, "Save it", "Scene 1", &chosenId, &position));
    EXPECT_STREQ("/home/u/s.qvp", picked.getPath());
    EXPECT_EQ(kProject, chosenId);
    EXPECT_EQ(2, position);

    const FileDialogRequest& request = lastRequest();
    EXPECT_EQ(FileDialogKind::SaveByType, request.kind);
    EXPECT_EQ("qvp", request.defaultExtension);  // the last kind's
    EXPECT_EQ("Scene 1", request.initialName);
    EXPECT_EQ(2, request.filterIndex);  // the given row, counted from 1
    EXPECT_EQ("Save it", request.prompt);
    EXPECT_EQ(3u, request.filters.size());

    // No row reported: the first kind.
    dialogs().queue(chosen("/home/u/t.tga", "t.tga", 0));
    // With a null prompt, initial name and position, the request gets an empty initial name and
    // filter index 0, and row 0 maps to the first kind.
    EXPECT_TRUE(picked.chooseFileToSave(3, ids, nullptr, nullptr, &chosenId, nullptr));
    EXPECT_EQ(kTarga, chosenId);
    EXPECT_EQ(0, lastRequest().filterIndex);
    EXPECT_EQ("", lastRequest().initialName);

    position = 2;
    // Nothing is queued, so the dialog is cancelled: position is set to 0 and the path is emptied.
    EXPECT_FALSE(picked.chooseFileToSave(3, ids, "Save it", "x", &chosenId, &position));
    EXPECT_EQ(kTarga, chosenId);
    EXPECT_EQ(0, position);
    EXPECT_STREQ("", picked.getPath());
}

TEST_F(FileRefTest, LocateHandsSkipAllBackWhateverTheAnswer) {
    const FileType ids[] = {kTarga};
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        qvFileSpec picked;
        bool skipAll = false;
        FileDialogAnswer answer = choose ? chosen("/maps/a.tga", "a.tga") : FileDialogAnswer{};
        // The callback ticks skip-all inside the dialog; the flag reaches the caller whether the
        // file is chosen or the dialog is cancelled.
        dialogs().queue(answer, [](FileDialogRequest& r) { r.locate.skipAll = true; });
        EXPECT_EQ(choose, picked.locateFile(1, ids, "Where is a.tga?", skipAll));
        EXPECT_TRUE(skipAll);
        EXPECT_STREQ(choose ? "/maps/a.tga" : "", picked.getPath());
        EXPECT_EQ(kLocateTemplate, lastRequest().templateId);
        EXPECT_EQ(std::optional<std::string>("Where is a.tga?"), lastRequest().title);
        EXPECT_FALSE(lastRequest().locate.skipAll);  // as it came in
    }
}

TEST_F(FileRefTest, FolderChooserNeedsAFileSystemPath) {
    struct Case {
        const char* name;
        FolderDialogAnswer answer;
        bool expected;
        const char* path;
        const char* fileName;
    };
    // The virtual folder answer is confirmed but has no file-system path, so the call fails and
    // clears the spec as a cancel would.
    const Case cases[] = {
        {"chosen", {true, true, "/home/u/maps", "maps"}, true, "/home/u/maps", "maps"},
        {"cancelled", {false, false, "", ""}, false, "", ""},
        {"virtual folder", {true, false, "", "Computer"}, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvFileSpec picked("/home/u/old");
        dialogs().queueFolder(c.answer);
        EXPECT_EQ(c.expected, picked.chooseFolder("Choose", true));
        EXPECT_STREQ(c.path, picked.getPath());
        EXPECT_STREQ(c.fileName, picked.getFileName());
        // With the second argument true, the dialog starts at the spec's current path; with false,
        // below, it gets no start path.
        EXPECT_EQ(std::optional<std::string>("/home/u/old"),
                  dialogs().folderCalls().back().startPath);
    }
    qvFileSpec picked("/home/u/old");
    picked.chooseFolder("Choose", false);
    EXPECT_FALSE(dialogs().folderCalls().back().startPath.has_value());
}

TEST_F(FileRefTest, IllustratorOptionsReachTheCallerOnlyWhenEnabled) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        qvFileSpec picked;
        bool layers = false, cycle = true, colours = true, dismantle = true, centre = false;
        // The callback changes options inside the dialog; the checks after the call give what each
        // out-parameter holds with the options enabled and with them disabled.
        dialogs().queue(chosen("/art/logo.ai", "logo.ai"), [](FileDialogRequest& r) {
            r.illustrator.openAsLayers = true;
            r.illustrator.useIllustratorColors = true;
            r.illustrator.moveToCenter = false;
        });
        const char* title = disabled ? "Replace" : nullptr;
        // disabled is passed first; a title is given only in the disabled run, and the recorded
        // request shows it.
        EXPECT_TRUE(picked.chooseIllustratorFile(disabled, true, layers, cycle, colours, dismantle,
                                                 centre, nullptr, title));
        const FileDialogRequest& request = lastRequest();
        EXPECT_EQ(disabled ? std::optional<std::string>("Replace") : std::nullopt, request.title);
        EXPECT_FALSE(request.illustrator.openAsLayers);  // the caller's value at the start
        EXPECT_TRUE(request.illustrator.layerCycle);
        EXPECT_EQ(disabled, request.illustrator.optionsDisabled);
        EXPECT_TRUE(request.illustrator.layerCycleAllowed);
        EXPECT_EQ(kIllustratorTemplate, request.templateId);
        EXPECT_EQ("ai", request.defaultExtension);
        std::vector<FileDialogFilter> filters = {{"Adobe Illustrator Files", "*.ai"},
                                                 {"All files", "*.*"}};
        EXPECT_EQ(filters, request.filters);

        EXPECT_EQ(!disabled, layers);
        EXPECT_TRUE(cycle);
        EXPECT_EQ(!disabled, colours);
        EXPECT_FALSE(dismantle);
        EXPECT_EQ(disabled, centre);
        EXPECT_STREQ("logo.ai", picked.getFileName());
    }
}

TEST_F(FileRefTest, ModelImportStartsAtTheLastKindAndScalesInPerCent) {
    qvFileSpec picked;
    // The dialog shows scale in per cent: 2.5 is sent as 250, and the 50 the callback sets comes
    // back as 0.5.
    float scale = 2.5f;
    bool centre = true;
    dialogs().queue(chosen("/m/a.obj", "a.obj"), [](FileDialogRequest& r) {
        r.modelImport.scalePercent = 50.0f;
        r.modelImport.moveToCenter = false;
    });
    EXPECT_TRUE(picked.chooseModelToImport("ignored", kOBJ, scale, centre));
    const FileDialogRequest& request = lastRequest();
    // filterIndex counts from 1 and points at the row for kOBJ.
    EXPECT_EQ(9u, request.filters.size());
    EXPECT_EQ("Maya/Wavefront Models (*.obj)",
              request.filters[request.filterIndex - 1].description);
    EXPECT_FLOAT_EQ(250.0f, request.modelImport.scalePercent);
    EXPECT_TRUE(request.modelImport.moveToCenter);
    EXPECT_EQ(kModelImportTemplate, request.templateId);
    EXPECT_FLOAT_EQ(0.5f, scale);
    EXPECT_FALSE(centre);

    // Cancelled: the inputs stay.
    EXPECT_FALSE(picked.chooseModelToImport(nullptr, 99, scale, centre));
    EXPECT_EQ(0, lastRequest().filterIndex);
    EXPECT_FLOAT_EQ(0.5f, scale);
    EXPECT_FALSE(centre);
}

TEST_F(FileRefTest, ModelExportGivesTheChosenTypesExtension) {
    struct Case {
        const char* typed;
        int row;  // of the export list, from 1
        const char* path;
        const char* fileName;
    };
    // Any typed extension is replaced by the chosen row's: row 4 gives .3ds, row 3 gives .obj,
    // rows 1 and 0 give .qvo, and row 8 gives .dxf. Only a dot after the last slash counts, so
    // v1.2 stays and a.b.c loses only .c.
    const Case cases[] = {
        {"/m/model.OBJ", 4, "/m/model.3ds", "model.3ds"},
        {"/m/model", 3, "/m/model.obj", "model.obj"},
        {"/m/v1.2/model", 1, "/m/v1.2/model.qvo", "model.qvo"},
        {"/m/a.b.c", 8, "/m/a.b.dxf", "a.b.dxf"},
        {"/m/model.obj", 0, "/m/model.qvo", "model.qvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        qvFileSpec picked;
        int selection = 1, quality = 0;
        bool bake = false;
        float scale = 1.0f;
        dialogs().queue(chosen(c.typed, "ignored", c.row), [](FileDialogRequest& r) {
            r.modelExport.selection = 2;
            r.modelExport.quality = 1;
            r.modelExport.bakeTransforms = true;
            r.modelExport.scalePercent = 300.0f;
        });
        // Every option the callback sets reaches the caller, and the scale of 300 per cent becomes
        // 3.0.
        EXPECT_TRUE(
            picked.chooseModelExportFile("Export", k3DS, selection, quality, bake, scale, true));
        EXPECT_STREQ(c.path, picked.getPath());
        EXPECT_STREQ(c.fileName, picked.getFileName());
        EXPECT_EQ(2, selection);
        EXPECT_EQ(1, quality);
        EXPECT_TRUE(bake);
        EXPECT_FLOAT_EQ(3.0f, scale);
    }
    const FileDialogRequest& request = lastRequest();
    EXPECT_EQ(8u, request.filters.size());
    EXPECT_EQ("3D Studio Models (*.3ds)", request.filters[request.filterIndex - 1].description);
    EXPECT_EQ("Untitled", request.initialName);
    EXPECT_EQ(kModelExportTemplate, request.templateId);
    // The recorded request holds the caller's selection, 1, not the callback's 2.
    EXPECT_EQ(1, request.modelExport.selection);

    qvFileSpec picked;
    int selection = 1, quality = 1;
    bool bake = true;
    float scale = 2.0f;
    // With the last argument false the render export template is used; nothing is queued, so the
    // call fails and every input keeps its value.
    EXPECT_FALSE(
        picked.chooseModelExportFile("Export", k3DS, selection, quality, bake, scale, false));
    EXPECT_EQ(kRenderExportTemplate, lastRequest().templateId);
    EXPECT_EQ(1, selection);
    EXPECT_EQ(1, quality);
    EXPECT_TRUE(bake);
    EXPECT_FLOAT_EQ(2.0f, scale);
}
