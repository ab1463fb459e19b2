// A current scene with an object manager, and a recording stand-in for the
// windows the object manager asks: dialogs answered from queued answers,
// panel calls and changed styles recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "document/model_format_table.h"
#include "document/object_manager.h"
#include "document/object_manager_ui.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile_property.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

class RecordingObjectUi : public ObjectManagerUi {
public:
    // The answer of the next file dialog: the path, or cancel for an empty
    // one. edit runs on the settings first (as the user's changes).
    std::string nextPath;
    std::function<void(ModelTransferSettings&)> editExport;
    IllustratorChoices illustratorChoices;
    std::vector<int> buttonAnswers;
    std::vector<std::string> questions;
    std::vector<std::pair<int, int>> panelUpdates;
    std::vector<std::string> changedStyles;
    int importDialogs = 0;
    std::vector<std::string> illustratorTitles;
    // What the last Illustrator dialog started with, and its owner window.
    IllustratorChoices shownIllustratorChoices;
    void* illustratorOwner = nullptr;
    // The Open dialogs for one kind of file: their prompts, kinds and start
    // names, answered in turn from openAnswers (empty or none: cancelled).
    struct OpenDialog {
        std::string prompt;
        int fileType;
        std::string startName;
    };
    std::vector<OpenDialog> openDialogs;
    std::vector<std::string> openAnswers;

    bool chooseModelToImport(const char*, int&, float& scale, uint8_t& center,
                             PathName& path) override {
        ++importDialogs;
        // The dialog's fields change even when the user cancels afterwards.
        scale = 0.25f;
        center = 0;
        return answer(path);
    }
    bool chooseModelExportFile(const char*, ModelTransferSettings& settings, bool,
                               PathName& path) override {
        if (editExport) editExport(settings);
        return answer(path);
    }
    bool chooseIllustratorFile(IllustratorChoices& choices, bool disabled, const char* title,
                               void* owner, PathName& path) override {
        illustratorTitles.push_back(title != nullptr ? title : "");
        shownIllustratorChoices = choices;
        illustratorOwner = owner;
        if (!disabled) choices = illustratorChoices;
        return answer(path);
    }
    bool chooseFileToOpen(const char* prompt, int fileType, const char* startName,
                          PathName& path) override {
        openDialogs.push_back({prompt, fileType, startName});
        if (openAnswers.empty()) return false;
        std::string chosen = openAnswers.front();
        openAnswers.erase(openAnswers.begin());
        if (chosen.empty()) return false;
        path = chosen.c_str();
        return true;
    }
    // Shift as held when a dialog is confirmed.
    bool shift = false;
    bool isShiftDown() override { return shift; }
    int askUser(const char* text, const char*, const char*) override {
        questions.push_back(text);
        if (buttonAnswers.empty()) return 1;
        int button = buttonAnswers.front();
        buttonAnswers.erase(buttonAnswers.begin());
        return button;
    }
    SplitAccessor* splitAccessor() override { return accessor; }
    ObjectXStyle* shownProfile() override { return shown; }
    void showProfile(ObjectXStyle* style) override { shown = style; }
    void updatePanel(int panel, int code) override { panelUpdates.emplace_back(panel, code); }
    void styleChanged(const char* name) override { changedStyles.push_back(name); }
    void layoutTextBlock(TextBlock& block) override {
        if (layout) layout(block);
    }

    SplitAccessor* accessor = nullptr;
    ObjectXStyle* shown = nullptr;
    std::function<void(TextBlock&)> layout;

private:
    bool answer(PathName& path) {
        if (nextPath.empty()) return false;
        path = nextPath.c_str();
        return true;
    }
};

// The splits panel's accessor over the style the panel shows.
class StyleSplitAccessor : public SplitAccessor {
public:
    explicit StyleSplitAccessor(RecordingObjectUi& ui) : ui_(ui) {}
    void setSplitMaterial(int split, const char* material) override {
        if (ui_.shown != nullptr) ui_.shown->setPartMaterial(split, material, true);
        splits.emplace_back(split, material);
    }
    const ProfilePropertyEntry* findSplit(int shape, bool) override {
        return shape == entry.shape ? &entry : nullptr;
    }
    ProfilePropertyEntry entry;
    std::vector<std::pair<int, std::string>> splits;

private:
    RecordingObjectUi& ui_;
};

class ObjectCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        registerAllMemberClasses();
        // New scenes take their default style's bevel from the built-in scene.
        if (builtinScene() == nullptr) {
            ASSERT_EQ(0, loadBuiltinScene());
        }
        scenes.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        defaultSceneHooks().setCurrentScene(scenes.currentScene());
        defaultUiHooks().reset();
        resetModelFormatTable();
    }
    void TearDown() override {
        resetModelFormatTable();
        defaultSceneHooks().reset();
        defaultUiHooks().reset();
    }

    SceneX& scene() { return *scenes.currentScene(); }
    int undoSteps() { return scene().undoHistory().undoCount(); }
    std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        return out;
    }

    VividPrefs prefs;
    VividSceneManager scenes{&prefs};
    RecordingObjectUi ui;
    VividObjectManager manager{&scenes, nullptr, nullptr, &ui};
};
