/*
 * Collects installed fonts from the UI hooks' face list and registry values, and names each one by
 * label, family, face, weight and italic. collectSystemFonts fills the shared installed list.
 * buildFontMenu labels, sorts and groups that list through familyCount, then copies it with the
 * favourites into menuFonts_ and an optional menu sink. Style Index fields, favourites and menu
 * ids are positions in these lists, so a rebuild can change what they point at. The look-ups match
 * exact full names and rewrite the Index of text styles.
 */
#include "document/text_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/busy_cursor.h"
#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/model/scene_x.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "text/text_char.h"

namespace {

// The longest registry name or data the collection reads.
constexpr size_t kRegistryTextLimit = 255;
// The busy cursor turns once per this many records while grouping.
constexpr int kCursorStep = 25;

// Suffixes are tried in this order, and only the first one that ends the name is removed, together
// with one space or hyphen before it. "Arial Regular" gives "Arial" and "TimesRoman" gives
// "Times", while a name equal to a suffix stays whole.
const char* const kLabelSuffixes[] = {"Plain", "Regular", "Standard", "Roman"};

struct WeightWord {
    const char* word;
    int weight;  // 0: the weight stays
};
// Each word is compared case-sensitively with a face name's trailing words; weight 0 marks words
// that leave the weight as already set.
const WeightWord kWeightWords[] = {
    {"Plain", 0},    {"Standard", 0},     {"Roman", 0},        {"Regular", 400},
    {"Thin", 100},   {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300},
    {"Medium", 500}, {"SemiBold", 600},   {"DemiBold", 600},   {"Demibold", 600},
    {"Bold", 700},   {"ExtraBold", 800},  {"UltraBold", 800},  {"Heavy", 900},
    {"Black", 900},
};

// Suffixes are checked in this order against a label's last word, case-sensitively. The first
// suffix the word ends with wins, so "ExtraBold" matches "Bold" before "Extra" is reached.
const char* const kFamilySuffixes[] = {
    "Bold",        "Book",    "Black",     "Plain",     "Regular",   "Condensed", "Light",
    "Compressed",  "Ultra",   "Medium",    "Italic",    "Caps",      "Small",     "Roman",
    "Demi",        "A",       "Allegro",   "Alt",       "Alternate", "Andante",   "Antique",
    "BT",          "BE",      "Bd",        "Bdlt",      "Bld",       "CE",        "Cn",
    "Cnd",         "Cond",    "Corsiva",   "DV",        "Dfr",       "Elite",     "Exp",
    "Expert",      "Ext",     "Extra",     "Extended",  "Face",      "Gothic",    "Grande",
    "Handwriting", "Heavy",   "Heavyface", "Hvy",       "Inline",    "Kursiv",    "MT",
    "Md",          "Mdm",     "Mono",      "Narrow",    "Neue",      "New",       "Oblique",
    "Oldstyle",    "Oldface", "Ornaments", "OsF",       "Out",       "Outline",   "Poster",
    "Recut",       "Round",   "Rounded",   "Roundhand", "SC",        "Script",    "Semi",
    "Semibold",    "Slanted", "Solid",     "Sorts",     "Square",    "Standard",  "Swash",
    "Thick",       "Titling", "Volante",   "Wide",
};
static_assert(sizeof kFamilySuffixes / sizeof kFamilySuffixes[0] == 81,
              "the family suffix list has 81 words");

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Compares only the first length characters, ignoring case. Returns false when either text is
// shorter than length, and true for length 0.
bool startsWithNoCase(const std::string& text, const std::string& start, size_t length) {
    if (text.size() < length || start.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && startsWithNoCase(a, b, a.size());
}

// The position of the separator before a label's last word: the last space
// or hyphen with a character before and after it; npos when none.
size_t lastWordSeparator(const std::string& name) {
    // Scans from the second-to-last character down to index 1, so a separator at the very start or
    // end is not counted. "Arial Black" gives 5; "-Bold", "Bold-" and names under two characters
    // give npos.
    for (size_t p = name.size() >= 2 ? name.size() - 2 : 0; p >= 1 && p < name.size(); --p)
        if (name[p] == ' ' || name[p] == '-') return p;
    return std::string::npos;
}

// Matches exactly fifteen characters: "Copperplate", two digits and two letters, such as
// "Copperplate31ab".
bool isCopperplateDigits(const std::string& name) {
    return name.size() == 15 && name.compare(0, 11, "Copperplate") == 0 &&
           std::isdigit(static_cast<unsigned char>(name[11])) &&
           std::isdigit(static_cast<unsigned char>(name[12])) &&
           std::isalpha(static_cast<unsigned char>(name[13])) &&
           std::isalpha(static_cast<unsigned char>(name[14]));
}

std::string cut(const std::string& text, size_t limit) {
    return text.size() > limit ? text.substr(0, limit) : text;
}

}  // namespace

const KeywordTable& VividTextManager::commandTable() const {
    static const KeywordTable table({});
    return table;
}

std::vector<std::unique_ptr<FontRecord>>& VividTextManager::systemFonts() {
    static std::vector<std::unique_ptr<FontRecord>> fonts;
    return fonts;
}

VividPrefs* VividTextManager::prefs() const {
    return scenes_ != nullptr ? scenes_->prefs() : nullptr;
}

// --- Naming rules ---

std::string VividTextManager::fontLabel(const std::string& fullName) {
    for (const char* word : kLabelSuffixes) {
        const std::string suffix = word;
        if (fullName.size() <= suffix.size() || !endsWith(fullName, suffix)) continue;
        size_t end = fullName.size() - suffix.size();
        if (end > 0 && (fullName[end - 1] == ' ' || fullName[end - 1] == '-')) --end;
        return fullName.substr(0, end);
    }
    return fullName;
}

// Cuts trailing words while the last word ends with a family suffix. A whole-word match removes
// the word and its separator; a partial match removes only the suffix letters. "Arial Bold Italic"
// loses "Italic", then "Bold", and gives "Arial". When the last cut was partial, the result falls
// back to the label cut to the length the name had just before its latest whole-word cut. So "Gill
// SansBold" is cut to "Gill Sans", stops at "Sans", and is restored to "Gill SansBold".
std::string VividTextManager::fontFamilyName(const std::string& label) {
    std::string name = label;
    size_t beforeWholeCut = label.size();
    bool lastCutInside = false;
    for (;;) {
        const size_t sep = lastWordSeparator(name);
        if (sep == std::string::npos) break;
        const std::string word = name.substr(sep + 1);
        bool cutOne = false;
        for (const char* suffix : kFamilySuffixes) {
            if (!endsWith(word, suffix)) continue;
            if (word == suffix) {
                beforeWholeCut = name.size();
                name.resize(sep);
                lastCutInside = false;
            } else {
                name.resize(name.size() - std::strlen(suffix));
                lastCutInside = true;
            }
            cutOne = true;
            break;
        }
        if (!cutOne) break;
    }
    if (lastCutInside) name = label.substr(0, std::min(beforeWholeCut, label.size()));
    if (isCopperplateDigits(name)) name = "Copperplate";
    return name;
}

std::string VividTextManager::fontStyleName(const std::string& label, const std::string& family) {
    // Expects label to begin with family. Equal lengths give "Plain" and a shorter label gives an
    // empty name. Otherwise the result is the rest with one leading space or hyphen dropped:
    // "Arial Bold" under "Arial" gives "Bold".
    if (label.size() == family.size()) return "Plain";
    std::string rest = label.size() > family.size() ? label.substr(family.size()) : std::string();
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '-')) rest.erase(0, 1);
    return rest;
}

