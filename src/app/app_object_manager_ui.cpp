/*
 * Connects the object manager to the program's dialogs and panels, converting between the
 * manager's stored settings and the toolkit's types. The file choosers copy the caller's settings
 * into locals, let a qvFileSpec dialog edit them, and write them back, together with the path,
 * only when the dialog returns true. The panel services look up their panel through theApp()'s
 * frame manager on every call. When the application, the frame manager or the panel is missing,
 * they do nothing or answer null, false or 0. The 3D Text dialog runs modally and copies its final
 * state back into the request.
 */
#include "app/app_object_manager_ui.h"

// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "app/app_panels.h"
#include "app/quorvane_app.h"
#include "core/file_ref.h"
#include "document/swatch/swatch_managers.h"
#include "document/text_manager.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "toolkit/key_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/panel.h"
#include "toolkit/question_dialog.h"
#include "toolkit/rect.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/text_edit.h"
#include "ui/controls/text_layout.h"
#include "ui/editors/profile_panel.h"
#include "ui/editors/text_dialog.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/object_list_panel.h"

// The kind and the scale go to the dialog as they are. Only the centring flag changes form, from
// the stored byte to a bool and back to 0 or 1. That flag and the path are written only when the
// user accepts.
bool AppObjectManagerUi::chooseModelToImport(const char* title, int& kind, float& scale,
                                             uint8_t& moveToCenter, PathName& path) {
    qvFileSpec file;
    bool center = moveToCenter != 0;
    if (!file.chooseModelToImport(title, kind, scale, center)) return false;
    moveToCenter = center ? 1 : 0;
    file.toPathName(path);
    return true;
}

bool AppObjectManagerUi::chooseModelExportFile(const char* title, ModelTransferSettings& settings,
                                               bool bestDraft, PathName& path) {
    qvFileSpec file;
    // The object set, the quality, the bake flag and the scale are edited in locals, so a cancel
    // leaves them as stored in settings. The format is passed by reference to the dialog directly.
    int selection = settings.exportObjectSet;
    int quality = settings.exportQuality;
    bool bake = settings.exportBakeTransforms != 0;
    float scale = settings.exportScale;
    if (!file.chooseModelExportFile(title, settings.exportFormat, selection, quality, bake, scale,
                                    bestDraft)) {
        return false;
    }
    settings.exportObjectSet = selection;
    settings.exportQuality = quality;
    settings.exportBakeTransforms = bake ? 1 : 0;
    settings.exportScale = scale;
    file.toPathName(path);
    return true;
}

bool AppObjectManagerUi::chooseIllustratorFile(IllustratorChoices& choices, bool optionsDisabled,
                                               const char* title, void* owner, PathName& path) {
    qvFileSpec file;
    bool layers = choices.openAsLayers != 0;
    bool cycle = choices.layerCycle != 0;
    // The colour, dismantle and centre options are not read from choices. The dialog starts them
    // at false, false and true.
    bool colors = false, dismantle = false, center = true;
    // The object manager's dialog always shows the layer-cycle box.
    if (!file.chooseIllustratorFile(optionsDisabled, true, layers, cycle, colors, dismantle, center,
                                    owner, title)) {
        return false;
    }
    // With the options disabled, the dialog's values are dropped and choices keep what they held.
    // The chosen path is still returned.
    if (!optionsDisabled) {
        choices.openAsLayers = layers ? 1 : 0;
        choices.layerCycle = cycle ? 1 : 0;
        choices.useColors = colors ? 1 : 0;
        choices.dismantleGroups = dismantle ? 1 : 0;
        choices.moveToCenter = center ? 1 : 0;
    }
    file.toPathName(path);
    return true;
}

bool AppObjectManagerUi::chooseFileToOpen(const char* prompt, int fileType, const char* startName,
                                          PathName& path) {
    // The toolkit's Open dialog starts without a file name: the name looked
    // for is in the prompt.
    qvFileSpec file(startName);
    if (!file.chooseFileToOpen(1, &fileType, prompt)) return false;
    file.toPathName(path);
    return true;
}

