/*
 * Shows the swatches of a style library as a grid of tiles, or as a one-column list in which each
 * tile also has a name field and a notes field. layoutBin collects the entries that showsEntry
 * accepts and sizes the scroll bar from styleBinScroll. It then hands each entry to placeTile,
 * which makes a tile on first use or reuses one left from an earlier layout. tiles_, nameFields_
 * and notesFields_ are indexed alike, and shownTiles_ counts how many of them are in use.
 * handleEvent sends each event by its source id to the pane, the delete button, the menu, the
 * scroll bar, or one tile's tile, name or notes control. Edits to a tile's fields rename or
 * describe its style and then save the change.
 */
#include "ui/panels/style_bin_panel.h"

#include <algorithm>
#include <string>

#include "document/document_ui.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/ui_state.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/ui_strings.h"
#include "ui/controls/vivid_pane.h"
#include "ui/panels/panel_access.h"

// The question that askToDelete puts to the user; its lines are split with \r.
const char* const kDeleteSwatchesQuestion =
    "Are you sure you want to delete the selected\rswatch(es)? This will also delete them from "
    "the disk.\r\rThis cannot be undone.";

namespace {

// The picture of the delete button.
constexpr int kDeletePicture = 20828;
// Hidden fields wait this far away, so that showing names again needs no
// rebuild.
constexpr int kOutOfSight = 10000;

// These values index the bases array in handleEvent, so their order must stay tile, name, notes.
enum TileRole { kRoleTile, kRoleName, kRoleNotes };

}  // namespace

// Worked example: 10 rows of pitch 30 in a height of 100 give an overflow of 200, so maximum is
// 200 / 30 = 6, plus 1 for the remainder of 20, which makes 7. page is then 10 - 7 = 3, and value
// is clamped to 0..7. A negative height counts as 0. When every row fits, maximum keeps the
// struct's default.
StyleBinScroll styleBinScroll(int rows, int visibleHeight, int rowPitch, int value) {
    StyleBinScroll s;
    const int overflow = rows * rowPitch - std::max(0, visibleHeight);
    if (overflow > 0) s.maximum = overflow / rowPitch + (overflow % rowPitch != 0 ? 1 : 0);
    s.page = rows - s.maximum;
    s.value = std::max(0, std::min(value, s.maximum));
    return s;
}

// There is at least one column even when the pane is narrower than a tile; for example, 250 / 64
// gives 3 columns.
int styleBinColumns(int paneWidth, int tileWidth) {
    return std::max(1, paneWidth / tileWidth);
}

// This is a ceiling division with at least one row, even for zero entries; for example, 10
// swatches in 3 columns need 4 rows.
int styleBinRows(int count, int columns) {
    return std::max(1, (count + columns - 1) / columns);
}

// Falls back to the document's scene manager when the swatch tile managers have none.
VividSceneManager* styleBinScenes() {
    VividSceneManager* scenes = swatchTileManagers().scenes;
    return scenes != nullptr ? scenes : documentScenes();
}

VividStyleBinPanel::VividStyleBinPanel(const qvRect& rect, qvWindow* parent, BinKind kind)
    : qvPanelChild(rect, parent, kind.windowName), kind_(std::move(kind)) {}

// The tiles and fields, which were made with the pane as their parent, are released before the
// pane itself.
VividStyleBinPanel::~VividStyleBinPanel() {
    deleteTiles();
    pane_.reset();
}