void VividTextManager::matchFontFamily(FontRecord& record,
                                       const std::vector<FontFamilyRecord>& families) {
    // Picks the family whose name starts the full name, ignoring case. An exact-length match wins
    // at once; otherwise the longest prefix wins. Failing that, families ending in " Regular" are
    // tried on their name without that word. With no match, the face name is the full name at
    // weight 400, not italic.
    const std::string& full = record.fullName;
    const FontFamilyRecord* match = nullptr;
    for (const FontFamilyRecord& f : families) {
        if (f.length > static_cast<int>(full.size()) || !startsWithNoCase(full, f.name, f.length))
            continue;
        if (f.length == static_cast<int>(full.size())) {
            match = &f;
            break;
        }
        if (match == nullptr || f.length > match->length) match = &f;
    }
    if (match == nullptr) {
        for (const FontFamilyRecord& f : families)
            if (f.endsWithRegular && startsWithNoCase(full, f.name, f.matchLength)) {
                match = &f;
                break;
            }
    }
    record.weight = 400;
    record.italic = false;
    if (match == nullptr) {
        record.faceName = full;
        return;
    }
    record.faceName = match->name;
    if (equalsNoCase(full, match->name)) return;
    // Only the trailing run of words decides the style. Read backwards, one "Italic" sets italic
    // and weight words set the weight, until any other word stops the scan. "Arial Bold Italic"
    // under "Arial" splits " Bold Italic" into "", "Bold" and "Italic", giving weight 700 and
    // italic.
    std::string rest =
        match->matchLength < static_cast<int>(full.size()) ? full.substr(match->matchLength) : "";
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t space = rest.find(' ', start);
        words.push_back(
            rest.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    bool italicSeen = false;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        if (!italicSeen && *it == "Italic") {
            italicSeen = true;
            record.italic = true;
            continue;
        }
        const WeightWord* found = nullptr;
        for (const WeightWord& w : kWeightWords)
            if (*it == w.word) found = &w;
        if (found == nullptr) break;
        if (found->weight != 0) record.weight = found->weight;
    }
}

