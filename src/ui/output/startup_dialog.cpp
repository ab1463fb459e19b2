/*
 * Shows the startup window and records how the user wants to begin; it does not act on the choice
 * itself. The constructor builds six buttons from kButtons and opens the untitled scene through
 * the shared startupDialogDocument(). That scene opening loads the recent-scene list, so the
 * Recent Scenes menu can be built afterwards. A button, a menu item or a key ends in handleEvent,
 * which stores the choice in result (and recentIndex for a recent scene), hides the window and
 * ends the message loop. "Clear Recent Scenes" and Ctrl+Q are the two exits that set no choice.
 */
#include "ui/output/startup_dialog.h"

#include <cstring>
#include <string>

#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "toolkit/button.h"
#include "toolkit/device.h"
#include "toolkit/divider.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"
#include "ui/controls/ui_strings.h"

namespace {

// One button row: choice becomes the button's command id and so the event.sourceId that
// handleEvent stores as the result; a non-null interface text from textIndex replaces label.
struct StartupButton {
    int choice;
    int top;
    int textIndex;  // the label's interface text, -1 for none
    const char* label;
    const char* tip;
    const char* help;
};

// Top to bottom; all 200 x 24 at x 45.
constexpr StartupButton kButtons[] = {
    {kStartupCreateText, 18, 19, "Create 3D Text",
     "Create a 3D Scene\rand open the 3D Text window. ", nullptr},
    {kStartupOpenIllustrator, 54, 16, "Open Illustrator File",
     "Create a 3D Scene with models\rmade from an Adobe Illustrator\r(.ai) file.", nullptr},
    {kStartupCreatePrimitive, 90, 20, "Create 3D Primitive",
     "Create a 3D scene and add a sphere to it.",
     "Primitives start off as spheres\rbut they can be changed into planes,\rcubes, cones and "
     "other shapes."},
    {kStartupImportModel, 126, -1, "Import 3D Objects",
     "Create a 3D scene with models\rimported from other 3D programs.", nullptr},
    {kStartupNewScene, 175, 14, "Create an Empty Scene",
     "Create a 3D scene with nothing in it.\rAdd objects later.", nullptr},
    {kStartupOpenScene, 211, 15, "Open a Scene", "Open a previously created\rMotionarium project.",
     nullptr},
};

// The choices of Ctrl and a letter.
struct ControlKey {
    char key;
    int choice;
};
// Two of these choices, the lathe object and the second Illustrator option, have a key but no
// button, so button() returns null for them.
constexpr ControlKey kControlKeys[] = {
    {'f', kStartupOpenIllustrator},   {'i', kStartupImportModel},
    {'l', kStartupCreateLatheObject}, {'n', kStartupNewScene},
    {'o', kStartupOpenScene},         {'p', kStartupCreatePrimitive},
    {'t', kStartupCreateText},        {'u', kStartupOpenIllustratorSecondOption},
};

// Null scene manager gives null prefs, which recentCount() turns into zero recent scenes.
VividPrefs* prefsOf(VividSceneManager* scenes) {
    return scenes != nullptr ? scenes->prefs() : nullptr;
}

}  // namespace

// A function-local static: one document shared by every dialog, made on the first call, so the
// application's scenes pointer set before construction is the one the constructor sees.
StartupDialogDocument& startupDialogDocument() {
    static StartupDialogDocument document;
    return document;
}

