/*
 * Hosts a workspace of frames in a window with a picture bar at the bottom (and optionally at the
 * top) and a holder window for the frames between the bars. The layout tree `tree` owns the
 * frames: `onSize` resizes the holder first and then fits the tree's root into it. Tab drags go
 * through `trackTabDrag`, which records an outer-edge highlight in `outerEdgeHighlight`, and then
 * `dropTab`, which reads that highlight and then clears it. The bottom bar's menu and buttons pass
 * workspace commands to the frame manager link, which may be null and is checked before each use.
 */
#include "toolkit/frame/frame_window.h"

#include <cstdio>
#include <cstring>

#include "toolkit/alert.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/device.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/frame/frame_tree_visits.h"
#include "toolkit/input_dialog.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"
#include "toolkit/panel.h"
#include "toolkit/picture.h"
#include "toolkit/question_dialog.h"
#include "toolkit/system_services.h"
#include "toolkit/value_prompts.h"

namespace {

// Within the margin and the edge slack of the frame area's edges.
constexpr int kOuterReach = kWorkspaceMargin + kEdgeSlack;
// Title of a workspace button that has no stored workspace, set when the menu is built and when a
// button is cleared.
constexpr const char* kUnassigned = "- unassigned -";

// The bottom bar's controls, from the client height.
qvRect captionRect(int h) {
    // Anchored to the bottom edge, so only the height moves it: at h = 400 the caption is (5, 384,
    // 65, 399).
    return qvRect(5, h - 16, 65, h - 1);
}
qvRect menuRect(int h) {
    // At h = 400 the menu sits at (75, 383, 150, 398), one pixel above the caption.
    return qvRect(75, h - 17, 150, h - 2);
}
qvRect buttonRect(int i, int h) {
    // Buttons are 100 pixels wide and 10 apart from x = 170: button 2 spans 390 to 490.
    int x = 170 + 110 * i;
    return qvRect(x, h - 17, x + 100, h - 2);
}

qvPicture* loadBarPicture(int id) {
    // The caller owns the returned picture; an empty picture is deleted and -1 is thrown instead.
    auto* picture = new qvPicture(id);
    if (picture->getWidth() <= 0 || picture->getHeight() <= 0) {
        delete picture;
        throw -1;
    }
    return picture;
}

FrameManagerLink* link() {
    // May answer null; callers check it before use.
    return frameManagerLink();
}

}  // namespace

// The program's one-value prompt, run here on its own dialog because an
// empty answer must be told apart from Cancel: it is refused with an alert
// and asked again.
bool promptForWorkspaceName(qvWindow* owner, const char* proposal, char* name) {
    // The proposal is truncated to the input capacity; the dialog is rebuilt each round with the
    // current answer.
    char answer[kInputTextCapacity];
    std::snprintf(answer, sizeof answer, "%s", proposal);
    for (;;) {
        qvInputDialog dialog(kValuePromptDialogId, owner,
                             "Set workspace name:", kValuePromptTextItem, kValuePromptEntryItem,
                             answer, "Workspace Name");
        // A nonzero result is Cancel, which leaves name untouched.
        if (dialog.runForText(answer) != 0) return false;
        if (answer[0] != '\0') break;
        showAlert("\rPlease enter some text.", owner);
    }
    // name must hold kFrameTreeNameCapacity characters; longer answers are cut to fit.
    std::snprintf(name, kFrameTreeNameCapacity, "%s", answer);
    return true;
}