// Expects the list sorted by label. A family starts at a record, with that record's fontFamilyName
// as its prefix. Later records whose label begins with the prefix and that share the first
// record's kind raise its familyCount, which buildFontMenu reads as the number of records after it
// in the block. A record of another kind under the prefix starts a new family, unless the previous
// family's prefix begins with this prefix. In that case it is moved just before the current
// family's first record and counted to the previous family.
void VividTextManager::groupFontFamilies(std::vector<std::unique_ptr<FontRecord>>& list,
                                         BusyCursor* busy) {
    struct Family {
        FontRecord* first = nullptr;
        int position = -1;
        std::string prefix;
    };
    Family current, previous;
    auto start = [&](int i) {
        current.first = list[i].get();
        current.position = i;
        current.prefix = fontFamilyName(list[i]->label);
    };
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        if (busy != nullptr && i > 0 && i % kCursorStep == 0) busy->step();
        FontRecord& record = *list[i];
        if (i == 0) {
            start(i);
            continue;
        }
        const std::string& prefix = current.prefix;
        const bool underPrefix =
            !prefix.empty() && record.label.compare(0, prefix.size(), prefix) == 0;
        if (!underPrefix) {
            previous = current;
            start(i);
        } else if (record.kind == current.first->kind) {
            ++current.first->familyCount;
        } else if (previous.prefix.compare(0, prefix.size(), prefix) != 0) {
            previous = current;
            start(i);
        } else {
            std::unique_ptr<FontRecord> moved = std::move(list[i]);
            // The erase and insert shift the records between the two places one step right, so the
            // next index is still the next unvisited record.
            list.erase(list.begin() + i);
            list.insert(list.begin() + current.position, std::move(moved));
            ++current.position;
            ++previous.first->familyCount;
        }
    }
}

// --- Collecting ---

