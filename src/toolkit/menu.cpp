/*
 * Implements qvMenu, a picture button that opens a Win32 pop-up built from its own parallel lists:
 * texts, ids, per-item records of flags, owned sub-menus and, in checkmark mode, checks. Each
 * added item pushes onto these lists together, so one index names the same item in each. The
 * selection is held in currentIndex and currentId; currentSubmenu names the sub-menu that index
 * belongs to, or -1 for the top level. An optional second group, starting at secondGroupStart,
 * keeps its own selection in secondIndex and secondId. A click, the arrow keys or a typed prefix
 * change the selection, and then notify reports the chosen id. menuClock times blinking and
 * type-ahead expiry from onKeyDown and onIdle.
 */
#include "toolkit/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/grow_string.h"
#include "toolkit/alert.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/event.h"

namespace {

// Set through setMenuPreOpenHook and null until then. onMouseDown calls it only for plain-style
// menus, before the pop-up opens.
MenuPreOpenHook preOpenHook = nullptr;

// GetTickCount wraps about every 49.7 days; the time checks below compare signed differences, so
// the wrap does not break them.
uint32_t systemTicks() {
    return GetTickCount();
}

// Compares case-insensitively over the whole length: "Red" matches "red" but not "reds".
bool sameText(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A null text becomes empty; longer texts are cut to kTextCapacity - 1 characters, so an item text
// plus its terminator always fits kTextCapacity bytes.
std::string clipped(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > qvMenu::kTextCapacity - 1) s.resize(qvMenu::kTextCapacity - 1);
    return s;
}

// A command with notification code 1 from a menu control carries its
// selection.
int readMenuSelection(qvWindow* control) {
    // A control that is not a qvMenu reads as selection 0.
    auto* menu = dynamic_cast<qvMenu*>(control);
    return menu ? menu->getSelectedId() : 0;
}

// Makes a one-pixel pen for each line, puts the device's previous pen back and then deletes its
// own.
void greyLine(qvDevice& device, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(device.getHdc(), pen);
    MoveToEx(device.getHdc(), x0, y0, nullptr);
    LineTo(device.getHdc(), x1, y1);
    SelectObject(device.getHdc(), old);
    DeleteObject(pen);
}

COLORREF grey(int level) {
    return RGB(level, level, level);
}

}  // namespace

// The tick source for type-ahead and blinking; replacing it lets these timings run on another
// clock.
uint32_t (*menuClock)() = systemTicks;

void setMenuPreOpenHook(MenuPreOpenHook hook) {
    preOpenHook = hook;
}

qvMenu::qvMenu(const qvRect& bounds, qvWindow* parent, int commandId, bool large, bool hidden,
               const qvColor* face)
    : qvPictureButton(bounds, parent, commandId, false, 0, 0, 0, 0) {
    // initFields runs first because it resets largeFont and hiddenHolder to false; the next two
    // lines then set them.
    qvMenu::initFields();
    largeFont = large;
    hiddenHolder = hidden;
    if (face) {
        color = std::make_unique<qvColor>(*face);
        qvColor rgb(*face);
        // The pressed face is the given face at three quarters: 200, 100, 40 gives 150, 75, 30.
        pressedColor = std::make_unique<qvColor>(
            static_cast<int>(rgb.getRed() * 0.75), static_cast<int>(rgb.getGreen() * 0.75),
            static_cast<int>(rgb.getBlue() * 0.75), qvColor::kModelRgb);
    }
    menuSelectionReader = readMenuSelection;
}

qvMenu::~qvMenu() {
    // Clearing empties the owned sub-menus in depth order before the lists themselves go.
    clearItems();
}

