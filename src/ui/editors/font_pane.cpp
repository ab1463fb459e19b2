/*
 * Shows the font menu's entries as a two-column picker: families on the right with their own
 * scroll bar, the pending family's styles on the left, split by a draggable divider, plus a
 * draggable right edge. FontPaneRows groups the flat entry list into rows: an entry with
 * familyCount n heads a row of n+1 styles, and any other entry is a row of its own. The pane keeps
 * a selected and a pending row/style pair. Mouse clicks, keys and type-ahead move the pending
 * pair; commit copies it to the selected pair, notifies the parent and ticks the menu id, which is
 * the entry index + 1. Drawing goes through an off-screen bitmap and a cache of preview fonts that
 * the destructor frees.
 */
#include "ui/editors/font_pane.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/scene_manager.h"
#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "text/text_attr.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/menu.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/question_dialog.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/system_services.h"

namespace {

// Milliseconds since the system started; the count wraps around after about 49.7 days, and the
// signed difference in onIdle allows for that.
uint32_t systemTicks() {
    return GetTickCount();
}

constexpr int kRowHeight = FontPaneRows::kRowHeight;
constexpr int kScrollbarWidth = 16;
constexpr int kPreviewHeight = 14;
constexpr int kDividerCursor = 363;
// typed_ stops growing at 19 characters; later keys still renew the deadline and repeat the search
// with the same text.
constexpr int kMaxTyped = 19;

// Compares the first n characters of b with a, ignoring case; an a shorter than n fails, so "ar"
// matches "Arial" but "arialx" does not.
bool sameNoCase(const std::string& a, const char* b, size_t n) {
    if (a.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A GDI colour from 16-bit channels.
COLORREF rgb16(int r, int g, int b) {
    // Keeps the high byte of each channel, so 0x7FFF becomes 0x7F.
    return RGB(r >> 8, g >> 8, b >> 8);
}

// Creates and deletes one brush per call; it covers x to x+w-1 and y to y+h-1.
void fill(HDC dc, int x, int y, int w, int h, COLORREF color) {
    RECT r = {x, y, x + w, y + h};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void frame(HDC dc, int x, int y, int w, int h, COLORREF color) {
    RECT r = {x, y, x + w, y + h};
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// A darker border tone made by halving each channel, so light blue (127,127,255) becomes
// (63,63,127).
COLORREF half(COLORREF c) {
    return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2);
}

COLORREF standard(int index) {
    qvColor c(index);
    return c.toCOLORREF();
}

}  // namespace

// The pane reads time only through this pointer, so another clock can be put in its place.
uint32_t (*fontPaneClock)() = systemTicks;

// --- Rows ---

int FontPaneRows::entryCount() const {
    // A null entries_ behaves as an empty list.
    return entries_ != nullptr ? static_cast<int>(entries_->size()) : 0;
}

const FontRecord* FontPaneRows::entry(int i) const {
    return i >= 0 && i < entryCount() ? &(*entries_)[i] : nullptr;
}

int FontPaneRows::rowCount() const {
    int rows = 0;
    // Steps over each row's head plus its familyCount followers, counting a negative familyCount
    // as 0. Example: counts [2, x, x, 0, -1] put rows at entries 0, 3 and 4, so there are 3 rows.
    for (int e = 0; e < entryCount(); e += 1 + std::max(0, (*entries_)[e].familyCount)) ++rows;
    return rows;
}

// A negative row maps to entryCount, which entry() rejects, and a row past the end is clamped to
// entryCount too. With the counts above, row 1 starts at entry 3.
int FontPaneRows::firstEntry(int row) const {
    if (row < 0) return entryCount();
    int e = 0;
    for (int r = 0; r < row && e < entryCount(); ++r)
        e += 1 + std::max(0, (*entries_)[e].familyCount);
    return std::min(e, entryCount());
}

int FontPaneRows::styleCount(int row) const {
    const FontRecord* first = entry(firstEntry(row));
    if (first == nullptr || first->familyCount <= 0) return 0;
    // A head with n followers has n+1 styles. A lone entry reports 0, not 1, so the loops use
    // max(1, ...) to reach it.
    return first->familyCount + 1;
}

int FontPaneRows::entryAt(int row, int style) const {
    // Style 0 passes even when styleCount is 0, so a lone entry is reached as (row, 0); style 1 on
    // that row gives -1.
    if (row < 0 || style < 0 || row >= rowCount()) return -1;
    if (style > 0 && style >= styleCount(row)) return -1;
    const int e = firstEntry(row) + style;
    return e < entryCount() ? e : -1;
}

bool FontPaneRows::rowOfEntry(int entryIndex, int& row, int& style) const {
    if (entryIndex < 0 || entryIndex >= entryCount()) return false;
    int e = 0;
    // Walks the rows the same way rowCount does, until the span that holds entryIndex; with counts
    // [2, ...], entry 2 is row 0, style 2.
    for (int r = 0; e < entryCount(); ++r) {
        const int span = 1 + std::max(0, (*entries_)[e].familyCount);
        if (entryIndex < e + span) {
            row = r;
            style = entryIndex - e;
            return true;
        }
        e += span;
    }
    return false;
}

std::string FontPaneRows::rowText(int row) const {
    if (row < 0 || row >= rowCount()) return "<unknown font>";
    const FontRecord& first = (*entries_)[firstEntry(row)];
    // A label that starts with '|' marks a separator row, which drawRows draws as a line.
    if (!first.label.empty() && first.label[0] == '|') return "---";
    if (first.familyCount > 0) return VividTextManager::fontFamilyName(first.label);
    return first.label;
}

std::string FontPaneRows::styleText(int row, int style) const {
    const FontRecord* e = entry(entryAt(row, style));
    if (e == nullptr) return "";
    const FontRecord& first = (*entries_)[firstEntry(row)];
    // The style's name comes from its own label, taken relative to the family name of the row's
    // head.
    return VividTextManager::fontStyleName(e->label, VividTextManager::fontFamilyName(first.label));
}

// --- The pane ---

VividFontPane::VividFontPane(const qvRect& bounds, qvWindow* parent, int commandId,
                             qvMenu* fontMenu, std::vector<FontRecord>* menuFonts)
    : qvControl(bounds, parent, "VividFontPane", commandId),
      rows_(menuFonts),
      fontMenu_(fontMenu),
      menuFonts_(menuFonts) {
    create();
    qvColor face(1);
    setBackgroundColor(face, false);
    const int w = bounds.getWidth(), h = bounds.getHeight();
    // The 1 and 2 given here are the values that handleEvent matches against sourceId to tell the
    // bars apart.
    familyBar_ = new qvScrollbar(qvRect(w - kScrollbarWidth, 0, w, h), this, 1, true, 0, 0, 0);
    styleBar_ = new qvScrollbar(qvRect(stylesWidth_ - kScrollbarWidth, 0, stylesWidth_, h), this, 2,
                                true, 0, 0, 0);
    updateScrollbars();
}

VividFontPane::~VividFontPane() {
    delete familyBar_;
    delete styleBar_;
    // Each cached preview font is a GDI object made in previewFont and freed only here.
    for (Preview& p : previewFonts_) DeleteObject(p.font);
}

void VividFontPane::getClassName(char* buffer) {
    std::strcpy(buffer, "VividFontPane");
}

void VividFontPane::setPreviews(bool on) {
    previews_ = on;
    requestRedraw();
}

int VividFontPane::familiesStart() const {
    // The favourites take rows 0 to favoriteCount_-1, then one more row follows, and the families
    // start after it. Example: 3 favourites start the families at row 4; with no favourites they
    // start at 0.
    return favoriteCount_ > 0 ? favoriteCount_ + 1 : 0;
}

int VividFontPane::visibleRows() const {
    // Rounds up, so a partly visible bottom row counts; the result is never less than 1.
    return std::max(1, (bounds.getHeight() + kRowHeight - 1) / kRowHeight);
}

void VividFontPane::selectByMenuId(int id) {
    int row = -1, style = -1;
    // Menu ids are entry index + 1, so an id of 0 or less, or one past the list, clears both the
    // selected and the pending pair.
    if (id > 0 && rows_.rowOfEntry(id - 1, row, style)) {
        selectedRow_ = pendingRow_ = row;
        selectedStyle_ = pendingStyle_ = style;
    } else {
        selectedRow_ = selectedStyle_ = pendingRow_ = pendingStyle_ = -1;
    }
}

int VividFontPane::selectedEntry() const {
    return rows_.entryAt(selectedRow_, selectedStyle_);
}

std::string VividFontPane::currentName() const {
    // A row of -1, or a style past the row's entries, both read as "multiple selected".
    if (selectedRow_ < 0) return "multiple selected";
    const FontRecord* e = rows_.entry(rows_.firstEntry(selectedRow_) + selectedStyle_);
    if (e == nullptr) return "multiple selected";
    if (!e->label.empty() && e->label[0] == '|') return "---";
    return e->fullName;
}

void VividFontPane::updateScrollbars() {
    const int a = visibleRows();
    // The range allows scrolling one row past the last full page: 30 rows with 10 visible give 0
    // to 21.
    familyBar_->setRange(0, std::max(0, rows_.rowCount() - a + 1));
    familyBar_->setPageSize(a);
    // The style range follows the pending row, so it has to be refreshed whenever pendingRow_
    // changes; a lone entry, with 0 styles, gives a range of 0.
    styleBar_->setRange(0, std::max(0, rows_.styleCount(pendingRow_) + 1 - a));
    styleBar_->setPageSize(a);
}

void VividFontPane::scrollToSelection(bool pending) {
    const int row = pending ? pendingRow_ : selectedRow_;
    const int style = pending ? pendingStyle_ : selectedStyle_;
    // Counts whole rows only, unlike visibleRows, which rounds up.
    const int d = std::max(1, bounds.getHeight() / kRowHeight);
    const int first = familyBar_->value();
    // The bar moves only when the row lies outside the shown window. It then puts the row at the
    // top, clamped so the list never scrolls past its last d rows.
    if (row >= 0 && (row < first || row > first + d))
        familyBar_->setValue(std::max(0, std::min(rows_.rowCount() - d, row)));
    const int firstStyle = styleBar_->value();
    if (style >= 0 && (style < firstStyle || style > firstStyle + d))
        styleBar_->setValue(std::max(0, std::min(rows_.styleCount(row) - d, style)));
    requestRedraw();
}

void VividFontPane::commit(bool reselect) {
    // A pending style of none (a click below the last row) keeps the
    // selection as it was.
    if (pendingRow_ >= 0 && pendingStyle_ >= 0 && rows_.entryAt(pendingRow_, pendingStyle_) >= 0) {
        selectedRow_ = pendingRow_;
        selectedStyle_ = pendingStyle_;
    }
    // A favourite row sends its row number as the command value instead of kFontPaneFontChosen, so
    // favourite n arrives as n-1. Separator rows send nothing at all.
    if (favoriteCount_ > 0 && selectedRow_ >= 0 && selectedRow_ < favoriteCount_) {
        notify(selectedRow_, kEventCommand);
    } else if (currentName() != "---") {
        notify(kFontPaneFontChosen, kEventCommand);
        // With reselect, the selection moves to the first family row that has a style with the
        // same full name, and the view scrolls there; if no row matches, the selection stays where
        // it was.
        if (reselect && selectedRow_ >= 0) {
            const int entryIndex = selectedEntry();
            const FontRecord* e = rows_.entry(entryIndex);
            if (e != nullptr) {
                const int keepRow = selectedRow_, keepStyle = selectedStyle_;
                // An exact look-up among the families (not the favourites).
                const int start = familiesStart();
                bool found = false;
                for (int r = start; r < rows_.rowCount() && !found; ++r)
                    for (int s = 0; s < std::max(1, rows_.styleCount(r)) && !found; ++s) {
                        const FontRecord* c = rows_.entry(rows_.entryAt(r, s));
                        if (c != nullptr && c->fullName == e->fullName) {
                            selectedRow_ = pendingRow_ = r;
                            selectedStyle_ = pendingStyle_ = s;
                            found = true;
                        }
                    }
                if (!found) {
                    selectedRow_ = keepRow;
                    selectedStyle_ = keepStyle;
                }
            }
            scrollToSelection(false);
        }
    }
    // The font menu is ticked last, after any move above, with id = entry index + 1.
    const int entryIndex = selectedEntry();
    if (fontMenu_ != nullptr && entryIndex >= 0) fontMenu_->selectId(entryIndex + 1);
}

// Scans the rows from the first one, or from the first family when skipFavorites is set, and every
// style in each row. The first full-name match becomes pending and is committed without reselect.
// With prefix the match is a case-blind start, so "ti" can match "Times New Roman Bold". Returns
// that row, or -1 with nothing changed.
int VividFontPane::findFamily(const char* text, bool prefix, bool skipFavorites) {
    const size_t n = std::strlen(text);
    const int start = skipFavorites ? familiesStart() : 0;
    for (int r = start; r < rows_.rowCount(); ++r) {
        for (int s = 0; s < std::max(1, rows_.styleCount(r)); ++s) {
            const FontRecord* e = rows_.entry(rows_.entryAt(r, s));
            if (e == nullptr) continue;
            const bool match = prefix ? sameNoCase(e->fullName, text, n) : e->fullName == text;
            if (!match) continue;
            pendingRow_ = r;
            pendingStyle_ = s;
            commit(false);
            return r;
        }
    }
    return -1;
}

void VividFontPane::selectFavorite(int n) {
    // n counts from 1, so favourite 1 is row 0, style 0.
    if (n < 1 || n > favoriteCount_) return;
    selectedRow_ = pendingRow_ = n - 1;
    selectedStyle_ = pendingStyle_ = 0;
    // Unlike commit, this always sends kFontPaneFontChosen and leaves the menu as it is.
    notify(kFontPaneFontChosen, kEventCommand);
    scrollToSelection(false);
}

void VividFontPane::setFavoriteCount(int n, bool reselect) {
    const int m = favoriteCount_;
    favoriteCount_ = n;
    if (!reselect || n == m) return;
    // Rows after the favourites move by the change in count, plus or minus the separator row when
    // the block appears or vanishes. Example: going from 0 to 2 favourites shifts by 3, from 2 to
    // 0 by -3, and from 2 to 3 by 1.
    int shift = n - m;
    if (m == 0) shift = n + 1;
    if (n == 0) shift = -(m + 1);
    // Clamped at row 0, so the selection never goes negative when a selected favourite is removed.
    if (selectedRow_ >= 0) selectedRow_ = std::max(0, selectedRow_ + shift);
    if (pendingRow_ >= 0) pendingRow_ = std::max(0, pendingRow_ + shift);
    // Notifies the parent, then finds the font again among the families.
    commit(true);
}

void VividFontPane::setWidth(int width) {
    qvRect r = bounds;
    r.right = r.left + width;
    setBounds(r);
    // The parent learns of the new width through kFontPaneResized.
    notify(kFontPaneResized, kEventCommand);
}

void VividFontPane::setStylesWidth(int width) {
    stylesWidth_ = width;
    // Moves only the style bar; the callers refresh the ranges and redraw.
    styleBar_->setBounds(qvRect(width - kScrollbarWidth, 0, width, bounds.getHeight()));
}

void VividFontPane::setBounds(const qvRect& rect) {
    qvControl::setBounds(rect);
    const int w = rect.getWidth(), h = rect.getHeight();
    // Narrows the styles column so the families keep at least kMinFamiliesWidth; the styles width
    // never goes below 0.
    if (w < stylesWidth_ + kMinFamiliesWidth) stylesWidth_ = std::max(0, w - kMinFamiliesWidth);
    if (familyBar_ != nullptr)
        familyBar_->setBounds(qvRect(w - 21, 0, w - 21 + kScrollbarWidth, h));
    if (styleBar_ != nullptr)
        styleBar_->setBounds(qvRect(stylesWidth_ - kScrollbarWidth, 0, stylesWidth_, h));
    // The ranges depend on the new height through visibleRows.
    if (familyBar_ != nullptr) updateScrollbars();
}

void VividFontPane::dragDividerTo(int x) {
    const int w = bounds.getWidth();
    // dragOffset_ keeps the distance between the grab point and the divider, so the divider does
    // not jump to the pointer. The width stays between kMinStylesWidth and the pane width less
    // kMinFamiliesWidth.
    setStylesWidth(std::max(kMinStylesWidth, std::min(x + dragOffset_, w - kMinFamiliesWidth)));
    updateScrollbars();
    requestRedraw();
}

void VividFontPane::dragEdgeTo(int x) {
    // The width is clamped between kMinWidth and maximumWidth_, and setWidth tells the parent.
    const int width = std::max(kMinWidth, std::min(x + dragOffset_, maximumWidth_));
    setWidth(width);
    updateScrollbars();
    requestRedraw();
}

// --- Pointer ---

bool VividFontPane::onMouseDown(qvEvent& event) {
    const int x = event.position.x;
    const int w = bounds.getWidth();
    // A press on the divider band or the right-edge band starts a drag; any other press only
    // captures the pointer, and the pick happens on release.
    if (x >= stylesWidth_ && x < stylesWidth_ + kBandWidth) {
        takeFocus(this);
        draggingDivider_ = true;
        dragOffset_ = stylesWidth_ - x;
    } else if (x >= w - kBandWidth) {
        takeFocus(this);
        draggingEdge_ = true;
        dragOffset_ = w - x;
    }
    // Capture is taken on every press, so the matching release arrives even when the pointer is
    // outside the pane.
    SetCapture(getHwnd());
    return false;
}

bool VividFontPane::onMouseMove(qvEvent& event) {
    const int x = event.position.x;
    const int w = bounds.getWidth();
    const bool overBand =
        (x >= stylesWidth_ && x < stylesWidth_ + kBandWidth) || x >= w - kBandWidth;
    // The resize cursor stays on for the whole drag, even after the pointer leaves a band.
    setCursorResource(overBand || draggingDivider_ || draggingEdge_ ? kDividerCursor : -1);
    if (draggingDivider_) dragDividerTo(x);
    if (draggingEdge_) dragEdgeTo(x);
    return false;
}

bool VividFontPane::onMouseUp(qvEvent& event) {
    ReleaseCapture();
    // A release that ends a drag picks nothing.
    if (draggingDivider_ || draggingEdge_) {
        draggingDivider_ = draggingEdge_ = false;
        return false;
    }
    takeFocus(this);
    // pick moves the pending pair, then commit(true) makes it the selection.
    pick(event.position.x, event.position.y);
    commit(true);
    return false;
}

void VividFontPane::pick(int x, int y) {
    const int w = bounds.getWidth();
    // In the styles column, left of its bar, the style under y, counted from the bar's first
    // style, becomes pending if it exists. Example: with the bar at 2, a click in the third
    // visible row gives style 4.
    if (x < stylesWidth_ - kScrollbarWidth && pendingRow_ >= 0 && pendingRow_ < rows_.rowCount()) {
        familiesActive_ = false;
        const int style = styleBar_->value() + y / kRowHeight;
        if (style < rows_.styleCount(pendingRow_) && style != pendingStyle_) pendingStyle_ = style;
    } else if (x >= stylesWidth_ + kBandWidth && x < w - 21) {
        familiesActive_ = true;
        const int row = familyBar_->value() + y / kRowHeight;
        if (row >= rows_.rowCount()) {
            pendingStyle_ = -1;
        } else if (row != pendingRow_ && !rows_.isSeparator(row)) {
            pendingRow_ = row;
            pendingStyle_ = 0;
        }
    }
    updateScrollbars();
    requestRedraw();
}

bool VividFontPane::onMouseWheel(float, float dy) {
    // Scrolls only the family list, by dy rows in the opposite direction.
    familyBar_->scrollBy(-static_cast<int>(dy));
    requestRedraw();
    return false;
}

bool VividFontPane::handleEvent(qvEvent& event) {
    // Handles only events from the two bars; anything else returns true.
    if (event.sourceId != 1 && event.sourceId != 2) return true;
    qvScrollbar* bar = event.sourceId == 1 ? familyBar_ : styleBar_;
    switch (event.kind) {
        case kEventScrollLineDown:
            bar->scrollBy(1);
            break;
        case kEventScrollLineUp:
            bar->scrollBy(-1);
            break;
        case kEventScrollPageDown:
            bar->scrollByPages(1);
            break;
        case kEventScrollPageUp:
            bar->scrollByPages(-1);
            break;
        default:
            break;
    }
    requestRedraw();
    return false;
}

void VividFontPane::onGainFocus() {
    // While unfocused_ is set, drawRows greys the text and hides the pending highlights.
    unfocused_ = false;
    requestRedraw();
}

void VividFontPane::onLoseFocus() {
    unfocused_ = true;
    requestRedraw();
}

// --- Keys ---

void VividFontPane::typeAhead(char c, uint32_t now) {
    // Letters are lower-cased; the match ignores case anyway.
    if (typed_.size() < kMaxTyped)
        typed_ += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!typed_.empty()) {
        // Searches only the families, so a favourite never takes the typed prefix.
        findFamily(typed_.c_str(), true, true);
        scrollToSelection(true);
    }
    // Each key pushes the deadline back; onIdle clears typed_ once the deadline passes.
    typeAheadDeadline_ = now + kTypeAheadMs;
}

// Moves the pending pair for a navigation key, and returns false for any other key.
// familiesActive_ picks the column that moves; two keys only switch the column, and the others
// move by one, by a page, or to either end.
bool VividFontPane::navigate(int key) {
    const int rows = rows_.rowCount();
    const int page = std::max(1, familyBar_->pageSize());
    const int styles = rows_.styleCount(pendingRow_);
    const int lastStyle = std::max(0, styles - 1);
    // moveRow clamps to the row count and resets the style to 0; moveStyle clamps to the pending
    // row's styles, as counted before the move.
    auto moveRow = [&](int row) {
        pendingRow_ = std::max(0, std::min(rows - 1, row));
        pendingStyle_ = 0;
    };
    auto moveStyle = [&](int style) { pendingStyle_ = std::max(0, std::min(lastStyle, style)); };
    switch (key) {
        case 1037:
            familiesActive_ = false;
            break;
        case 1039:
            familiesActive_ = true;
            break;
        case 1038:
            if (!familiesActive_) {
                moveStyle(pendingStyle_ - 1);
            } else if (favoriteCount_ > 0 && pendingRow_ == familiesStart()) {
                moveRow(favoriteCount_ - 1);
            } else {
                moveRow(pendingRow_ - 1);
            }
            break;
        case 1040:
            if (!familiesActive_) {
                moveStyle(pendingStyle_ + 1);
            } else if (favoriteCount_ > 0 && pendingRow_ == favoriteCount_ - 1) {
                moveRow(familiesStart());
            } else {
                moveRow(pendingRow_ + 1);
            }
            break;
        case 1033:
            if (familiesActive_)
                moveRow(pendingRow_ - page);
            else
                moveStyle(pendingStyle_ - page);
            break;
        case 1034:
            if (familiesActive_)
                moveRow(pendingRow_ + page);
            else
                moveStyle(pendingStyle_ + page);
            break;
        case 1036:
            if (familiesActive_)
                moveRow(0);
            else
                moveStyle(0);
            break;
        case 1035:
            if (familiesActive_)
                moveRow(rows - 1);
            else
                moveStyle(lastStyle);
            break;
        default:
            return false;
    }
    return true;
}

bool VividFontPane::onKeyDown(qvEvent& event) {
    int key = event.keyCode;
    // Codes of 2000 and up are folded onto the 1000 range, so both forms reach the same cases
    // below.
    if (key >= 2000) key -= 1000;
    const bool ctrl = event.controlDown != 0;
    // Ctrl+Z and Ctrl+Y, in either case, go to the parent as undo and redo.
    if (ctrl && (key == 'z' || key == 'y' || key == 'Z' || key == 'Y')) {
        notify(key == 'z' || key == 'Z' ? kFontPaneUndo : kFontPaneRedo, kEventCommand);
        return false;
    }
    // Lower-case letters count only without Ctrl; upper-case letters count either way.
    const bool letter = (key >= 'a' && key <= 'z' && !ctrl) || (key >= 'A' && key <= 'Z');
    if (letter || key == ' ' || key == '(' || key == ')' || key == '-' || key == '_') {
        typeAhead(static_cast<char>(key), fontPaneClock());
        return false;
    }
    if (key == 8 || key == 1046) {
        // Deleting works only when the selected row is a favourite, and it asks first; the code
        // acts only on answer 1.
        if (selectedRow_ >= 0 && selectedRow_ < favoriteCount_) {
            const std::string name = rows_.rowText(selectedRow_);
            const std::string question =
                "\rAre you sure you want to delete the Font Favorite:\r" + name;
            if (askUser(this, question.c_str(), "Yes", "No", nullptr, 0, "") == 1) {
                VividPrefs* prefs = scenes_ != nullptr ? scenes_->prefs() : nullptr;
                std::string fontName;
                // The favourite's font name is saved before removal, so that font can be found
                // again by exact name after the parent is told.
                if (prefs != nullptr) {
                    if (TextAttr* favourite = prefs->fontFavorite(selectedRow_))
                        fontName = favourite->Name;
                    prefs->removeFontFavorite(selectedRow_);
                }
                notify(kFontPaneFavoriteDeleted, kEventCommand);
                if (!fontName.empty()) findFamily(fontName.c_str(), false, false);
                // The preferences are written only when there were preferences to change.
                if (prefs != nullptr) scenes_->writePrefs();
            }
        }
        return false;
    }
    // With Ctrl these keys accept through the parent; without Ctrl they commit and hand the focus
    // back.
    if (key == 9 || key == 1009 || key == 13) {
        if (ctrl) {
            notify(kFontPaneAccept, kEventCommand);
        } else {
            commit(true);
            notify(kFontPaneReturnFocus, kEventCommand);
        }
        return false;
    }
    // Keys the pane does not use return true. A navigation key commits at once, without reselect,
    // and scrolls to the pending pair.
    if (!navigate(key)) return true;
    commit(false);
    scrollToSelection(true);
    requestRedraw();
    return false;
}

void VividFontPane::onIdle() {
    const uint32_t now = fontPaneClock();
    // The signed difference stays correct when the tick counter wraps around.
    if (!typed_.empty() && static_cast<int32_t>(now - typeAheadDeadline_) > 0) {
        typed_.clear();
        typeAheadDeadline_ = now + kTypeAheadMs;
        requestRedraw();
    }
}

// --- Drawing ---

HFONT VividFontPane::previewFont(const std::string& face, int weight, bool italic) {
    // A linear lookup by face, weight and italic; each distinct combination creates one GDI font,
    // which is kept until destruction.
    for (const Preview& p : previewFonts_)
        if (p.face == face && p.weight == weight && p.italic == italic) return p.font;
    // A negative height asks for the character height rather than the cell height.
    HFONT font = CreateFontA(-kPreviewHeight, 0, 0, 0, weight, italic, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    previewFonts_.push_back({face, weight, italic, font});
    return font;
}

bool VividFontPane::onDraw(qvEvent&) {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    HDC windowDc = GetDC(getHwnd());
    // The rows are drawn into a memory bitmap and copied in one BitBlt, so the window shows only
    // the finished image; sizes of at least 1 keep the bitmap valid for an empty client.
    HDC dc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, std::max(1, w), std::max(1, h));
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    drawRows(dc, w, h);
    BitBlt(windowDc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(getHwnd(), windowDc);
    // The two bars redraw after the copy.
    familyBar_->requestRedraw();
    styleBar_->requestRedraw();
    return false;
}

void VividFontPane::drawRows(HDC dc, int w, int h) {
    const int c = stylesWidth_;
    const int d = c + kBandWidth;
    fill(dc, 0, 0, w, h, standard(1));
    const COLORREF panel = standard(2);
    const COLORREF grip = standard(5);
    // Both bands, the divider and the right edge, get the panel fill and two grip lines at
    // mid-height.
    for (int x : {c, w - kBandWidth}) {
        fill(dc, x, 0, kBandWidth, h, panel);
        fill(dc, x + 1, h / 2 - 5, 1, 10, grip);
        fill(dc, x + 3, h / 2 - 5, 1, 10, grip);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, unfocused_ ? RGB(90, 90, 90) : RGB(0, 0, 0));
    const COLORREF lightBlue = rgb16(0x7FFF, 0x7FFF, 0xFFFF);
    const COLORREF pendingFill = standard(23);
    const int rows = rows_.rowCount();
    // Rows start at the family bar's value, and y steps by one row until the height is filled or
    // the rows run out.
    for (int row = familyBar_->value(), y = 0; y < h; ++row, y += kRowHeight) {
        if (row >= rows) break;
        const bool selected = row == selectedRow_;
        const bool pending = row == pendingRow_;
        // The styles column is drawn only for the pending row, or for the selected row while
        // unfocused, so it follows the keyboard and not just the selection.
        if (selected) {
            fill(dc, d, y, w - d - 16, kRowHeight, lightBlue);
            if (familiesActive_ && pending && !unfocused_)
                frame(dc, d, y, w - d - 16, kRowHeight, half(lightBlue));
            if (pending || unfocused_) drawStyles(dc, row, h);
        } else if (pending && !unfocused_) {
            fill(dc, d, y, w - d - 16, kRowHeight, pendingFill);
            if (familiesActive_) frame(dc, d, y, w - d - 16, kRowHeight, half(pendingFill));
            drawStyles(dc, row, h);
        }
        // Family rows that have styles get a small triangle pointing left.
        if (rows_.styleCount(row) > 0) {
            const COLORREF arrow = unfocused_ ? rgb16(0x5A5A, 0x5A5A, 0x5A5A) : RGB(0, 0, 0);
            POINT tip[3] = {{d + 5, y + 10}, {d + 9, y + 6}, {d + 9, y + 14}};
            HBRUSH brush = CreateSolidBrush(arrow);
            HPEN pen = CreatePen(PS_SOLID, 1, arrow);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            Polygon(dc, tip, 3);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(brush);
            DeleteObject(pen);
        }
        const std::string text = rows_.rowText(row);
        // Separator rows get a horizontal line and no text.
        if (text == "---") {
            fill(dc, d + 3, y + 10, w - d - 22, 1, rgb16(0x4040, 0x4040, 0x4040));
            continue;
        }
        const FontRecord* e = rows_.entry(rows_.firstEntry(row));
        // Without previews, or without a face name, rows use Arial at normal weight.
        HFONT font = previews_ && e != nullptr && !e->faceName.empty()
                         ? previewFont(e->faceName, e->weight, e->italic)
                         : previewFont("Arial", 400, false);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r = {d + 15, y, w - 16, y + kRowHeight};
        DrawTextA(dc, text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

void VividFontPane::drawStyles(HDC dc, int row, int h) {
    const int c = stylesWidth_;
    const int styles = rows_.styleCount(row);
    const COLORREF lightBlue = rgb16(0x7FFF, 0x7FFF, 0xFFFF);
    const COLORREF pendingFill = standard(23);
    for (int s = styleBar_->value(), y = 0; s < styles && y < h; ++s, y += kRowHeight) {
        // The selection highlight shows only when the selected row is also the pending one;
        // otherwise only the pending style is highlighted.
        if (row == selectedRow_ && row == pendingRow_ && s == selectedStyle_) {
            fill(dc, 0, y, c - 16, kRowHeight, lightBlue);
            if (!familiesActive_ && s == pendingStyle_ && !unfocused_)
                frame(dc, 0, y, c - 16, kRowHeight, half(lightBlue));
        } else if (s == pendingStyle_ && !unfocused_) {
            fill(dc, 0, y, c - 16, kRowHeight, pendingFill);
            if (!familiesActive_) frame(dc, 0, y, c - 16, kRowHeight, half(pendingFill));
        }
        const FontRecord* e = rows_.entry(rows_.entryAt(row, s));
        HFONT font = previews_ && e != nullptr && !e->faceName.empty()
                         ? previewFont(e->faceName, e->weight, e->italic)
                         : previewFont("Arial", 400, false);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r = {5, y, c - 1, y + kRowHeight};
        const std::string text = rows_.styleText(row, s);
        DrawTextA(dc, text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}