// Every control is made first with the same placeholder rectangle; layoutBin gives each one its
// real bounds later.
void VividStyleBinPanel::build() {
    create();
    setName(kind_.nameText);
    setTitleText(kind_.secondText);
    qvRect client;
    getClientRect(client);
    const qvRect first(0, 24, client.getWidth(), 25);

    deleteButton_ =
        std::make_unique<qvPictureButton>(first, this, kind_.deleteButtonId, false, 0, 0, 0, 0);
    deleteButton_->setButtonState(5);
    deleteButton_->setPicture(kDeletePicture);
    deleteButton_->setPressedPicture(kDeletePicture);
    deleteButton_->setToolTip("Delete the selected swatches");

    menu_ = std::make_unique<qvMenu>(first, this, kMenuId, false, false, nullptr);
    menu_->clearItems();
    menu_->setLabel(uiString(kind_.menuLabel), false, false);
    for (const MenuItem& item : kind_.menu) {
        if (item.uiText < 0)
            menu_->addSeparator();
        else
            menu_->addItem(uiString(item.uiText), item.id);
    }
    menu_->selectIndex(0);
    menu_->setToolTip(kind_.menuToolTip);

    divider_ = std::make_unique<qvFill>(first, this, qvColor(4), false);
    scrollBar_ = std::make_unique<qvScrollbar>(first, this, kScrollBarId, true, 0, 0, 0);
    scrollBar_->setPageSize(kind_.tileHeight);
    visibleHeight_ = 0;
    pane_ = std::make_unique<VividPane>(first, this, kind_.paneCommandId, kind_.paneKind);
    // A hidden panel is not laid out here; layoutBin runs again from onSize, updateControls and
    // scrolling.
    if (!isHidden()) layoutBin(true, false);
}

// Returns null for an index out of range, and so for every index when the bin has no name fields.
qvEditField* VividStyleBinPanel::nameField(int k) const {
    return k >= 0 && k < static_cast<int>(nameFields_.size()) ? nameFields_[k].get() : nullptr;
}

qvEditField* VividStyleBinPanel::notesField(int k) const {
    return k >= 0 && k < static_cast<int>(notesFields_.size()) ? notesFields_[k].get() : nullptr;
}

// With no tiles made and shownTiles_ at 0, the next layout creates every tile again as
// TileUse::Made.
void VividStyleBinPanel::deleteTiles() {
    tiles_.clear();
    nameFields_.clear();
    notesFields_.clear();
    shownTiles_ = 0;
}

// A vacated tile keeps its windows but shows nothing and holds no style; its fields exist only
// when nameIdBase is nonzero.
void VividStyleBinPanel::vacateTile(int k) {
    tiles_[k]->hide();
    tiles_[k]->setStyle(nullptr, false);
    if (kind_.nameIdBase == 0) return;
    for (qvEditField* field : {nameFields_[k].get(), notesFields_[k].get()})
        if (!field->isHidden()) field->hide();
}

// When rebuild is true, every tile is dropped and made again; otherwise tiles are reused and only
// the missing ones are created.
void VividStyleBinPanel::layoutBin(bool redraw, bool rebuild) {
    if (kind_.skipWhenHidden && isHidden()) return;
    StyleLibrary* lib = library();
    std::vector<VividStyle*> shown;
    if (lib != nullptr)
        for (int i = 0; i < lib->count(); ++i)
            if (showsEntry(lib->entry(i))) shown.push_back(lib->entry(i));
    const int count = static_cast<int>(shown.size());
    if (rebuild) deleteTiles();
    // The tiles past the entries shown stay, hidden and without a style,
    // for a later layout to use again: an open empties and reloads the
    // libraries, and making a tile's windows again costs far more than
    // showing them.
    for (int k = count; k < shownTiles_; ++k) vacateTile(k);
    shownTiles_ = std::min(shownTiles_, count);
    // Tiles below shownBefore are in use, those from shownBefore up to made are vacant, and those
    // past made do not exist yet.
    const int shownBefore = shownTiles_;
    // With no library, count is 0, so every tile has already been vacated before this return.
    if (lib == nullptr || pane_ == nullptr) return;

    qvRect client;
    getClientRect(client);
    const int L = client.left, R = client.right, B = client.bottom;
    // The menu sits menuInset pixels from the right edge, and the delete button sits 15 pixels
    // wide just left of it.
    const int menuLeft = R - L - kind_.menuInset;
    menu_->setBounds(qvRect(menuLeft, 5, menuLeft + kind_.menuInset - 5, 22));
    deleteButton_->setBounds(qvRect(menuLeft - 20, 6, menuLeft - 5, 21));
    // The pane stops 16 pixels short of the right edge to leave room for the scroll bar.
    const int paneRight = R - L - 16;
    pane_->setBounds(qvRect(L, kPaneTop, paneRight, B));
    pane_->markForRedraw();
    scrollBar_->setBounds(qvRect(paneRight, kPaneTop, paneRight + 16, B));
    visibleHeight_ = B - kPaneTop;

    const bool list = showsNames();
    // The list form always uses one column, because the name and notes fields take the room to the
    // right of the tile.
    const int columns = list ? 1 : styleBinColumns(R - 2 * L - 16, kind_.tileWidth);
    columnsLaidOut(columns);
    const int rows = styleBinRows(count, columns);
    // The current scroll value is clamped to the new range, so a layout after the entries shrink
    // cannot leave the view past the last row.
    StyleBinScroll s = styleBinScroll(rows, visibleHeight_, kind_.tileHeight, scrollBar_->value());
    scrollBar_->setRangeAndValue(0, s.maximum, s.value);
    scrollBar_->setPageSize(s.page);

    const int made = static_cast<int>(tiles_.size());
    // The vectors only grow here. made is read before the resize, so the new slots, still null,
    // fall under TileUse::Made.
    if (count > made) {
        tiles_.resize(count);
        if (kind_.nameIdBase != 0) {
            nameFields_.resize(count);
            notesFields_.resize(count);
        }
    }
    // Tile k goes to row k / columns and column k % columns; with 3 columns, k = 7 lands in row 2,
    // column 1.
    for (int k = 0; k < count; ++k)
        placeTile(k, shown[k], k / columns, k % columns, s.value,
                  k >= made          ? TileUse::Made
                  : k >= shownBefore ? TileUse::Vacant
                                     : TileUse::Shown);
    shownTiles_ = count;
    if (redraw) markForRedraw();
}