void qvMenu::initFields() {
    texts.clear();
    ids.clear();
    records.clear();
    submenus.clear();
    checks.clear();
    currentIndex = 0;
    currentId = 0;
    currentSubmenu = -1;
    secondGroupStart = -1;
    secondIndex = 0;
    secondId = 0;
    markCurrentItem = true;
    markCurrentSubmenu = true;
    checkmarkMode = false;
    label.clear();
    labelOnlyAtFirst = false;
    largeFont = false;
    hiddenHolder = false;
    plainStyle = false;
    flagA = false;
    blinkOnFocus = false;
    blinking = false;
    blinkPhase = false;
    nextToggle = 0;
    typed.clear();
    typeAheadExpiry = 0;
}

// --- Items -----------------------------------------------------------------

void qvMenu::addSeparator() {
    addItem("---", kSeparatorId);
}

void qvMenu::addItem(const char* text, int id) {
    // Id 0 only raises the alert; the item is still added.
    if (id == 0) {
        showAlert("\rALERT: 0-based menus aren't allowed. Contact Quorvane Tech Support.", this);
    }
    texts.push_back(clipped(text));
    ids.push_back(id);
    // A sub-menu item gets its submenus entry from addSubmenu instead, which keeps submenus as
    // long as ids.
    if (id != kSubmenuId) submenus.push_back(nullptr);
    addItemRecord(id);
    // checks grows only in checkmark mode. Items added before the mode was on have no slot, and
    // isItemChecked reads them as unchecked.
    if (checkmarkMode) checks.push_back(0);
}

void qvMenu::addSubmenu(const char* text, qvMenu* menu) {
    addItem(text, kSubmenuId);
    submenus.emplace_back(menu);
}

void qvMenu::clearItems() {
    // Each sub-menu clears its own sub-menus first, so the whole tree is emptied before submenus
    // releases the direct children.
    for (auto& sub : submenus) {
        if (sub) sub->clearItems();
    }
    submenus.clear();
    records.clear();
    texts.clear();
    ids.clear();
    checks.clear();
    // The sub-menus are gone; an index past a refilled list reads as no
    // current item until one is selected.
    currentSubmenu = -1;
}

qvMenu* qvMenu::getSubmenu(int index) const {
    return index >= 0 && index < static_cast<int>(submenus.size()) ? submenus[index].get()
                                                                   : nullptr;
}

int qvMenu::idAt(int index) const {
    return index >= 0 && index < itemCount() ? ids[index] : -1;
}

void qvMenu::addItemRecord(int id) {
    auto record = std::make_unique<qvMenuItemRecord>();
    record->id = id;
    records.push_back(std::move(record));
}

// Searches depth first: this menu's own records, then each sub-menu in order. When ids repeat, the
// first match wins.
qvMenuItemRecord* qvMenu::itemRecordById(int id) {
    for (auto& r : records) {
        if (r->id == id) return r.get();
    }
    for (auto& sub : submenus) {
        if (!sub) continue;
        if (qvMenuItemRecord* r = sub->itemRecordById(id)) return r;
    }
    return nullptr;
}

qvMenuItemRecord* qvMenu::itemRecord(int index) {
    // Accepts indices from 1 to the last record; 0 and indices out of range give null.
    return index >= 1 && index < static_cast<int>(records.size()) ? records[index].get() : nullptr;
}

void qvMenu::setItemFlagsById(int id, bool bold, bool italic, bool check) {
    if (qvMenuItemRecord* r = itemRecordById(id)) {
        r->bold = bold;
        r->italic = italic;
        r->checkShown = check;
    }
}

void qvMenu::setItemFlags(int index, bool bold, bool italic, bool check) {
    if (index < 0 || index >= static_cast<int>(records.size())) return;
    records[index]->bold = bold;
    records[index]->italic = italic;
    records[index]->checkShown = check;
}

void qvMenu::clearItemFlags() {
    // checkShown and disabled are left as they are.
    for (auto& r : records) r->bold = r->italic = 0;
}

void qvMenu::enableItemById(int id, bool enable) {
    if (qvMenuItemRecord* r = itemRecordById(id)) r->disabled = !enable;
}

bool qvMenu::isItemEnabledById(int id) {
    qvMenuItemRecord* r = itemRecordById(id);
    // An id found nowhere counts as enabled.
    return !r || !r->disabled;
}