VividStartupDialog::VividStartupDialog(const qvRect& bounds, const char* title)
    : qvWindow(bounds, nullptr, title, false, true, false, false) {
    result = kStartupQuit;
    recentIndex = -1;
    create();
    markForRedraw();
    for (int i = 0; i < 6; ++i) {
        const StartupButton& b = kButtons[i];
        // A negative textIndex, or an interface text that comes back null, falls back to the
        // built-in label.
        const char* text = b.textIndex >= 0 ? uiString(b.textIndex) : nullptr;
        buttons_[i] = new qvButton(qvRect(45, b.top, 45 + 200, b.top + 24), this,
                                   text != nullptr ? text : b.label, b.choice, true, nullptr);
        buttons_[i]->setToolTip(b.tip);
        if (b.help != nullptr) buttons_[i]->setToolTipHelp(b.help);
    }

    // The untitled scene; this reads the Prefs file and the recent list. A
    // Prefs file that does not read was reported by its reader: the dialog
    // goes on with the untitled scene and what was read.
    VividSceneManager* scenes = startupDialogDocument().scenes;
    if (scenes != nullptr) scenes->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);

    const int count = recentCount();
    if (count > 0) {
        // Built only with at least one recent scene; items carry ids 1..count, and the clear item
        // carries count + 1.
        recentMenu_ = new qvMenu(qvRect(104, 252, 104 + 140, 252 + 17), this, kStartupRecentMenu,
                                 false, false, nullptr);
        // Not null here: a positive count can only come from a prefs object.
        VividPrefs* prefs = prefsOf(scenes);
        for (int n = 0; n < count; ++n) {
            // The part after the last '/', or the whole path without one.
            std::string name = prefs->recentProject(n);
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos) name.erase(0, slash + 1);
            // Names are capped at 254 characters before they go into the menu.
            if (name.size() > 254) name.resize(254);
            recentMenu_->addItem(name.c_str(), n + 1);
        }
        recentMenu_->addSeparator();
        recentMenu_->addItem("Clear Recent Scenes", count + 1);
        recentMenu_->setLabel("Recent Scenes", false, false);
    }
    divider_ = new qvDivider(qvRect(65, 162, 65 + 160, 162 + 2), this,
                             qvColor(26214, 26214, 26214, qvColor::kModelRgb), true);
    show();
}

VividStartupDialog::~VividStartupDialog() {
    for (qvButton* b : buttons_) delete b;
    delete recentMenu_;
    delete divider_;
}

void VividStartupDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividStartupDialog");
}

qvButton* VividStartupDialog::button(int choice) const {
    for (int i = 0; i < 6; ++i)
        if (kButtons[i].choice == choice) return buttons_[i];
    return nullptr;
}

int VividStartupDialog::recentCount() const {
    VividPrefs* prefs = prefsOf(startupDialogDocument().scenes);
    return prefs != nullptr ? prefs->recentProjectCount() : 0;
}

bool VividStartupDialog::handleEvent(qvEvent& event) {
    // Pre-click notifications are swallowed so they never count as a choice.
    if (event.value == kNotifyPreClick) return true;
    // Only the choice codes 1..13 end the dialog; any other source is passed on.
    if (event.sourceId < 1 || event.sourceId > 13) return false;
    if (event.sourceId == kStartupRecentMenu) {
        // Item n gives index n - 1; with three scenes, item 2 gives index 1, while the clear item
        // (id 4) gives index 3, which is out of range and clears the list, as does a value of 0.
        recentIndex = event.value - 1;
        if (recentIndex < 0 || recentIndex >= recentCount()) {
            // "Clear Recent Scenes": the list goes, and is written at once.
            VividSceneManager* scenes = startupDialogDocument().scenes;
            if (VividPrefs* prefs = prefsOf(scenes)) prefs->clearRecentProjects();
            if (scenes != nullptr) scenes->writePrefs();
            recentIndex = -1;
            if (recentMenu_ != nullptr) {
                recentMenu_->clearItems();
                // The dialog stays open after clearing, so the user can still pick a button.
                recentMenu_->hide();
            }
            return false;
        }
    }
    // The order matters: the choice is stored before the window hides and the loop is asked to
    // end, so the caller reads it after the loop returns.
    result = event.sourceId;
    hide();
    requestQuit();
    takeFocus(getParent());
    return false;
}

bool VividStartupDialog::onKeyDown(qvEvent& event) {
    const int key = event.keyCode;
    if (event.controlDown) {
        // Ends the loop without touching result, which stays kStartupQuit.
        if (key == 'q') {
            requestQuit();
            return false;
        }
        for (const ControlKey& k : kControlKeys)
            if (k.key == key) sendCommand(k.choice, 0, kEventOther);
        return false;
    }
    if (key >= '1' && key <= '9') {
        const int digit = key - '0';
        // Digit n stands for recent scene n. It is sent as the menu's item value n, which
        // handleEvent turns into index n - 1. A digit past the list length only beeps.
        if (recentCount() < digit)
            uiHooks().beep();
        else
            sendCommand(kStartupRecentMenu, digit, kEventOther);
    }
    return false;
}

bool VividStartupDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}