void VividTextManager::collectSystemFonts() {
    UiHooks& hooks = uiHooks();
    FontSources sources = hooks.fontSources();
    std::vector<FontFamilyRecord> families;
    for (const auto& [name, type] : sources.faces) {
        // Only faces of type 4 are kept; empty names, names beginning with '@' and names already
        // listed are skipped.
        if (type != 4 || name.empty() || name[0] == '@') continue;
        bool known = false;
        for (const FontFamilyRecord& f : families) known = known || f.name == name;
        if (known) continue;
        FontFamilyRecord f;
        f.name = name;
        f.length = static_cast<int>(name.size());
        // A family name longer than 10 characters that ends in " Regular" (any case) matches on
        // its name without that word: "Foo Sans Regular" has length 16 and matchLength 8.
        f.endsWithRegular =
            name.size() > 10 && equalsNoCase(name.substr(name.size() - 8), " Regular");
        f.matchLength = f.endsWithRegular ? f.length - 8 : f.length;
        families.push_back(f);
    }
    const std::string& root = sources.systemRoot;
    // The family list is built even when the registry did not open; the font list is then left as
    // it was.
    if (!sources.registryOpened) return;
    auto& list = systemFonts();
    for (const auto& [valueName, valueData] : sources.registryValues) {
        const std::string name = cut(valueName, kRegistryTextLimit);
        const std::string data = cut(valueData, kRegistryTextLimit);
        static const char* const kMarkers[] = {"(TrueType)", "(True Type)", "(OpenType)",
                                               "(Open Type)"};
        size_t at = std::string::npos;
        int marker = -1;
        // The first marker found wins, in this order. The last two markers mean OpenType, as does
        // data longer than four characters ending in ".otf".
        for (int m = 0; m < 4 && at == std::string::npos; ++m) {
            at = name.find(kMarkers[m]);
            if (at != std::string::npos) marker = m;
        }
        if (at == std::string::npos) continue;
        const bool openType = marker >= 2 || (data.size() > 4 && endsWith(data, ".otf"));
        std::string installed = name.substr(0, at);
        while (!installed.empty() && installed.back() == ' ') installed.pop_back();

        // Data with ':' as its second character is taken as a full path. Otherwise the fonts
        // folder under the system root is tried, and the system32 folder is used when that file
        // does not open; the second path is not checked.
        const bool absolute = data.size() >= 2 && data[1] == ':';
        std::string path = absolute ? data : root + "\\fonts\\" + data;
        if (!hooks.windowsFileOpens(path.c_str()))
            path = absolute ? data : root + "\\system32\\" + data;
        const std::string filePath = hooks.posixPathOf(path.c_str());

        // A value naming several faces joined by " & " gives one record per face, all sharing the
        // same file.
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t amp; (amp = installed.find(" & ", from)) != std::string::npos; from = amp + 3)
            parts.push_back(installed.substr(from, amp - from));
        parts.push_back(installed.substr(from));
        for (const std::string& part : parts) {
            auto record = std::make_unique<FontRecord>();
            record->kind = openType ? 2 : 1;
            // ids are 1-based positions in the list at the time of adding; kind is 2 for OpenType
            // and 1 otherwise.
            record->id = static_cast<int>(list.size()) + 1;
            record->filePath = filePath;
            record->fullName = part;
            record->familyCount = 0;
            matchFontFamily(*record, families);
            list.push_back(std::move(record));
        }
    }
}

bool& VividTextManager::fontListRescanned() {
    static bool rescanned = false;
    return rescanned;
}

void VividTextManager::buildFontMenu(FontMenuSink* menu, bool rebuild) {
    BusyCursor busy;
    auto& list = systemFonts();
    if (rebuild) fontListRescanned() = true;
    // The list is collected only when it is empty or on a rebuild. An empty result clears
    // menuFonts_ and leaves the menu untouched.
    if (list.empty() || rebuild) {
        list.clear();
        collectSystemFonts();
        if (list.empty()) {
            menuFonts_.clear();
            return;
        }
        for (auto& record : list) {
            record->familyCount = 0;
            record->label = fontLabel(record->fullName);
            // An empty label, such as the one "-Regular" gives, becomes "[Unknown]" in both the
            // label and the full name.
            if (record->label.empty()) record->fullName = record->label = "[Unknown]";
        }
        // Byte order; records of equal labels keep their order.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a->label < b->label; });
        groupFontFamilies(list, &busy);
    }

    menuFonts_.clear();
    for (const auto& record : list) menuFonts_.push_back(*record);
    VividPrefs* p = prefs();
    // Favourites are inserted at the front from last to first, so they end up in favourite order,
    // followed by a "|" separator and then the installed list. A known favourite's Index is set to
    // its installed position and it shows as a single item under its DisplayName; an unknown one
    // shows "<unknown>".
    if (p != nullptr && p->fontFavoriteCount() > 0) {
        FontRecord separator;
        separator.label = "|";
        menuFonts_.insert(menuFonts_.begin(), separator);
        for (int f = p->fontFavoriteCount() - 1; f >= 0; --f) {
            TextAttr* favourite = p->fontFavorite(f);
            if (favourite == nullptr) continue;
            const int index = indexOfFont(favourite->Name.c_str());
            FontRecord entry;
            if (index >= 0) {
                favourite->Index = index;
                entry = *list[index];
                entry.familyCount = 0;
                entry.label = favourite->DisplayName;
            } else {
                entry.label = "<unknown>";
            }
            menuFonts_.insert(menuFonts_.begin(), entry);
        }
    }

    if (menu == nullptr) return;
    const int n = static_cast<int>(menuFonts_.size());
    // Menu ids are 1-based positions in menuFonts_. An entry with familyCount c opens a submenu
    // named by its family, holding it and the next c entries under their style names. For c = 2 at
    // i = 4 the ids are 5, 6 and 7, and the walk goes on at i = 7.
    for (int i = 0; i < n;) {
        FontRecord& entry = menuFonts_[i];
        const int c = entry.familyCount;
        if (c > 0) {
            const std::string family = fontFamilyName(entry.label);
            FontMenuSink* sub = menu->addSubmenu(family.c_str());
            for (int k = 0; k <= c && i + k < n; ++k) {
                FontRecord& member = menuFonts_[i + k];
                member.menuId = i + 1 + k;
                if (sub != nullptr)
                    sub->addItem(fontStyleName(member.label, family).c_str(), member.menuId);
            }
            i += c + 1;
            continue;
        }
        entry.menuId = i + 1;
        // Entries whose label begins with '|' become separators but still take an id.
        if (!entry.label.empty() && entry.label[0] == '|')
            menu->addSeparator();
        else
            menu->addItem(entry.label.c_str(), entry.menuId);
        ++i;
    }
}