void qvMenu::enableItem(int index, bool enable) {
    if (index >= 0 && index < static_cast<int>(records.size())) records[index]->disabled = !enable;
}

int qvMenu::findItemIndex(const char* text) {
    for (int i = 0; i < itemCount(); ++i) {
        if (sameText(texts[i], text)) return i;
    }
    return -1;
}

// found tells a real id from the -1 of no match. This menu is searched before its sub-menus, and
// the first sub-menu with a match wins.
int qvMenu::findItemIdByText(const char* text, bool& found) {
    found = false;
    int i = findItemIndex(text);
    if (i >= 0) {
        found = true;
        return ids[i];
    }
    for (auto& sub : submenus) {
        if (!sub) continue;
        int id = sub->findItemIdByText(text, found);
        if (found) return id;
    }
    return -1;
}

void qvMenu::setItemTextById(int id, const char* text) {
    for (int i = 0; i < itemCount(); ++i) {
        // Every item with this id is renamed, in this menu and in all sub-menus, not only the
        // first.
        if (ids[i] == id) texts[i] = clipped(text);
    }
    for (auto& sub : submenus) {
        if (sub) sub->setItemTextById(id, text);
    }
}

void qvMenu::setItemText(int index, const char* text) {
    if (index >= 0 && index < itemCount()) texts[index] = clipped(text);
}

// Items are walked in order, and each item's sub-menu is searched before the next item, so the
// first match in display order wins. buffer receives up to kTextCapacity - 1 characters and the
// terminator.
bool qvMenu::getItemTextById(int id, char* buffer) {
    for (int i = 0; i < itemCount(); ++i) {
        if (ids[i] == id) {
            std::strcpy(buffer, texts[i].c_str());
            return true;
        }
        if (submenus[i] && submenus[i]->getItemTextById(id, buffer)) return true;
    }
    return false;
}

int qvMenu::indexOfId(int id) {
    for (int i = 0; i < itemCount(); ++i) {
        if (ids[i] == id) return i;
    }
    return -1;
}

void qvMenu::getItemTextString(int index, GrowString& text) {
    text = index >= 0 && index < itemCount() ? texts[index].c_str() : "";
}

void qvMenu::getItemText(int index, char* buffer) {
    std::strcpy(buffer, index >= 0 && index < itemCount() ? texts[index].c_str() : "");
}

void qvMenu::setItemChecked(int index, bool on) {
    if (index >= 0 && index < static_cast<int>(checks.size())) checks[index] = on;
}

bool qvMenu::isItemChecked(int index) {
    return index >= 0 && index < static_cast<int>(checks.size()) && checks[index];
}

void qvMenu::setLabel(const char* text, bool markCurrent, bool onlyAtFirst) {
    label = clipped(text);
    markCurrentItem = markCurrent;
    labelOnlyAtFirst = onlyAtFirst;
    redraw();
}

void qvMenu::setPlainStyle() {
    plainStyle = true;
    redraw();
}

// --- Selection -------------------------------------------------------------

void qvMenu::selectIndex(int index) {
    // A secondGroupStart of 0 or less means there is no second group. Otherwise indices from that
    // start move the second selection, and indices before it move the main one.
    if (secondGroupStart <= 0 || index < secondGroupStart) {
        currentIndex = index;
        currentId = idAt(index);
    } else {
        secondIndex = index;
        secondId = idAt(index);
    }
    // A direct selection always leaves any sub-menu position.
    currentSubmenu = -1;
    if (!hiddenHolder) redraw();
}

int qvMenu::getSelectedId(int* second) {
    // An empty menu reports -1, even when a second group index is asked for.
    if (ids.empty()) return -1;
    if (second && secondGroupStart > 0) *second = idAt(secondIndex);
    // While a sub-menu item is current, currentIndex indexes into that sub-menu, not into this
    // menu.
    if (currentSubmenu != -1) {
        qvMenu* sub = getSubmenu(currentSubmenu);
        return sub ? sub->idAt(currentIndex) : -1;
    }
    return idAt(currentIndex);
}

