// VividStartupDialog: the small window the program shows when it starts
// without a scene. It offers the ways to begin (3D text, an Illustrator
// file, a primitive, imported objects, an empty scene, a saved scene) and
// the recent scenes, and only records the choice: the application carries
// it out afterwards. Ctrl+Q, or closing the loop otherwise, leaves the
// choice at kStartupQuit.
//
// Its constructor opens a new untitled scene through the scene manager of
// startupDialogDocument(), which also reads the Prefs file and with it the
// recent list; the recent-scenes menu lists that list.
#pragma once

#include "toolkit/window.h"

class qvButton;
class qvDivider;
class qvMenu;
class VividSceneManager;

// The choice codes: the dialog gives those with a button or a key, the
// application carries out all of them.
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

// The id of the recent-scenes menu (the same as its choice).
constexpr int kStartupRecentMenu = kStartupOpenRecent;

// The scene manager the dialog opens the untitled scene through; the
// application sets it. Without one the dialog opens nothing and lists no
// recent scene.
struct StartupDialogDocument {
    VividSceneManager* scenes = nullptr;
};
StartupDialogDocument& startupDialogDocument();

class VividStartupDialog : public qvWindow {
public:
    VividStartupDialog(const qvRect& bounds, const char* title);
    ~VividStartupDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    void onLoseFocus() override {}
    bool onKeyDown(qvEvent& event) override;

    // The chosen StartupChoice, kStartupQuit until a choice is made; the
    // index of the chosen recent scene, -1 for none.
    int result = kStartupQuit;
    int recentIndex = -1;

    // The button of a choice (null for a choice without one); the menu,
    // null when there were no recent scenes.
    qvButton* button(int choice) const;
    qvMenu* recentMenu() const { return recentMenu_; }

private:
    int recentCount() const;

    qvButton* buttons_[6] = {};
    qvMenu* recentMenu_ = nullptr;
    qvDivider* divider_ = nullptr;
};