qvFrameWindow::qvFrameWindow(const qvRect& rect, qvWindow* parentWindow, const char* text,
                             bool withTopBar, bool isPopup, qvFrameTree* given)
    : qvTabbedWindow(rect, parentWindow, text, false, isPopup, true, true), showTopBar(withTopBar) {
    // Children are made only after create(), which they need as their parent.
    centreOnCreate = false;
    create();
    // About 15531 of 65535 per channel, a dark grey.
    int grey = static_cast<int>(0.237 * 65535);
    setBackgroundColor(qvColor(grey, grey, grey, qvColor::kModelRgb), false);
    bottomPicture = loadBarPicture(kBottomBarPictureId);
    // If the top picture fails, the bottom one is freed and the exception passes on, so nothing
    // leaks from the pictures.
    try {
        topPicture = loadBarPicture(kTopBarPictureId);
    } catch (...) {
        delete bottomPicture;
        throw;
    }
    bottomBarHeight = bottomPicture->getHeight();
    // The top picture stays loaded when the bar is hidden; a zero height keeps it from being drawn
    // or taking room.
    topBarHeight = showTopBar ? topPicture->getHeight() : 0;

    qvRect client;
    getClientRect(client);
    qvRect area = client;
    area.top += topBarHeight;
    area.bottom -= bottomBarHeight;
    // The frame area fills the client between the bars; onSize later sets it from the true client
    // size.
    frameArea = new qvFrameHolderWindow(area, this);
    frameArea->show();

    // The label sits on the bar in the colour of the bar's middle (read
    // from a copy with pixels of its own: the bar itself stays a resource
    // picture, which draws repeated across the window).
    qvPicture probe(kBottomBarPictureId);
    probe.bitmapForDrawing();
    const uint8_t* centre = probe.pixelAddress(probe.getWidth() / 2, probe.getHeight() / 2);
    // Bytes 2, 1 and 0 of the pixel become red, green and blue; times 257 maps 255 to 65535. A
    // null pixel gives black.
    qvColor label(centre ? centre[2] * 257 : 0, centre ? centre[1] * 257 : 0,
                  centre ? centre[0] * 257 : 0, qvColor::kModelRgb);
    int h = rect.getHeight();
    workspaceCaption = new qvCaption(qvRect(10, h - 16, 65, h - 1), this, "Workspace:", 0,
                                     kCaptionLeft, &label, true, 0, 0, nullptr, 0);
    workspaceMenu =
        new qvMenu(qvRect(75, h - 17, 150, h - 2), this, kWorkspaceMenuId, false, false, nullptr);
    workspaceMenu->setMarkCurrentSubmenu(false);
    for (int i = 0; i < kWorkspaceButtonCount; ++i) {
        workspaceButtons[i] =
            new qvButton(buttonRect(i, h), this, "", kFirstWorkspaceButtonId + i, false, nullptr);
        workspaceButtons[i]->setToolTip("Arrange panel positions. Alt/Option click to clear.");
    }
    makeResizable();
    // A given layout is copied at scale 1 about its own root rectangle, then its frames are made
    // in the frame area.
    if (given && given->root) {
        qvRect r = given->root->getFrameRect();
        qvFrameTree copy(*given, 1, 1, r);
        tree.root = std::move(copy.root);
        tree.root->realize(frameArea);
    } else {
        qvRect holderClient;
        frameArea->getClientRect(holderClient);
        holderClient.inset(kWorkspaceMargin, kWorkspaceMargin);
        // Without a layout, one empty frame fills the holder's client inset by the margin on every
        // side.
        tree.root = std::make_unique<qvFrameTreeNode>(new qvFrame(holderClient, frameArea));
    }
    // A synthetic size event fits the holder, the tree and the bar controls to the real client
    // size.
    qvEvent size(this, WM_SIZE, 0, 0);
    onSize(size);
}

qvFrameWindow::~qvFrameWindow() {
    // Pictures and top-bar controls belong to this window alone and can go in any order.
    delete bottomPicture;
    delete topPicture;
    for (qvControl* c : topBarControls) delete c;
    for (qvControl* c : topBarControls2) delete c;
    // Frames hand their holders back to the frame area: they go first.
    tree.clear();
    tree.deleteRetiredFrames();
    delete workspaceCaption;
    delete workspaceMenu;  // with its sub-menus
    for (qvButton* b : workspaceButtons) delete b;
    delete frameArea;
}

