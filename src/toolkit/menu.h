// qvMenu: the drop-down choice control. A button that shows the current
// item (or a fixed label) and, when pressed, opens the system's pop-up menu
// of its items, built on the fly; the chosen id goes to the parent as the
// notification value. Items may open sub-menus (qvMenu objects used only as
// item holders). A menu can keep a second current item for the items from
// secondGroupStart on, show per-item check marks instead of marking the
// current item, blink while it has the focus, and be driven from the
// keyboard (arrow keys and type-ahead of whole item texts). In the plain
// style it serves as a menu-bar title. Given a normal picture it draws as
// that picture button.
//
// Ids lie in 1..32767; 9999 marks separators and -12345 sub-menu entries.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/picture_button.h"

class GrowString;
class qvDevice;

// Called just before a plain-style menu opens (the application refreshes
// the enabled states of its menu items there).
using MenuPreOpenHook = void (*)();
void setMenuPreOpenHook(MenuPreOpenHook hook);
// The clock of blinking and type-ahead (GetTickCount; tests put in their
// own).
extern uint32_t (*menuClock)();

struct qvMenuItemRecord {
    int id = 0;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t checkShown = 0;
    uint8_t disabled = 0;
};

class qvMenu : public qvPictureButton {
public:
    static constexpr int kSeparatorId = 9999;
    static constexpr int kSubmenuId = -12345;
    static constexpr int kTextCapacity = 256;
    static constexpr uint32_t kBlinkMs = 500;
    static constexpr uint32_t kTypeAheadMs = 1000;

    // A hidden menu is an item holder for a sub-menu: never drawn, and
    // selecting in it does not redraw. With a colour the face is filled with
    // it (three quarters of it while pressed in the plain style).
    qvMenu(const qvRect& bounds, qvWindow* parent, int commandId, bool largeFont, bool hidden,
           const qvColor* color);
    ~qvMenu() override;

    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    void onGainFocus() override;
    void onLoseFocus() override;
    void onIdle() override;
    void initFields() override;

    virtual void setSecondGroupStart(int index) { secondGroupStart = index; }
    virtual void addSeparator();
    virtual void addItem(const char* text, int id);
    // The menu takes the sub-menu.
    virtual void addSubmenu(const char* text, qvMenu* menu);
    virtual void clearItems();
    virtual void setItemFlagsById(int id, bool bold, bool italic, bool check);
    virtual void setItemFlags(int index, bool bold, bool italic, bool check);
    virtual void clearItemFlags();
    virtual void enableItemById(int id, bool enable);
    virtual bool isItemEnabledById(int id);
    virtual int findItemIndex(const char* text);
    virtual int findItemIdByText(const char* text, bool& found);
    virtual void setItemTextById(int id, const char* text);
    virtual void setItemText(int index, const char* text);
    virtual bool getItemTextById(int id, char* buffer);
    virtual int indexOfId(int id);
    virtual void selectIndex(int index);
    // The current item's id (-1 for none); the second group's into second.
    virtual int getSelectedId(int* second = nullptr);
    virtual void getItemTextString(int index, GrowString& text);
    virtual void getItemText(int index, char* buffer);
    virtual void setBlinkOnFocus(bool on) { blinkOnFocus = on; }
    virtual void setLabel(const char* text, bool markCurrent, bool onlyAtFirst);
    virtual void clearLabelFlag() { markCurrentItem = false; }
    virtual void setFlagA(bool on) { flagA = on; }
    virtual void setPlainStyle();
    virtual bool marksCurrentSubmenu() { return markCurrentSubmenu; }
    virtual void setMarkCurrentSubmenu(bool on) { markCurrentSubmenu = on; }
    virtual void setCheckmarks(bool on) { checkmarkMode = on; }
    virtual void setItemChecked(int index, bool on);
    virtual bool isItemChecked(int index);
    virtual qvMenuItemRecord* itemRecordById(int id);
    // The record at an index from 1 on; null for 0 and out of range.
    virtual qvMenuItemRecord* itemRecord(int index);
    virtual void addItemRecord(int id);
    virtual int findIdIndex(int id) { return indexOfId(id); }
    virtual void enableItem(int index, bool enable);

    // Makes the item of that id current (this list, then the sub-menus);
    // an absent id makes the first item current.
    void selectId(int id);
    // Makes the first item with that text (case ignored) current; with
    // path, a sub-menu's items match as the entry's text, a space and their
    // own. The id, or -1 (nothing changes).
    int selectByText(const char* text, bool path = false);
    // Moves the current item in display order, passing over separators and
    // into and out of sub-menus; false when it cannot move.
    bool selectNext();
    bool selectPrevious();
    // The pop-up of this level: the current id and sub-menu entry of the
    // level and whether its current item is marked.
    HMENU buildPopupMenu(int currentItemId, int currentSub, bool mark);
    // The text the button shows for an item: the part after the first ':'.
    static std::string itemDisplayText(const std::string& text);
    // The text the button shows now (empty for none).
    std::string shownText();

    int itemCount() const { return static_cast<int>(ids.size()); }
    int getCurrentIndex() const { return currentIndex; }
    int getCurrentSubmenu() const { return currentSubmenu; }
    qvMenu* getSubmenu(int index) const;
    bool isBlinking() const { return blinking; }
    const std::string& typeAhead() const { return typed; }

private:
    void drawContents(qvDevice& device);
    void drawFrame(qvDevice& device, const qvRect& client);
    void drawArrow(qvDevice& device, const qvRect& client, COLORREF color);
    int idAt(int index) const;
    // The current item's place: (sub-menu entry or -1, index).
    struct Place {
        int sub;
        int index;
    };
    std::vector<Place> displayOrder();
    int placeId(const Place& p) const;
    qvMenuItemRecord* placeRecord(const Place& p);
    void moveTo(const Place& p);
    bool step(int direction);

    std::vector<std::string> texts;
    std::vector<int> ids;
    std::vector<std::unique_ptr<qvMenuItemRecord>> records;
    std::vector<std::unique_ptr<qvMenu>> submenus;
    std::vector<uint8_t> checks;
    int currentIndex = 0;
    int currentId = 0;
    int currentSubmenu = -1;
    int secondGroupStart = -1;
    int secondIndex = 0;
    int secondId = 0;
    bool markCurrentItem = true;
    bool markCurrentSubmenu = true;
    bool checkmarkMode = false;
    std::string label;
    bool labelOnlyAtFirst = false;
    bool largeFont = false;
    bool hiddenHolder = false;
    bool plainStyle = false;
    bool flagA = false;
    std::unique_ptr<qvColor> color;
    std::unique_ptr<qvColor> pressedColor;
    bool blinkOnFocus = false;
    bool blinking = false;
    bool blinkPhase = false;
    uint32_t nextToggle = 0;
    std::string typed;
    uint32_t typeAheadExpiry = 0;
};