void qvMenu::selectId(int id) {
    int i = indexOfId(id);
    if (i >= 0) {
        selectIndex(i);
        return;
    }
    // When the id is not at the top level, the first sub-menu holding it takes the selection, and
    // this menu mirrors its index, id and position. An id found nowhere selects item 0.
    for (int s = 0; s < itemCount(); ++s) {
        qvMenu* sub = getSubmenu(s);
        int j = sub ? sub->indexOfId(id) : -1;
        if (j < 0) continue;
        sub->selectIndex(j);
        currentIndex = j;
        currentId = id;
        currentSubmenu = s;
        if (!hiddenHolder) redraw();
        return;
    }
    selectIndex(0);
}

int qvMenu::selectByText(const char* text, bool path) {
    int i = findItemIndex(text);
    // A sub-menu entry matched by its own name is not selected; its items are searched instead.
    if (i >= 0 && ids[i] != kSubmenuId) {
        selectIndex(i);
        return ids[i];
    }
    for (int s = 0; s < itemCount(); ++s) {
        qvMenu* sub = getSubmenu(s);
        if (!sub) continue;
        for (int j = 0; j < sub->itemCount(); ++j) {
            // With path, a sub-menu item is matched as the sub-menu text, a space and the item
            // text: item "Light" under "Blue" matches "blue light".
            std::string name = path ? texts[s] + " " + sub->texts[j] : sub->texts[j];
            if (!sameText(name, text) || sub->ids[j] == kSubmenuId) continue;
            moveTo(Place{s, j});
            if (!hiddenHolder) redraw();
            return sub->ids[j];
        }
    }
    return -1;
}

// Flattens the menu: each non-empty sub-menu gives one Place per item, in its own position. Every
// other item, an empty sub-menu included, appears as {-1, index}.
std::vector<qvMenu::Place> qvMenu::displayOrder() {
    std::vector<Place> order;
    for (int i = 0; i < itemCount(); ++i) {
        qvMenu* sub = ids[i] == kSubmenuId ? getSubmenu(i) : nullptr;
        if (sub && sub->itemCount() > 0) {
            for (int j = 0; j < sub->itemCount(); ++j) order.push_back(Place{i, j});
        } else {
            order.push_back(Place{-1, i});
        }
    }
    return order;
}

int qvMenu::placeId(const Place& p) const {
    if (p.sub < 0) return idAt(p.index);
    qvMenu* sub = getSubmenu(p.sub);
    return sub ? sub->idAt(p.index) : -1;
}

qvMenuItemRecord* qvMenu::placeRecord(const Place& p) {
    if (p.sub < 0) {
        return p.index >= 0 && p.index < static_cast<int>(records.size()) ? records[p.index].get()
                                                                          : nullptr;
    }
    qvMenu* sub = getSubmenu(p.sub);
    return sub && p.index >= 0 && p.index < static_cast<int>(sub->records.size())
               ? sub->records[p.index].get()
               : nullptr;
}

// A top-level place clears currentSubmenu. A sub-menu place sets the index and id both in the
// sub-menu and here, so getSelectedId and shownText both find the item.
void qvMenu::moveTo(const Place& p) {
    if (p.sub < 0) {
        currentSubmenu = -1;
        currentIndex = p.index;
        currentId = idAt(p.index);
        return;
    }
    qvMenu* sub = getSubmenu(p.sub);
    sub->currentIndex = p.index;
    sub->currentId = sub->idAt(p.index);
    sub->currentSubmenu = -1;
    currentSubmenu = p.sub;
    currentIndex = p.index;
    currentId = sub->currentId;
}