// --- Look-ups ---

int VividTextManager::findSystemFont(const char* name, int& found) {
    // A name that is not found also returns 0, so found is the only way to tell a miss from the
    // first font.
    const int i = indexOfFont(name);
    found = i >= 0 ? 1 : 0;
    return i >= 0 ? i : 0;
}

int VividTextManager::indexOfFont(const char* name) {
    if (name == nullptr) return -1;
    const auto& list = systemFonts();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->fullName == name) return static_cast<int>(i);
    return -1;
}

int VividTextManager::lookUpBlockFonts(TextBlock& block, bool substitute,
                                       std::vector<std::string>& names) {
    names.clear();
    std::vector<std::string> missing;
    for (int i = 0; i < block.styleCount(); ++i) {
        TextAttr& style = *block.styleAt(i);
        int found = 0;
        style.Index = findSystemFont(style.Name.c_str(), found);
        if (found) continue;
        // Each missing name counts once. names keeps at most the first four, enough for
        // missingFontsMessage to tell whether more than three are missing.
        if (std::find(missing.begin(), missing.end(), style.Name) == missing.end()) {
            missing.push_back(style.Name);
            if (names.size() < 4) names.push_back(style.Name);
        }
        // Substitution swaps in a default TextAttr's name and looks that up; the missing count
        // still includes the original name.
        if (substitute) {
            style.Name = TextAttr().Name;
            style.Index = findSystemFont(style.Name.c_str(), found);
        }
    }
    return static_cast<int>(missing.size());
}

std::string VividTextManager::missingFontsMessage(int count,
                                                  const std::vector<std::string>& names) {
    std::string message = "\rUnable to find " + std::to_string(count) + " font" +
                          (count == 1 ? "" : "s") +
                          ". A substitute will be used.\rMissing fonts:\r";
    // At most three names are listed, and "..." follows when names holds four or more. A count of
    // 1 gives "font"; any other count gives "fonts".
    for (size_t i = 0; i < names.size() && i < 3; ++i) message += "  - " + names[i] + "\r";
    if (names.size() >= 4) message += "    ...";
    return message;
}

int VividTextManager::findMenuFont(const char* name, int& found) const {
    for (size_t i = 0; name != nullptr && i < menuFonts_.size(); ++i)
        if (menuFonts_[i].fullName == name) {
            found = 1;
            return static_cast<int>(i);
        }
    found = 0;
    return 0;
}

int VividTextManager::menuIndexOfFont(const char* name) const {
    // The found flag is dropped, so 0 stands both for the first entry and for no match.
    int found = 0;
    return findMenuFont(name, found);
}

void VividTextManager::resetCharacterFontIndexes() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    // Only styles used by at least one character get Index -1; unused styles, and text blocks that
    // are not TextBlocks, are left as they are.
    for (int b = 0; b < scene->textBlockCount(); ++b) {
        auto* block = dynamic_cast<TextBlock*>(scene->textBlockAt(b));
        if (block == nullptr) continue;
        for (int c = 0; c < block->charCount(); ++c) {
            if (TextAttr* style = block->styleAt(block->charAt(c)->attrIndex)) style->Index = -1;
        }
    }
}