bool qvFrameWindow::onSize(qvEvent&) {
    if (!frameArea) return false;  // sized while being made
    // Width and height come from the native client size; the stored bounds keep their origin and
    // take that size.
    RECT r = {};
    GetClientRect(getHwnd(), &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    qvRect b;
    getBounds(b);
    b.right = b.left + w;
    b.bottom = b.top + h;
    storeBounds(b);
    // The holder must be resized before resizeWorkspace, which reads the holder's client
    // rectangle.
    frameArea->setBounds(qvRect(0, topBarHeight, w, h - bottomBarHeight));
    resizeWorkspace();
    workspaceCaption->setBounds(captionRect(h));
    workspaceMenu->setBounds(menuRect(h));
    for (int i = 0; i < kWorkspaceButtonCount; ++i)
        workspaceButtons[i]->setBounds(buttonRect(i, h));
    markForRedraw();
    return false;
}

bool qvFrameWindow::onMouseDown(qvEvent& event) {
    // A press does what a move does, which is nothing here, and is claimed.
    onMouseMove(event);
    return true;
}

bool qvFrameWindow::onMouseMove(qvEvent&) {
    return true;
}

bool qvFrameWindow::onMouseUp(qvEvent&) {
    // Ends any capture taken during the drag and repaints.
    releaseMouse();
    markForRedraw();
    return true;
}

qvFrameTreeNode* qvFrameWindow::panelOfFrame(int id) {
    qvFrameTreeNode* found = nullptr;
    visitPreOrder(tree.root.get(), [&](qvFrameTreeNode* n) {
        // The !found test keeps the first match in pre-order; the answer is null when no frame has
        // that id.
        if (!found && n->frame && n->frame->getCommandId() == id) found = n;
    });
    return found;
}

bool qvFrameWindow::findPanel(qvPanel* holder, bool& isSelected) {
    return tree.containsPanel(holder, isSelected);
}

void qvFrameWindow::removePanel(qvPanel* holder) {
    tree.removePanel(holder);
    markForRedraw();
    tree.redrawFrames(true);
}

qvRect qvFrameWindow::workAreaTarget() {
    qvRect client;
    frameArea->getClientRect(client);
    // The holder's client inset by the margin: a client of 800 by 600 gives (4, 4, 796, 596).
    return qvRect(kWorkspaceMargin, kWorkspaceMargin, client.getWidth() - kWorkspaceMargin,
                  client.getHeight() - kWorkspaceMargin);
}

namespace {

// Whether the live frames already show the layout of wanted: the same
// splits and rectangles, and frames with the same tabs in the same order
// and the same tab in front.
bool showsLayout(qvFrameTreeNode* live, qvFrameTreeNode* wanted) {
    // Two nulls match; exactly one null does not.
    if (live == nullptr || wanted == nullptr) return live == wanted;
    if (live->isLeaf() != wanted->isLeaf() || live->direction != wanted->direction ||
        live->split != wanted->split || !(live->getFrameRect() == wanted->rect))
        return false;
    if (!live->isLeaf())
        return showsLayout(live->first.get(), wanted->first.get()) &&
               showsLayout(live->second.get(), wanted->second.get());
    // A wanted leaf must hold panel numbers rather than a frame, and the live leaf must have a
    // frame.
    if (live->frame == nullptr || wanted->frame != nullptr) return false;
    qvFrame& frame = *live->frame;
    if (frame.tabCount() != wanted->panels.count || frame.getSelected() != wanted->selected)
        return false;
    for (int i = 0; i < frame.tabCount(); ++i) {
        qvPanel* holder = frame.panelAt(i);
        // Tab i must show panel number panels[i], so the same panels in another order fail.
        if (holder == nullptr || holder->getPanelIndex() != wanted->panels[i]) return false;
    }
    return true;
}

}  // namespace

void qvFrameWindow::applyTree(qvFrameTree& source) {
    qvRect target = workAreaTarget();
    // Without a source root the 1 by 1 rectangle only avoids dividing by zero; the copy is then
    // empty.
    qvRect r(0, 0, 1, 1);
    if (source.root) r = source.root->getFrameRect();
    // Each axis is scaled on its own: a 400 by 300 root into a 792 by 592 target gives sx = 1.98
    // and sy = 1.973.
    double sx = r.getWidth() > 0 ? static_cast<double>(target.getWidth()) / r.getWidth() : 1;
    double sy = r.getHeight() > 0 ? static_cast<double>(target.getHeight()) / r.getHeight() : 1;
    qvFrameTree copy(source, sx, sy, r);
    if (copy.root) {
        // Scaled about the source's corner: move the copy onto the target's.
        int dx = target.left - r.left, dy = target.top - r.top;
        // With r.left = 10 and target.left = 4, every rectangle moves by dx = -6.
        visitPreOrder(copy.root.get(), [&](qvFrameTreeNode* n) { n->rect.offset(dx, dy); });
    }
    // A layout that the frames already show is kept as it is: making its
    // frames again would only repaint the same panels in the same places.
    const bool shown = copy.root != nullptr && showsLayout(tree.root.get(), copy.root.get());
    if (!shown) {
        // The old frames go before the new root takes their place.
        tree.clear();
        tree.root = std::move(copy.root);
    }
    // Name, view type, splits and camera are copied even when the frames are kept.
    std::snprintf(tree.name, sizeof tree.name, "%s", source.name);
    tree.viewType = source.viewType;
    tree.horizSplit = source.horizSplit;
    tree.vertSplit = source.vertSplit;
    for (int i = 0; i < 4; ++i) tree.camera[i] = source.camera[i];
    if (shown) return;
    // Frames are made first, then laid out, then repainted.
    if (tree.root) tree.root->realize(frameArea);
    tree.relayout();
    refresh();
}

void qvFrameWindow::placePanel(qvPanel* holder) {
    qvRect root;
    layoutRect(root);
    // location holds left, top, right and bottom as fractions of the layout rectangle: with root
    // (4, 4, 804, 604) and {0.5, 0, 1, 0.5} the target is (404, 4, 804, 304). Each value is
    // truncated.
    const double* f = holder->location;
    qvRect target(static_cast<int>(root.left + f[0] * root.getWidth()),
                  static_cast<int>(root.top + f[1] * root.getHeight()),
                  static_cast<int>(root.left + f[2] * root.getWidth()),
                  static_cast<int>(root.top + f[3] * root.getHeight()));
    tree.insertPanel(holder, target, frameArea);
    markForRedraw();
    tree.redrawFrames(true);
}

qvControl* qvFrameWindow::firstTopBarControl() {
    // The first control of the second top-bar list, or null when that list is empty.
    return topBarControls2.count > 0 ? topBarControls2[0] : nullptr;
}

void qvFrameWindow::placeFrameArea(const qvRect& rect) {
    frameArea->setBounds(rect);
}

void qvFrameWindow::relayout() {
    tree.relayout();
}

bool qvFrameWindow::isNearOuterEdge(const qvPoint& p) {
    qvRect client;
    frameArea->getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    // True outside the holder's client inset by kOuterReach on every side.
    return !(p.x >= kOuterReach && p.x < w - kOuterReach && p.y >= kOuterReach &&
             p.y < h - kOuterReach);
}

void qvFrameWindow::collapseEmptyFrames() {
    tree.collapseEmptyFrame();
    tree.redrawFrames(true);
}

bool qvFrameWindow::collectRail(int x, int y, GrowArray<qvFrameTreeNode*>& list) {
    return tree.collectRail(x, y, list);
}

bool qvFrameWindow::collectSplitsAt(int x, int y, GrowArray<qvFrameTreeNode*>& list) {
    return tree.collectSplitsAt(x, y, list);
}

void qvFrameWindow::applySplits() {
    tree.applySplits();
}

void qvFrameWindow::layoutRect(qvRect& out) {
    if (tree.root) {
        out = tree.root->getFrameRect();
    } else {
        // The 1 by 1 fallback keeps callers' widths and heights nonzero.
        out.set(0, 0, 1, 1);
    }
}

void qvFrameWindow::trackTabDrag(qvFrame*, int, const qvPoint& p) {
    qvRect client;
    frameArea->getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    int code = 0;
    // A point within 4 pixels of an edge picks that edge; left and right are tested first, so
    // corners count as sides. With w = 800, x = 797 gives right.
    if (p.x < 4) {
        code = kHighlightLeft;
    } else if (p.x > w - 5) {
        code = kHighlightRight;
    } else if (p.y < 4) {
        code = kHighlightTop;
    } else if (p.y > h - 5) {
        code = kHighlightBottom;
    }
    // A drop edge shows while it lasts and is cleared when it ends.
    if (code != 0 || code != outerEdgeHighlight) frameArea->markForRedraw();
    outerEdgeHighlight = code;
    // The tree tracks the drop for the inner frames whether or not an outer edge is lit.
    tree.trackDrop(p);
}

void qvFrameWindow::refresh() {
    markForRedraw();
    tree.redrawDirtyFrames(true);
}

void qvFrameWindow::dropTab(qvFrame* frame, int position, const qvPoint& point) {
    // A lit outer edge splits the whole layout; otherwise the tab drops onto the frame under the
    // point.
    if (outerEdgeHighlight != 0 && tree.root) {
        qvRect client;
        frameArea->getClientRect(client);
        bool sideways =
            outerEdgeHighlight == kHighlightLeft || outerEdgeHighlight == kHighlightRight;
        // The split needs more than twice the minimum size along the cut.
        if ((sideways && client.getWidth() <= 2 * kMinSplitWidth) ||
            (!sideways && client.getHeight() <= 2 * kMinSplitHeight)) {
            showAlert("\rThere is not enough room to split this frame here.", nullptr);
        } else if (qvPanel* holder = frame->removeTabAt(position)) {
            qvRect r = tree.root->getFrameRect();
            qvPanelChild* panel = holder->getPanel();
            double fraction = 0.5;
            if (sideways) {
                // The new part takes the panel's preferred width plus two margins, but only when
                // that is under half the root. With a preferred width of 200 and a root 800 wide,
                // amount = 208 and fraction = 0.26.
                int amount = (panel ? panel->getPreferredWidth() : 0) + 2 * kWorkspaceMargin;
                if (panel && panel->getPreferredWidth() > 0 && 2 * amount < r.getWidth())
                    fraction = static_cast<double>(amount) / r.getWidth();
            } else {
                // Upright cuts add the tab row and one margin to the preferred height.
                int amount =
                    (panel ? panel->getPreferredHeight() : 0) + kTabRowHeight + kWorkspaceMargin;
                if (panel && panel->getPreferredHeight() > 0 && 2 * amount < r.getHeight())
                    fraction = static_cast<double>(amount) / r.getHeight();
            }
            // Left, right, top and bottom map to sides 3, 4, 1 and 2 of buildFromLayout.
            int side = outerEdgeHighlight == kHighlightLeft    ? 3
                       : outerEdgeHighlight == kHighlightRight ? 4
                       : outerEdgeHighlight == kHighlightTop   ? 1
                                                               : 2;
            tree.buildFromLayout(side, tree.root.get(), holder, fraction);
        }
        // The highlight is cleared whether or not the split happened.
        outerEdgeHighlight = 0;
        frameArea->markForRedraw();
    } else {
        tree.dropPanelAt(frame, position, point);
    }
    // Removing a tab can leave its frame empty, so empty frames are collapsed after every drop.
    tree.collapseEmptyFrame();
    markForRedraw();
}

void qvFrameWindow::resizeWorkspace() {
    if (!tree.root) return;
    qvRect client;
    frameArea->getClientRect(client);
    qvRect target(kWorkspaceMargin, kWorkspaceMargin, client.getWidth() - kWorkspaceMargin,
                  client.getHeight() - kWorkspaceMargin);
    qvRect old = tree.root->getFrameRect();
    // The root moves from its current rectangle to the holder's client inset by the margin, with
    // the margin as tolerance.
    tree.root->layoutInto(target, old, target, kWorkspaceMargin);
}

bool qvFrameWindow::onDraw(qvEvent&) {
    // Retired frames are freed at the start of a paint, outside the calls that retired them.
    tree.deleteRetiredFrames();
    qvPaintDevice paint(this);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    if (topBarHeight > 0) {
        // The top bar and its controls are drawn only when the bar has height.
        topPicture->draw(paint, 0, 0, w, 0, 1.0);
        for (qvControl* c : topBarControls) c->redraw();
        for (qvControl* c : topBarControls2) c->redraw();
    }
    // The bottom picture is drawn from its own height above the client's bottom edge.
    bottomPicture->draw(paint, 0, h - bottomPicture->getHeight(), w, 0, 1.0);
    workspaceCaption->redraw();
    workspaceMenu->redraw();
    return true;
}

// --- Workspace commands -----------------------------------------------------

void qvFrameWindow::buildWorkspaceMenu() {
    // Order: Select, Save, the Assign and Delete sub-menus, then system and user workspace names.
    // Each id is its list's base plus the index.
    FrameManagerLink* manager = link();
    workspaceMenu->clearItems();
    workspaceMenu->addItem("Select", kSelectWorkspaceItem);
    workspaceMenu->addSeparator();
    workspaceMenu->addItem("Save User Workspace...", kSaveUserWorkspaceItem);
    workspaceMenu->addSeparator();
    // The menu owns its sub-menus: each build makes them anew.
    assignMenu = new qvMenu(qvRect(0, 0, 1, 1), this, 0, false, true, nullptr);
    for (int i = 0; i < kWorkspaceButtonCount; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "Button %d", i + 1);
        assignMenu->addItem(text, kFirstAssignItem + i);
    }
    workspaceMenu->addSubmenu("Assign Current Workspace To", assignMenu);
    int systems = manager ? manager->workspaceCount(kSystemTree) : 0;
    int users = manager ? manager->workspaceCount(kUserTree) : 0;
    deleteMenu = new qvMenu(qvRect(0, 0, 1, 1), this, 0, false, true, nullptr);
    for (int i = 0; i < users; ++i) {
        if (qvFrameTree* t = manager->workspace(kUserTree, i))
            deleteMenu->addItem(t->name, kFirstDeleteItem + i);
    }
    workspaceMenu->addSubmenu("Delete User Workspace", deleteMenu);
    if (systems > 0) workspaceMenu->addSeparator();
    for (int i = 0; i < systems; ++i) {
        if (qvFrameTree* t = manager->workspace(kSystemTree, i))
            workspaceMenu->addItem(t->name, kFirstSystemItem + i);
    }
    if (users > 0) workspaceMenu->addSeparator();
    for (int i = 0; i < users; ++i) {
        if (qvFrameTree* t = manager->workspace(kUserTree, i))
            workspaceMenu->addItem(t->name, kFirstUserItem + i);
    }
    for (int i = 0; i < kWorkspaceButtonCount; ++i) {
        qvFrameTree* t = manager ? manager->buttonWorkspace(i) : nullptr;
        // A button with no workspace, or with one whose tree has no root, shows the unassigned
        // title.
        workspaceButtons[i]->setTitle(t && t->root ? t->name : kUnassigned);
    }
}