// Only an answer of exactly 1 gives 1. Every other result, including 0 or 3, is reported as 2.
int AppObjectManagerUi::askUser(const char* text, const char* first, const char* second) {
    // Escape, the close box and a question that cannot be shown count as
    // the second button.
    return ::askUser(nullptr, text, first, second, nullptr, 0, "") == 1 ? 1 : 2;
}

bool AppObjectManagerUi::isShiftDown() {
    return ::isShiftDown();
}

void AppObjectManagerUi::updatePanel(int panelIndex, int value) {
    QuorvaneApp* app = theApp();
    if (app == nullptr || app->frameManager == nullptr) return;
    // While the frame manager holds the updates of this slot, the update is skipped rather than
    // applied.
    if (app->frameManager->holdsUpdatesOf(panelIndex)) return;
    qvWindow* slot = app->frameManager->panel(panelIndex);
    // The slot holds the panel, or the holder of its tab.
    auto* panel = dynamic_cast<qvPanelChild*>(slot);
    // When the slot is a tab holder, the panel it holds takes the place of the direct cast. That
    // way the update reaches the tab's contents.
    if (auto* holder = dynamic_cast<qvPanel*>(slot)) panel = holder->getPanel();
    if (panel != nullptr) panel->updateControls(value);
}

namespace {

// Null when there is no application, no frame manager, or the Material Splits slot holds no
// VividProfilePanel. The three split services then do nothing or return null.
VividProfilePanel* splitsPanel() {
    QuorvaneApp* app = theApp();
    if (app == nullptr || app->frameManager == nullptr) return nullptr;
    return dynamic_cast<VividProfilePanel*>(app->frameManager->panel(kPanelMaterialSplits));
}

}  // namespace

void AppObjectManagerUi::showProfile(ObjectXStyle* style) {
    if (VividProfilePanel* splits = splitsPanel()) splits->showStyle(style);
}

ObjectXStyle* AppObjectManagerUi::shownProfile() {
    VividProfilePanel* splits = splitsPanel();
    return splits != nullptr ? splits->shownStyle() : nullptr;
}

// The profile panel itself acts as the accessor, so the result is null whenever splitsPanel() is.
SplitAccessor* AppObjectManagerUi::splitAccessor() {
    return splitsPanel();
}

// Only marks the named style in the object-style manager. Nothing is redrawn here.
void AppObjectManagerUi::styleChanged(const char* styleName) {
    QuorvaneApp* app = theApp();
    if (app != nullptr && app->objectStyleManager != nullptr) {
        app->objectStyleManager->markStyleNeedsUpdate(styleName);
    }
}

// A function-local static, made on the first call and shared by every later caller.
AppObjectManagerUi& appObjectManagerUi() {
    static AppObjectManagerUi ui;
    return ui;
}

void AppObjectManagerUi::copySelection() {
    if (theApp() != nullptr && theApp()->setUpWindow() != nullptr) theApp()->setUpWindow()->copy();
}

void AppObjectManagerUi::pasteSelection() {
    if (theApp() != nullptr && theApp()->setUpWindow() != nullptr)
        theApp()->setUpWindow()->paste(false);
}

// The size of the primary display in pixels, not of the frame window.
void AppObjectManagerUi::screenSize(int& width, int& height) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

