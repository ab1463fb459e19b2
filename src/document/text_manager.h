// VividTextManager: the installed fonts and the font menu. The application
// owns one for the life of the program. It keeps the process-wide list of
// installed font faces (each with its file, the face the system makes it
// by, its weight, slant and menu label), builds the 3D text dialog's font
// menu with the fonts grouped into families and the favourites first, keeps
// where the 3D text dialog was last shown and its last font, which projects
// and the Prefs file store, and forgets the font positions the current
// scene's text caches when the list may change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/command_enabler.h"
#include "core/system_fonts.h"

class BusyCursor;
class TextBlock;
class VividPrefs;
class VividSceneManager;

// A family the system's enumeration reported, while the list is collected.
struct FontFamilyRecord {
    std::string name;
    // The name is longer than 10 characters and ends with " Regular"
    // (compared without regard to case).
    bool endsWithRegular = false;
    int length = 0;
    // The length without " Regular" when it ends so.
    int matchLength = 0;
};

// The menu the font menu is filled into (the toolkit's menu implements it).
class FontMenuSink {
public:
    virtual ~FontMenuSink() = default;
    virtual void addItem(const char* text, int id) = 0;
    virtual void addSeparator() = 0;
    // A sub-menu added under name; it belongs to this menu.
    virtual FontMenuSink* addSubmenu(const char* name) = 0;
};

class VividTextManager : public CommandEnabler {
public:
    // scenes: the application's scene manager (not owned), whose current
    // scene holds the text blocks and whose preferences hold the font
    // favourites; null for none.
    explicit VividTextManager(VividSceneManager* scenes = nullptr) : scenes_(scenes) {}
    VividTextManager(const VividTextManager&) = delete;
    VividTextManager& operator=(const VividTextManager&) = delete;

    // The manager is never written to or read from a keyword stream.
    const char* className() const override { return "VividTextManager"; }
    const KeywordTable& commandTable() const override;
    int writeCommands(CommandIO&) override { return 0; }

    // --- The font lists ---
    // The process-wide list of installed fonts, sorted and grouped by
    // buildFontMenu.
    static std::vector<std::unique_ptr<FontRecord>>& systemFonts();
    // The menu list: copies of records in menu order (the favourites, a
    // separator entry, then every system font).
    std::vector<FontRecord>& menuFonts() { return menuFonts_; }
    // Appends the installed fonts the system reports (through the window
    // hooks) to the process-wide list.
    void collectSystemFonts();
    // Builds the list when it is empty or rebuild is set, always builds the
    // menu list, and fills menu when given. Menu ids are 1-based positions
    // in the menu list.
    void buildFontMenu(FontMenuSink* menu, bool rebuild);
    // Whether a rebuild has scanned the installed fonts again during this
    // run (process-wide; tests reset it).
    static bool& fontListRescanned();
    // The position of the first system font whose full name is name
    // (case-sensitive) with found 1; else 0 with found 0.
    static int findSystemFont(const char* name, int& found);
    // The same position, -1 when absent.
    static int indexOfFont(const char* name);
    // Looks each style of the block up: its Index becomes the system-font
    // position of its Name. A name that is not installed counts as missing
    // (each distinct name once, the first four kept in names); with
    // substitute its style takes the default font instead. Returns the count
    // of missing names.
    static int lookUpBlockFonts(TextBlock& block, bool substitute, std::vector<std::string>& names);
    // The message that reports count missing fonts, listing the first three
    // of names and "..." when there are four.
    static std::string missingFontsMessage(int count, const std::vector<std::string>& names);
    // The position in the menu list of the first entry of that full name
    // with found 1; else 0 with found 0.
    int findMenuFont(const char* name, int& found) const;
    // The same position, 0 when absent.
    int menuIndexOfFont(const char* name) const;

    // --- Naming rules, used by the collection and the menu ---
    // The menu label of a full name: a trailing "Plain", "Regular",
    // "Standard" or "Roman" removed (with a space or hyphen before it).
    static std::string fontLabel(const std::string& fullName);
    // The family name of a label: trailing style words cut.
    static std::string fontFamilyName(const std::string& label);
    // The style of a label within its family: "Plain" for the family alone.
    static std::string fontStyleName(const std::string& label, const std::string& family);
    // Gives record its face name, weight and slant from the family of the
    // enumerated ones its full name matches.
    static void matchFontFamily(FontRecord& record, const std::vector<FontFamilyRecord>& families);
    // Groups the list (sorted by label) into families: each family's first
    // record gets the count of records that follow it in the family.
    // busy, when given, turns every 25 records.
    static void groupFontFamilies(std::vector<std::unique_ptr<FontRecord>>& list,
                                  BusyCursor* busy = nullptr);

    // Every character style used by a character of a text block of the
    // current scene forgets its cached font-list position (-1), so that its
    // font is looked up again by name: positions change whenever the list
    // is rebuilt, and a project opened since may name fonts in other places.
    void resetCharacterFontIndexes();

    // --- The 3D text dialog's place ---
    void setTextDialogPos(int x, int y) {
        dialogLeft = x;
        dialogTop = y;
    }
    void textDialogPos(int& x, int& y) const {
        x = dialogLeft;
        y = dialogTop;
    }
    void setTextDialogSize(int width, int height) {
        dialogWidth = width;
        dialogHeight = height;
    }
    void textDialogSize(int& width, int& height) const {
        width = dialogWidth;
        height = dialogHeight;
    }

    int dialogLeft = 100;
    int dialogTop = 100;
    int dialogWidth = 990;
    int dialogHeight = 500;
    std::string lastFontUsed;

private:
    VividPrefs* prefs() const;

    VividSceneManager* scenes_;
    std::vector<FontRecord> menuFonts_;
};