bool qvFrameWindow::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand) return qvTabbedWindow::handleEvent(event);
    // Pre-click notices are left for other handlers.
    if (event.value == kNotifyPreClick) return false;
    int source = event.sourceId;
    FrameManagerLink* manager = link();
    // Button ids come before the switch, so the button range must not overlap the cases below.
    if (source >= kFirstWorkspaceButtonId &&
        source < kFirstWorkspaceButtonId + kWorkspaceButtonCount) {
        onWorkspaceButton(source - kFirstWorkspaceButtonId, event);
        return false;
    }
    switch (source) {
        case 1000:
        case 2000:
        case 3000:
        case 4000:
        case 5000:
        case 6000:
            // These commands go to the manager with the event's value; without a manager they are
            // only claimed.
            if (manager) manager->handleApplicationCommand(source, event.value);
            return true;
        case 0:
            // Quits keeping the scene, after the manager frees its snapshot.
            if (manager) manager->freeSceneSnapshot();
            requestQuit();
            return true;
        case 1:
            // The question is asked only when there are undo steps; any answer but Yes (1) keeps
            // the window open.
            if (manager && manager->sceneHasUndoSteps() &&
                askUser(nullptr,
                        "\rAre you sure you want to cancel any changes\ryou've made and revert "
                        "to your previous scene?",
                        "Yes", "No", nullptr, 0, "") != 1)
                return true;
            // cancelled tells whoever ends the loop to revert rather than keep.
            cancelled = true;
            requestQuit();
            return true;
        case kWorkspaceMenuId:
            onWorkspaceMenu(event);
            return false;
        default:
            return false;
    }
}