// Finds the current place in display order; false when the current place is not in the order or no
// non-separator lies in that direction.
bool qvMenu::step(int direction) {
    std::vector<Place> order = displayOrder();
    int at = -1;
    for (int k = 0; k < static_cast<int>(order.size()); ++k) {
        if (order[k].sub == currentSubmenu && order[k].index == currentIndex) at = k;
    }
    if (at < 0) return false;
    // Separators are passed over; with only separators ahead it stays.
    for (int k = at + direction; k >= 0 && k < static_cast<int>(order.size()); k += direction) {
        if (placeId(order[k]) == kSeparatorId) continue;
        moveTo(order[k]);
        return true;
    }
    return false;
}

bool qvMenu::selectNext() {
    return step(1);
}

bool qvMenu::selectPrevious() {
    return step(-1);
}

// --- The pop-up ------------------------------------------------------------

HMENU qvMenu::buildPopupMenu(int currentItemId, int currentSub, bool mark) {
    HMENU menu = CreatePopupMenu();
    bool anySub = false;
    // When any sub-menu exists, plain items get a two-space prefix so that they line up beside the
    // ">" or three-space lead of sub-menu texts; a hidden holder gets no prefix.
    for (int i = 0; i < itemCount(); ++i) anySub = anySub || ids[i] == kSubmenuId;
    std::string prefix = !hiddenHolder && anySub ? "  " : "";
    for (int i = 0; i < itemCount(); ++i) {
        qvMenuItemRecord& record = *records[i];
        UINT flags = record.disabled ? MF_GRAYED : 0;
        if (ids[i] == kSubmenuId) {
            // Only the current sub-menu gets the ">" mark and receives the current id; the others
            // are built with -1 and no mark.
            bool current = i == currentSub;
            std::string text = (current && markCurrentSubmenu ? ">" : "   ") + texts[i];
            qvMenu* sub = getSubmenu(i);
            HMENU child =
                sub ? sub->buildPopupMenu(current ? currentItemId : -1, -1, current ? mark : false)
                    : CreatePopupMenu();
            AppendMenuA(menu, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(child), text.c_str());
        } else if (texts[i] == "---") {
            // Separators are recognised by their "---" text, not by kSeparatorId.
            AppendMenuA(menu, MF_SEPARATOR, static_cast<UINT_PTR>(i + 1), nullptr);
        } else {
            // checkShown is worked out again at each opening, so a check set through setItemFlags
            // is replaced here for plain items.
            record.checkShown = 0;
            if (checkmarkMode) {
                record.checkShown = isItemChecked(i);
            } else if (currentSub == -1 && mark) {
                record.checkShown =
                    ids[i] == currentItemId || (secondGroupStart > 0 && ids[i] == secondId);
            }
            if (record.checkShown) flags |= MF_CHECKED;
            std::string text = prefix + texts[i];
            AppendMenuA(menu, MF_STRING | flags, static_cast<UINT_PTR>(ids[i]), text.c_str());
        }
    }
    return menu;
}