void VividStyleBinPanel::placeTile(int k, VividStyle* entry, int row, int column, int scroll,
                                   TileUse use) {
    const int w = kind_.tileWidth, h = kind_.tileHeight;
    // Rows are placed relative to the scroll value: row 4 at scroll 2 with a height of 40 gives a
    // top of 80.
    const qvRect tileRect(column * w, (row - scroll) * h, column * w + w, (row - scroll) * h + h);
    const bool create = use == TileUse::Made;
    if (use == TileUse::Shown && staysOutOfSight(k, tileRect)) {
        // A scroll moves every row, but a tile that was out of the pane's
        // sight and stays so need not be moved, repainted or given its
        // texts: it gets all of them once it scrolls into sight. Only its
        // grid place and style, which selection and drops read, follow.
        tiles_[k]->setGridPosition(row - scroll, column);
        if (tiles_[k]->style() != entry) tiles_[k]->setStyle(entry, false);
        return;
    }
    if (create)
        tiles_[k] = std::make_unique<VividSwatchControl>(
            tileRect, pane_.get(), kind_.tileIdBase + k, kind_.tileKind, true, false, true, false);
    else
        tiles_[k]->setBounds(tileRect);
    tiles_[k]->setGridPosition(row - scroll, column);
    tiles_[k]->setStyle(entry, true);
    // A vacant tile was hidden by vacateTile and must be shown again; a tile already in use is
    // still visible.
    if (use == TileUse::Vacant) tiles_[k]->show();
    if (kind_.nameIdBase == 0) return;

    qvRect nameRect, notesRect;
    const bool names = showsNames();
    // The fields sit 2 pixels right of the tile and are at least 50 wide. The notes field starts 1
    // pixel above the name field's bottom edge.
    if (names) {
        qvRect client;
        getClientRect(client);
        const int paneRight = client.right - client.left - 16;
        const int left = tileRect.right + 2;
        const int width = std::max(50, paneRight - left - client.left);
        nameRect = qvRect(left, tileRect.top, left + width, tileRect.top + 18);
        notesRect = qvRect(left, tileRect.top + 17, left + width, tileRect.top + 17 + 64);
    } else {
        nameRect = qvRect(tileRect.left + kOutOfSight, tileRect.top + kOutOfSight,
                          tileRect.right + kOutOfSight, tileRect.bottom + kOutOfSight);
        notesRect = qvRect(nameRect.left + kOutOfSight, nameRect.top + kOutOfSight,
                           nameRect.right + kOutOfSight, nameRect.bottom + kOutOfSight);
    }
    // Field ids follow the tile index from their bases, which is how handleEvent finds the tile
    // again.
    if (create) {
        nameFields_[k] =
            std::make_unique<qvEditField>(nameRect, pane_.get(), kind_.nameIdBase + k, false, false,
                                          false, false, 0, 0, 0, false, false);
        notesFields_[k] =
            std::make_unique<qvEditField>(notesRect, pane_.get(), kind_.notesIdBase + k, false,
                                          true, false, false, 0, 0, 0, true, false);
    } else {
        nameFields_[k]->setBounds(nameRect);
        notesFields_[k]->setBounds(notesRect);
    }
    // show and hide are called only when the state changes.
    for (qvEditField* field : {nameFields_[k].get(), notesFields_[k].get()}) {
        if (names && field->isHidden()) field->show();
        if (!names && !field->isHidden()) field->hide();
    }
    // Both texts are set again on every placement, so a reused field never keeps the text of its
    // last entry.
    nameFields_[k]->setText(entry->name());
    notesFields_[k]->setText(descriptionOf(entry));
}