void qvFrameWindow::onWorkspaceButton(int index, qvEvent& event) {
    FrameManagerLink* manager = link();
    qvButton* button = workspaceButtons[index];
    qvFrameTree* assigned = manager ? manager->buttonWorkspace(index) : nullptr;
    // Alt clears, a plain single click on an assigned button applies, and Shift, a double click or
    // an unassigned button assigns.
    if (event.altDown) {
        // An unassigned button has nothing to clear.
        if (assigned) {
            char question[kTitleCapacity + 64];
            std::snprintf(question, sizeof question,
                          "\rWould you like to clear this button?\r\rCurrently named: %s",
                          button->getTitle());
            if (askUser(nullptr, question, "Yes", "No", nullptr, 0, "") == 1) {
                // The button is emptied, retitled and the button workspaces saved, only after a
                // Yes.
                manager->assignButtonWorkspace(index, nullptr);
                button->setTitle(kUnassigned);
                manager->saveButtonWorkspaces();
            }
        }
    } else if (assigned && !event.shiftDown && event.value != kNotifyDoubleClick) {
        manager->applyLayout(assigned);
        // -1 is passed to setCursorResource once the layout is applied.
        setCursorResource(-1);
    } else {
        assignButton(index);
    }
    button->markForRedraw();
}

void qvFrameWindow::assignButton(int index) {
    FrameManagerLink* manager = link();
    qvFrameTree* assigned = manager ? manager->buttonWorkspace(index) : nullptr;
    char name[kFrameTreeNameCapacity];
    qvWindow* owner = manager ? manager->managerWindow() : nullptr;
    // The current name, or "Workspace", is offered; Cancel changes nothing.
    if (!promptForWorkspaceName(owner, assigned ? assigned->name : "Workspace", name)) return;
    qvRect r;
    layoutRect(r);
    // The live layout is copied at scale 1 about its own rectangle.
    auto* copy = new qvFrameTree(tree, 1, 1, r);
    copy->treeType = kButtonTree;
    std::snprintf(copy->name, sizeof copy->name, "%s", name);
    // The title changes even when there is no manager, and the copy is then freed.
    workspaceButtons[index]->setTitle(name);
    if (!manager) {
        delete copy;
        return;
    }
    // View settings are stored into the copy before it is assigned, applied and saved.
    manager->storeViewSettings(*copy);
    manager->assignButtonWorkspace(index, copy);
    manager->applyLayout(copy);
    manager->saveButtonWorkspaces();
}