bool AppObjectManagerUi::runTextDialog(TextDialogRequest& request) {
    // The request gives an origin and a size, and qvRect takes corners. For example, left 100 and
    // width 300 give a right edge of 400.
    qvRect rect(request.left, request.top, request.left + request.width,
                request.top + request.height);
    QuorvaneApp* app = theApp();
    VividTextDialog dialog(
        rect, request.block, request.centering, request.createWhitespaces, request.fontName,
        app != nullptr ? app->objectManager : nullptr, app != nullptr ? app->textManager : nullptr,
        app != nullptr ? app->sceneManager : nullptr, !request.outline, request.outline);
    dialog.setKeptBlock(request.keptBlock, request.keptFirst, request.keptSecond);
    dialog.show();
    // Focus goes to the text field before the modal loop. runModalLoop returns only when the
    // dialog ends.
    takeFocus(dialog.textEdit());
    runModalLoop(&dialog);
    // The window rectangle is read after the loop but before hide(). This records where the user
    // left the dialog, as an origin and a width and height.
    RECT placed;
    GetWindowRect(dialog.getHwnd(), &placed);
    request.endLeft = placed.left;
    request.endTop = placed.top;
    request.endWidth = placed.right - placed.left;
    request.endHeight = placed.bottom - placed.top;
    request.changed = dialog.changed();
    request.refreshedObjects = dialog.refreshedObjects();
    request.centering = dialog.centering();
    // Null when the accepted text was empty and its block left the scene.
    request.block = dialog.editedBlock();
    request.createWhitespaces = dialog.createWhitespaces();
    request.thirdOption = dialog.thirdOption();
    request.keptBlock = dialog.keptBlock();
    request.keptFirst = dialog.keptFirst();
    request.keptSecond = dialog.keptSecond();
    // The dialog is hidden after its state is copied out. Focus then goes back to the set-up
    // window when there is one.
    dialog.hide();
    if (theApp() != nullptr && theApp()->setUpWindow() != nullptr)
        takeFocus(theApp()->setUpWindow());
    // Always true. The outcome reaches the caller through the request's fields, such as changed
    // and block.
    return true;
}

bool AppObjectManagerUi::reportMissingFonts(TextBlock& block, bool showMessage) {
    QuorvaneApp* app = theApp();
    // The installed fonts are collected on first use.
    if (VividTextManager::systemFonts().empty() && app != nullptr && app->textManager != nullptr)
        app->textManager->buildFontMenu(nullptr, false);
    // The message is owned by the frame window, or by no window when there is no application.
    HWND owner = app != nullptr ? app->frameWindow : nullptr;
    return VividTextDialog::reportMissingFonts(block, owner, showMessage, false);
}

void AppObjectManagerUi::layoutTextBlock(TextBlock& block) {
    QuorvaneApp* app = theApp();
    if (VividTextManager::systemFonts().empty() && app != nullptr && app->textManager != nullptr)
        app->textManager->buildFontMenu(nullptr, false);
    TextAttr typing;
    // The typing attributes start as a default TextAttr. They take the last character's style when
    // charStyle returns one.
    if (TextAttr* last = block.charStyle(block.charCount() - 1)) typing = *last;
    drawTextBlock(block, block.lines(), block.maxWidth(), typing, false, 0, 0, 0, 0, 0, nullptr);
}

namespace {

// Looked up on each call, so every timeline service below does nothing, or answers false, while
// the timeline panel is closed.
VividAnimTimelinePanel* timelinePanel() {
    return openPanel<VividAnimTimelinePanel>(kPanelAnimationTimeline);
}

}  // namespace

void AppObjectManagerUi::refreshTrackLayers() {
    if (auto* list = openPanel<VividObjectListPanel>(kPanelObjectList)) list->refreshTrackLayers();
}

bool AppObjectManagerUi::dropStaleLayerRows() {
    auto* list = openPanel<VividObjectListPanel>(kPanelObjectList);
    // False both when the Object List is closed and when pruneRows() reports false.
    return list != nullptr && list->layerList()->pruneRows();
}

void AppObjectManagerUi::refreshTrackMenus() {
    if (auto* controls = openPanel<VividAnimControlPanel>(kPanelAnimationControls))
        controls->refreshTrackMenus();
}

void AppObjectManagerUi::refreshTimelineRows() {
    if (VividAnimTimelinePanel* timeline = timelinePanel()) timeline->refreshTrackRows();
}

bool AppObjectManagerUi::timelineExists() {
    return timelinePanel() != nullptr;
}

bool AppObjectManagerUi::timelineIsPlaying() {
    VividAnimTimelinePanel* panel = timelinePanel();
    return panel != nullptr && panel->isPlaying();
}

bool AppObjectManagerUi::timelinePlaysWorkRange() {
    VividAnimTimelinePanel* panel = timelinePanel();
    return panel != nullptr && panel->playsWorkRange();
}

void AppObjectManagerUi::stopTimelinePlayback() {
    if (VividAnimTimelinePanel* panel = timelinePanel()) panel->stopPlayback();
}

void AppObjectManagerUi::sendTimelineCommand(int command) {
    if (VividAnimTimelinePanel* panel = timelinePanel()) panel->sendCommand(command, 0, 21);
}
