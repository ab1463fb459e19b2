// VividStartupDialog: the choices offered when the program starts without
// a scene: a new scene, opening a project (or one of the recent ones), the
// creation commands, or quitting. The caller runs it in a modal loop and
// then reads the choice and, for an open of a recent project, its row.
#pragma once

#include "toolkit/window.h"

// The choice numbers; the buttons carry theirs as their ids. The choices
// without a button (4, 7, 9, 10 and 11) are carried out all the same when
// they are applied.
enum StartupChoice {
    kStartupNewScene = 1,
    kStartupOpenScene = 2,
    kStartupOpenIllustrator = 3,
    kStartupOpenIllustratorFirstOption = 4,
    kStartupImportModel = 5,
    kStartupCreateText = 6,
    kStartupCreateFlag = 7,
    kStartupCreatePrimitive = 8,
    kStartupCreateLatheObject = 9,
    kStartupCreateVectorObject = 10,
    kStartupOpenIllustratorSecondOption = 11,
    kStartupOpenRecent = 12,
    kStartupQuit = 13,
};

// The id of the list of recent projects.
constexpr int kStartupRecentList = 100;

class VividStartupDialog : public qvWindow {
public:
    VividStartupDialog(const qvRect& rect, const char* title);

    // Lists a recent project (its file name) below the others.
    void addRecentProject(const char* name);

    // The chosen number, -1 until a choice was made; the row of the recent
    // list that was selected, -1 for none.
    int choice() const { return choice_; }
    int row() const { return row_; }

    bool onDraw(qvEvent& event) override;
    bool handleEvent(qvEvent& event) override;

private:
    void addButton(int id, const char* text, int x, int y, int width);
    void choose(int choice);

    HWND recentList_ = nullptr;
    int choice_ = -1;
    int row_ = -1;
};