bool qvMenu::onMouseDown(qvEvent& event) {
    if (plainStyle && preOpenHook) preOpenHook();
    setOn();
    if (!isDisabled()) {
        qvControl::onMouseDown(event);
        InvalidateRect(getHwnd(), nullptr, FALSE);
        UpdateWindow(getHwnd());
        qvRect client;
        getClientRect(client);
        POINT anchor = {client.left + 1, client.bottom};
        ClientToScreen(getHwnd(), &anchor);
        HMENU popup = buildPopupMenu(currentId, currentSubmenu, markCurrentItem);
        // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; 0 means
        // the pop-up was dismissed.
        int chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, anchor.x,
                                    anchor.y, 0, getHwnd(), nullptr);
        DestroyMenu(popup);
        // Keeps the low 16 bits of the result and reads them as a signed value.
        int id = static_cast<int16_t>(chosen & 0xFFFF);
        int foundSub = -1, foundIndex = -1;
        if (chosen != 0) {
            foundIndex = indexOfId(id);
            // Sub-menus are searched only when the id is not at the top level; the loop stops at
            // the first sub-menu that holds it.
            for (int s = 0; foundIndex < 0 && s < itemCount(); ++s) {
                qvMenu* sub = getSubmenu(s);
                int j = sub ? sub->indexOfId(id) : -1;
                if (j >= 0) {
                    foundSub = s;
                    foundIndex = j;
                }
            }
            if (foundIndex >= 0 && foundSub < 0) {
                // A top-level pick at or past secondGroupStart moves the second selection; in
                // checkmark mode the picked item's check is also flipped.
                bool second = secondGroupStart > 0 && foundIndex >= secondGroupStart;
                (second ? secondIndex : currentIndex) = foundIndex;
                (second ? secondId : currentId) = id;
                if (checkmarkMode) setItemChecked(foundIndex, !isItemChecked(foundIndex));
            } else if (foundIndex >= 0) {
                currentIndex = foundIndex;
                currentId = id;
            }
            if (foundIndex >= 0) currentSubmenu = -1;
        }
        // The base mouse-up runs with its click notification suppressed, so only the notify below
        // reports the pick.
        suppressClickNotify = true;
        qvControl::onMouseUp(event);
        suppressClickNotify = false;
        if (chosen != 0 && foundIndex >= 0) {
            // The sub-menu position is set again after the base mouse-up, the sub-menu's own
            // selection follows, and listeners then get the chosen id.
            currentSubmenu = foundSub;
            if (qvMenu* sub = getSubmenu(foundSub)) sub->selectIndex(foundIndex);
            redraw();
            notify(id, kEventOther);
        } else {
            redraw();
        }
        // A menu that blinks on focus takes the focus after a click, so its arrow starts to blink.
        if (blinkOnFocus) {
            blinking = true;
            takeFocus(this);
            redraw();
        }
    }
    setOff();
    return false;
}

bool qvMenu::onMouseUp(qvEvent&) {
    // The pop-up took the release.
    return false;
}

// --- Keys, focus and blinking ----------------------------------------------

bool qvMenu::onKeyDown(qvEvent& event) {
    int key = event.keyCode;
    uint32_t now = menuClock();
    // Letters, space, parentheses, hyphen and underscore feed the type-ahead prefix; all other
    // keys skip it.
    bool typeable = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || key == ' ' ||
                    key == '(' || key == ')' || key == '-' || key == '_';
    if (typeable) {
        // A prefix typed too long ago is forgotten, blinking or not.
        if (!typed.empty() && static_cast<int32_t>(now - typeAheadExpiry) > 0) typed.clear();
        // The prefix holds at most 19 characters; later keys are dropped but still push the expiry
        // back.
        if (typed.size() < 19) typed += static_cast<char>(std::tolower(key));
        // Matching uses path and sameText, so typing "blue l" can reach an item inside the "Blue"
        // sub-menu.
        if (!typed.empty() && selectByText(typed.c_str(), true) != -1) {
            notify(getSelectedId(), kEventOther);
            if (blinkOnFocus) {
                blinking = true;
                takeFocus(this);
            }
            if (getPicture()) setOff();
            redraw();
            typeAheadExpiry = now + kTypeAheadMs;
            return false;
        }
        typeAheadExpiry = now + kTypeAheadMs;
    }
    // Keys 1037 to 1040 move the selection: the first two backward, the last two forward.
    if (key >= 1037 && key <= 1040) {
        int direction = key <= 1038 ? -1 : 1;
        Place before{currentSubmenu, currentIndex};
        if (!step(direction)) return false;
        // Disabled items are passed over by stepping again in the same direction.
        for (;;) {
            qvMenuItemRecord* r = placeRecord(Place{currentSubmenu, currentIndex});
            if (!r || !r->disabled) break;
            if (!step(direction)) {
                // Only disabled items that way: the selection stays.
                moveTo(before);
                return false;
            }
        }
        redraw();
        notify(getSelectedId(), kEventOther);
        return false;
    }
    // A typeable key that matched nothing is swallowed; every other key goes to the parent, which
    // also takes the focus.
    if (typeable) return false;
    qvWindow* up = getParent();
    if (up) {
        takeFocus(up);
        up->onKeyDown(event);
    }
    return false;
}