// True only when the tile's current bounds and its next bounds both lie wholly outside
// 0..visibleHeight_. With a height of 200, a tile moving from top 240 to top 200 stays out of
// sight.
bool VividStyleBinPanel::staysOutOfSight(int k, const qvRect& next) {
    auto outOfSight = [this](const qvRect& r) { return r.bottom <= 0 || r.top >= visibleHeight_; };
    qvRect now;
    tiles_[k]->getBounds(now);
    if (!outOfSight(now) || !outOfSight(next)) return false;
    // The name and notes fields are shown in the list form only; a change
    // of form lays every tile out again.
    if (kind_.nameIdBase != 0 && nameFields_[k]->isHidden() == showsNames()) return false;
    return true;
}

void VividStyleBinPanel::redrawSwatches() {
    for (const auto& t : tiles_) t->redrawIfShown();
}

// The checks run in a fixed order, and a paneCommandId of 0 means the bin has no pane commands.
// afterEvent runs for every event, whether it was handled or not.
bool VividStyleBinPanel::handleEvent(qvEvent& event) {
    const int source = event.sourceId;
    bool handled = false;
    if (kind_.paneCommandId != 0 && source == kind_.paneCommandId) {
        paneCommand(event.value);
        handled = true;
    } else if (source == kind_.deleteButtonId) {
        sendCommand(kMenuId, kind_.deleteCommand, kEventOther);
        handled = true;
    } else if (source == kMenuId) {
        handleMenuCommand(event);
        afterMenuCommand();
        handled = true;
    } else if (source == kScrollBarId) {
        scrollEvent(event);
        handled = true;
    } else {
        const int n = tileCount();
        const int bases[] = {kind_.tileIdBase, kind_.nameIdBase, kind_.notesIdBase};
        // Roles whose base is 0 are skipped. For example, with a tileIdBase of 1000, source 1003
        // is tile 3.
        for (int role = kRoleTile; role <= kRoleNotes; ++role) {
            if (bases[role] == 0) continue;
            const int k = source - bases[role];
            if (k >= 0 && k < n) {
                tileEvent(k, role, event);
                break;
            }
        }
    }
    afterEvent();
    return handled;
}

void VividStyleBinPanel::scrollEvent(const qvEvent& event) {
    const int before = scrollBar_->value();
    int value = before;
    switch (event.kind) {
        case kEventScrollLineDown:
            value = before + 1;
            break;
        case kEventScrollLineUp:
            value = before - 1;
            break;
        case kEventScrollPageDown:
            value = before + scrollBar_->pageSize();
            break;
        case kEventScrollPageUp:
            value = before - scrollBar_->pageSize();
            break;
        case kEventScrollThumb:
            value = event.value;
            break;
        default:
            break;
    }
    scrollBar_->setValue(value);
    // A thumb drag always lays the bin out again; the other kinds do so only when the value
    // actually moved.
    if (event.kind == kEventScrollThumb || scrollBar_->value() != before) layoutBin(true, false);
}