void qvFrameWindow::onWorkspaceMenu(qvEvent& event) {
    FrameManagerLink* manager = link();
    workspaceMenu->selectIndex(0);
    int v = event.value;
    // Ranges are tested from the highest base down, so each base must lie above the next one
    // tested.
    if (v >= kFirstUserItem) {
        if (manager) manager->applyLayout(manager->workspace(kUserTree, v - kFirstUserItem));
    } else if (v >= kFirstSystemItem) {
        if (manager) manager->applyLayout(manager->workspace(kSystemTree, v - kFirstSystemItem));
    } else if (v >= 200) {
        // The same as a Shift-click: a button's command that assigns.
        sendCommand(v + 299, 1, kEventOther);
    } else if (v >= kFirstDeleteItem) {
        if (manager && manager->deleteUserWorkspace(v - kFirstDeleteItem))
            manager->saveUserWorkspaces();
    } else if (v == kSaveUserWorkspaceItem || v == kSaveSystemWorkspaceItem) {
        saveWorkspace(v, event);
    }
    // The menu is rebuilt after every choice so names, deletions and button titles are current,
    // and Select is shown again.
    buildWorkspaceMenu();
    workspaceMenu->selectIndex(0);
}

void qvFrameWindow::saveWorkspace(int item, qvEvent& event) {
    FrameManagerLink* manager = link();
    // Ctrl+Alt on the user item saves a system workspace.
    if (item == kSaveUserWorkspaceItem && event.controlDown && event.altDown)
        item = kSaveSystemWorkspaceItem;
    int users = manager ? manager->workspaceCount(kUserTree) : 0;
    char proposal[kFrameTreeNameCapacity];
    // Numbered after the user count: with 3 user workspaces the proposal is "Workspace 4".
    std::snprintf(proposal, sizeof proposal,
                  item == kSaveSystemWorkspaceItem ? "Sys Workspace %d" : "Workspace %d",
                  users + 1);
    qvWindow* owner = manager ? manager->managerWindow() : nullptr;
    char name[kFrameTreeNameCapacity];
    for (;;) {
        if (!promptForWorkspaceName(owner, proposal, name)) return;
        // After a refusal the entered name is offered again.
        std::snprintf(proposal, sizeof proposal, "%s", name);
        auto named = [&](int type) {
            int n = manager ? manager->workspaceCount(type) : 0;
            for (int i = 0; i < n; ++i) {
                qvFrameTree* t = manager->workspace(type, i);
                if (t && std::strcmp(t->name, name) == 0) return true;
            }
            return false;
        };
        // A system name is refused outright; a user name needs a Yes to overwrite, or the prompt
        // returns.
        if (named(kSystemTree)) {
            showAlert("\rThat is the name of a System Workspace and cannot be used.", owner);
            continue;
        }
        if (named(kUserTree)) {
            char question[kFrameTreeNameCapacity + 64];
            std::snprintf(question, sizeof question, "\rWould you like to overwrite '%s'?", name);
            if (askUser(nullptr, question, "Yes", "No", nullptr, 0, "") != 1) continue;
        }
        break;
    }
    // Shift+Ctrl also saves as a system workspace.
    bool system = item == kSaveSystemWorkspaceItem || (event.shiftDown && event.controlDown);
    if (manager) manager->saveCurrentLayout(name, system);
}