void qvMenu::onGainFocus() {
    if (blinkOnFocus) blinking = true;
    redraw();
}

void qvMenu::onLoseFocus() {
    blinking = false;
    redraw();
}

void qvMenu::onIdle() {
    if (!blinking) return;
    uint32_t now = menuClock();
    bool changed = false;
    // The arrow's ink flips every kBlinkMs.
    if (static_cast<int32_t>(now - nextToggle) > 0) {
        blinkPhase = !blinkPhase;
        nextToggle = now + kBlinkMs;
        changed = true;
    }
    // onIdle returns early unless the menu is blinking, so this expiry runs only then. Without
    // blinking, a stale prefix is dropped when the next key arrives.
    if (static_cast<int32_t>(now - typeAheadExpiry) > 0) {
        changed = changed || !typed.empty();
        typed.clear();
        typeAheadExpiry = now + kTypeAheadMs;
    }
    if (changed) redraw();
}

// --- Drawing -----------------------------------------------------------------

std::string qvMenu::itemDisplayText(const std::string& text) {
    // Only the text after the first colon is shown: "Size:Large" shows "Large". A text without a
    // colon is shown whole.
    size_t colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

std::string qvMenu::shownText() {
    if (ids.empty()) return "";
    // A non-empty label replaces the item text. With labelOnlyAtFirst it does so only while item 0
    // is current.
    if (!label.empty() && !(labelOnlyAtFirst && currentIndex != 0)) return label;
    qvMenu* holder = currentSubmenu != -1 ? getSubmenu(currentSubmenu) : this;
    if (!holder || currentIndex < 0 || currentIndex >= holder->itemCount()) return "";
    return itemDisplayText(holder->texts[currentIndex]);
}

void qvMenu::drawArrow(qvDevice& device, const qvRect& c, COLORREF ink) {
    int H = c.getHeight(), R = c.right, T = c.top;
    // Heights under 18 pixels use the compact arrow: a 19-pixel column and 2 steps, against 22 and
    // 3.
    bool compact = H < 18;
    int W = compact ? 19 : 22;
    int k0 = compact ? 2 : 3;
    int a = W - 7, e = compact ? W - 11 : W - 13;
    // Centres the pair vertically: a height of 20 with k0 = 3 gives b = (20 - 6 - 4) / 2 = 5.
    int b = (H - 2 * k0 - 4) / 2;
    for (int k = 0; k <= k0; ++k) {
        int y = T + b + k;
        // The upper half widens row by row and the lower half narrows. With W = 22 (a = 15, e = 9,
        // k0 = 3), the first row runs from R - 12 to R - 12 and is skipped, while the widest row
        // runs from R - 15 to R - 9.
        int x0 = R - a + k0 - k, x1 = R - e - k0 + k;
        if (x1 > x0) greyLine(device, x0, y, x1, y, ink);
    }
    int down = T + b + (compact ? 5 : 6);
    for (int k = 0; k <= k0; ++k) {
        int x0 = R - a + k, x1 = R - e - k;
        if (x1 > x0) greyLine(device, x0, down + k, x1, down + k, ink);
    }
}

void qvMenu::drawFrame(qvDevice& device, const qvRect& c) {
    HDC dc = device.getHdc();
    int L = c.left, T = c.top, R = c.right, B = c.bottom;
    // Uses the same width W as drawArrow, so the divider lines mark the left edge of the arrow
    // column.
    int W = c.getHeight() < 18 ? 19 : 22;
    bool pressed = isPressed();
    // There are three looks: pressed, dark with an inverted bevel and a white arrow; disabled,
    // flat light grey; normal, a raised bevel with an arrow that may blink.
    if (pressed) {
        HPEN pen = CreatePen(PS_SOLID, 1, grey(64));
        HBRUSH fill = CreateSolidBrush(grey(102));
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, fill);
        Rectangle(dc, L, T, R, B);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(fill);
        greyLine(device, L + 1, B - 2, L + 1, T + 1, grey(119));
        greyLine(device, L + 1, T + 1, R - 1, T + 1, grey(119));
        greyLine(device, L + 1, B - 2, R - 2, B - 2, grey(136));
        greyLine(device, R - 2, B - 2, R - 2, T + 1, grey(136));
        drawArrow(device, c, RGB(255, 255, 255));
        greyLine(device, R - W, T + 1, R - W, B - 2, grey(136));
        greyLine(device, R - W - 1, T + 1, R - W - 1, B - 2, grey(119));
    } else if (isDisabled()) {
        HBRUSH outline = CreateSolidBrush(RGB(7, 0, 0));
        RECT r = {L, T, R, B};
        FrameRect(dc, &r, outline);
        DeleteObject(outline);
        HPEN pen = CreatePen(PS_SOLID, 1, grey(180));
        HBRUSH fill = CreateSolidBrush(grey(180));
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, fill);
        Rectangle(dc, L + 1, T + 1, R - 1, B - 1);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(fill);
        greyLine(device, (R - 1) - W, (T + 1) + 2, (R - 1) - W, (B - 1) - 2, grey(170));
        drawArrow(device, c, grey(136));
    } else {
        HPEN pen = CreatePen(PS_SOLID, 1, grey(64));
        HBRUSH fill = CreateSolidBrush(grey(180));
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, fill);
        Rectangle(dc, L, T, R, B);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(fill);
        greyLine(device, L + 1, B - 2, L + 1, T + 1, RGB(255, 255, 255));
        greyLine(device, L + 1, T + 1, R - 1, T + 1, RGB(255, 255, 255));
        greyLine(device, L + 1, B - 2, R - 2, B - 2, grey(119));
        greyLine(device, R - 2, B - 2, R - 2, T + 1, grey(119));
        // While blinking, the arrow's ink changes between blue and black at each phase.
        COLORREF ink = blinking && blinkPhase ? RGB(102, 102, 204) : RGB(0, 0, 0);
        drawArrow(device, c, ink);
        greyLine(device, R - W, T + 2, R - W, B - 2, grey(238));
        greyLine(device, R - W - 1, T + 2, R - W - 1, B - 2, grey(170));
    }
}