void VividStyleBinPanel::scrollRows(int rows) {
    // Does nothing before build has made the scroll bar.
    if (scrollBar_ == nullptr) return;
    scrollBar_->setValue(scrollBar_->value() + rows);
    layoutBin(true, false);
}

// With shift held, the click extends the highlight; a tile with no style clears it. Only a click
// on the tile itself calls afterSelection, but every tile event saves the index.
void VividStyleBinPanel::tileEvent(int k, int role, const qvEvent& event) {
    StyleLibrary* lib = library();
    if (lib == nullptr) return;
    VividStyle* style = tiles_[k]->style();
    if (style != nullptr) {
        lib->setHighlight(style, event.shiftDown != 0);
        if (role == kRoleName && nameField(k) != nullptr) renameFrom(style, *nameField(k));
        if (role == kRoleNotes && notesField(k) != nullptr) describeFrom(style, *notesField(k));
    } else {
        lib->setHighlight(nullptr, false);
    }
    if (role == kRoleTile) afterSelection();
    saveIndex();
}

// The style is renamed first: only when its scene takes the name does the
// swatch file follow, so that file, style and index never disagree. A name
// that another swatch of the library has is refused too (its file would be
// overwritten). A refused name puts the old one back into the field.
void VividStyleBinPanel::renameFrom(VividStyle* style, qvEditField& field) {
    char text[kEditTextCapacity] = {};
    field.getText(text, sizeof text);
    const std::string oldName = style->name();
    std::string name = text;
    bool renamed = false;
    // askValidMemberName is only reached for a name that is non-empty and different from the old
    // one. The library is searched for that name before the style is renamed.
    if (!name.empty() && name != oldName && askValidMemberName(name, NameCheckKind::ObjectStyle) &&
        library()->findByName(name.c_str()) == nullptr && style->rename(name.c_str())) {
        renameSwatchFile(oldName.c_str(), style->name());
        renamed = true;
    }
    // The field is set from the style whether or not the rename took place, so a refused name is
    // undone.
    field.setText(style->name());
    if (!renamed) return;
    // Each tile showing this style updates its tool tip to carry the new name.
    for (const auto& t : tiles_)
        if (t->style() == style) t->updateToolTip();
    saveIndex();
}

// The whole text of the field, up to what a description holds.
void VividStyleBinPanel::describeFrom(VividStyle* style, qvEditField& field) {
    char text[kEditTextCapacity] = {};
    field.getText(text, sizeof text);
    // Unchanged text writes nothing to disk.
    if (std::string(text) == descriptionOf(style)) return;
    setDescription(style, text);
    saveSwatch(style);
}

bool VividStyleBinPanel::onSize(qvEvent&) {
    qvRect client;
    getClientRect(client);
    // Keeps the divider as a one-pixel line under the title across the new width.
    if (divider_ != nullptr) divider_->setBounds(qvRect(0, 24, client.getWidth(), 25));
    layoutBin(true, false);
    return false;
}

// One notch of the wheel scrolls one row.
bool VividStyleBinPanel::onMouseWheel(float, float dy) {
    // Before build, the wheel is left to the base panel; a fractional dy is truncated toward zero,
    // so 0.6 scrolls no rows.
    if (scrollBar_ == nullptr) return qvPanelChild::onMouseWheel(0.0f, dy);
    scrollRows(static_cast<int>(dy));
    return false;
}

bool VividStyleBinPanel::onKeyDown(qvEvent& event) {
    // Either key code sends the same delete command as the delete button.
    if (event.keyCode == 8 || event.keyCode == 1046)
        sendCommand(kMenuId, kind_.deleteCommand, kEventOther);
    return false;
}

void VividStyleBinPanel::updateFromDocument(int) {
    updateControls(0);
}

void VividStyleBinPanel::updateControls(int code) {
    // Code 1 rebuilds every tile; any other code reuses the tiles that exist.
    layoutBin(true, code == 1);
}

void VividStyleBinPanel::storeUIState(qvUIState* record) {
    auto* state = dynamic_cast<VividBinPanelUIState*>(record);
    if (state != nullptr && scrollBar_ != nullptr) state->binScrollPos = scrollBar_->value();
}