void qvMenu::drawContents(qvDevice& device) {
    if (ids.empty()) return;
    std::string text = shownText();
    if (text.empty()) return;
    qvRect c;
    getClientRect(c);
    qvFont font(largeFont ? 2 : 0);
    font.selectInto(&device);
    int xHeight = device.textHeight("X");
    // The box is inset 8 pixels on the left and 19 on the right, which keeps the text off the
    // arrow column; plain style has no insets. Its top and bottom are then replaced by one "X"
    // height centred vertically.
    qvRect box(c.left + (plainStyle ? 0 : 8), c.top + 2, c.right - (plainStyle ? 0 : 19),
               c.bottom - 2);
    box.top = c.top + (c.getHeight() - xHeight) / 2;
    box.bottom = box.top + xHeight;
    SetTextColor(device.getHdc(), isDisabled() ? RGB(100, 100, 100) : RGB(0, 0, 0));
    device.drawTextTransparent(text.c_str(), box, kTextCentreHorizontally, false, 0);
    font.deselect();
}

bool qvMenu::onDraw(qvEvent& event) {
    // A hidden holder never paints.
    if (hiddenHolder) return false;
    // A menu with a picture is drawn entirely by the picture button.
    if (getPicture()) return qvPictureButton::onDraw(event);
    qvPaintDevice device(this);
    qvRect c;
    getClientRect(c);
    const qvColor* face =
        plainStyle && isPressed() && pressedColor ? pressedColor.get() : color.get();
    if (face) {
        qvBrush brush(*face);
        device.fillRect(c, brush);
    } else {
        paintBackground(device);
    }
    // The bevelled frame and arrow appear only without plain style.
    if (!plainStyle) drawFrame(device, c);
    drawContents(device);
    return false;
}