void VividStyleBinPanel::applyUIState(qvUIState* record) {
    auto* state = dynamic_cast<VividBinPanelUIState*>(record);
    // The range is set to end at the stored position so that the value is kept until the next
    // layout works out the real maximum and clamps it.
    if (state != nullptr && scrollBar_ != nullptr)
        scrollBar_->setRangeAndValue(0, state->binScrollPos, state->binScrollPos);
}

bool VividStyleBinPanel::askToDelete() {
    // True only when askUser returns 1.
    return documentUi().askUser(kDeleteSwatchesQuestion, "Yes", "No", nullptr, "") == 1;
}

void VividStyleBinPanel::clearSelection() {
    if (StyleLibrary* lib = library()) {
        // Walks the entries from last to first, calling setHighlight with the shift flag on each
        // highlighted one.
        for (int i = lib->count() - 1; i >= 0; --i)
            if (lib->entry(i)->highlight() != 0) lib->setHighlight(lib->entry(i), true);
    }
    layoutBin(true, false);
}

void VividStyleBinPanel::placeSelectedSwatches() {
    StyleLibrary* lib = library();
    if (lib == nullptr) return;
    // The chosen styles are gathered first, because take and add reorder the library while the
    // loop runs.
    std::vector<VividStyle*> chosen;
    for (int i = 0; i < lib->count(); ++i)
        if (lib->entry(i)->highlight() != 0) chosen.push_back(lib->entry(i));
    for (VividStyle* style : chosen) {
        if (style->binColumn() != -1)
            lib->placeAfterLast(lib->take(style));
        else  // keeps its place in the library; add gives it a free cell
            lib->add(std::unique_ptr<VividStyle>(style), -2, -2);
    }
    layoutBin(true, false);
    writeIndex(nullptr, false);
}

int VividBinPanelUIState::writeCommands(CommandIO& io) {
    // The scroll position is written as a single "BinScrollPos N" line.
    io.writeFormatted("BinScrollPos %d\n", binScrollPos);
    return 0;
}

int VividBinPanelUIState::readBinScrollPos(CommandIO& io) {
    // A value that does not read leaves the position as it was.
    int value = 0;
    if (io.readSwitch(&value) != kStreamOk) return kStreamError;
    binScrollPos = value;
    return kStreamOk;
}

const KeywordTable& VividBinPanelUIState::binKeywords() {
    using S = VividBinPanelUIState;
    // Built once on first use; "end" closes the block that readBinScrollPos reads inside.
    static const KeywordTable table({
        {"BinScrollPos", keywordHandler<S, &S::readBinScrollPos>},
        {"end", endBlockHandler},
    });
    return table;
}

namespace {

// A slot with no panel is skipped.
void updatePanel(int slot) {
    if (qvPanelChild* panel = panelOfSlot(slot)) panel->updateControls(0);
}

}  // namespace

// Each flag works on its own and is skipped when its manager is missing. Materials also refresh
// the panel link's current swatch before their panel updates.
void VividStyleBinPanel::clearOtherBins(bool lights, bool lightingStyles, bool materials,
                                        bool objectStyles) {
    SwatchTileManagers& managers = swatchTileManagers();
    if (lights && managers.lights != nullptr) {
        managers.lights->deleteSwatches(false, true);
        updatePanel(kPanelLightSwatches);
    }
    if (lightingStyles && managers.lightingStyles != nullptr) {
        managers.lightingStyles->library().clear();
        updatePanel(kPanelLightingStyleSwatches);
    }
    if (materials && managers.materials != nullptr) {
        managers.materials->deleteSwatches(false, true);
        panelLink().refreshCurrentSwatch(true, false);
        updatePanel(kPanelMaterialSwatches);
    }
    if (objectStyles && managers.objectStyles != nullptr) {
        managers.objectStyles->deleteSwatches(false, true);
        managers.objectStyles->library().clear();
        updatePanel(kPanelObjectStyleSwatches);
    }
}

void VividStyleBinPanel::duplicateSelection() {
    StyleLibrary* lib = library();
    if (lib == nullptr) return;
    // Each copy is saved to disk before the bin is laid out again.
    for (VividStyle* copy : lib->duplicateHighlighted()) saveSwatch(copy);
    layoutBin(true, false);
}
