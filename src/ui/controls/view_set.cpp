/*
 * Writes and reads view sets as keyword lines, and copies between the handle-based VividViewSet
 * and the name-based VividViewSetFlat. Both classes share writeSetLines for output and readItem
 * for the two tokens of a SetItem line. Their keyword tables send Name and SetItem to member
 * readers, and each SetItem appends one item, so items come back in the order they were written.
 * Conversions go through the current scene's name table: assignFromFlat builds a handle in it for
 * each plain name, and assignFromSet copies out each handle's present name. Each addItem appends
 * to both arrays, so index i always pairs a name with its value.
 */
#include "ui/controls/view_set.h"

#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"

namespace {

// Names and member names are single tokens of up to 255 characters.
constexpr int kNameTokenSize = 256;

// The table that names live in: the current scene's, or none.
NameTable* currentNameTable() {
    // With no current scene this gives null, and the callers pass that null on to NameHandle
    // unchanged.
    SceneX* scene = currentScene();
    return scene ? &scene->nameTable() : nullptr;
}

// Writes the Name line, then one SetItem line per item, reading names through nameOf so both
// classes share one format. Returns 0, or -1 at the first failed write; lines written before it
// stay written. Example: set "Front" with items "Box" 3 and "Cone" 0 gives Name "Front", SetItem
// "Box" 3, SetItem "Cone" 0.
int writeSetLines(CommandIO& io, const char* setName, int count,
                  const char* (*nameOf)(const void*, int), const void* set,
                  const GrowArray<int>& values) {
    // Names are quoted: a double quote inside one is escaped, so that the
    // block reads back whole.
    if (io.writeFormatted("Name \"%s\"\n", escapeQuotes(setName).c_str()) != 0) return -1;
    for (int i = 0; i < count; ++i) {
        if (io.writeFormatted("SetItem \"%s\" %d\n", escapeQuotes(nameOf(set, i)).c_str(),
                              values[i]) != 0) {
            return -1;
        }
    }
    return 0;
}

// Reads "SetItem"'s member name and value; 0 or -1.
int readItem(CommandIO& io, char* memberName, int& value) {
    // The buffer is the name size limit. A failure on either token is reported as -1, whatever
    // code the reader returned.
    if (io.readToken(memberName, kNameTokenSize) != 0) return -1;
    return io.readSwitch(&value) == 0 ? 0 : -1;
}

}  // namespace

// --- VividViewSet ------------------------------------------------------------

VividViewSet::VividViewSet() = default;

// Goes through clear so the handles let go of their names before the arrays are destroyed.
VividViewSet::~VividViewSet() {
    clear();
}

// Built once, on the first call, and shared by every VividViewSet.
const KeywordTable& VividViewSet::keywords() {
    static const KeywordTable table({
        {"Name", keywordHandler<VividViewSet, &VividViewSet::readName>},
        {"SetItem", keywordHandler<VividViewSet, &VividViewSet::readSetItem>},
        {"end", endBlockHandler},
    });
    return table;
}

int VividViewSet::writeCommands(CommandIO& io) {
    // Each handle writes the name its member has now.
    auto nameOf = [](const void* set, int i) {
        // Reads the handle's name as it is now, so a member renamed after joining is written under
        // its new name.
        return static_cast<const VividViewSet*>(set)->items[i].name();
    };
    return writeSetLines(io, name.cString(), items.count, nameOf, this, values);
}

const NameHandle* VividViewSet::itemAt(int i) const {
    // Any index outside the list, negative ones included, gives null instead of reading the array.
    return i >= 0 && i < items.count ? &items[i] : nullptr;
}

int VividViewSet::valueAt(int i) const {
    return i >= 0 && i < values.count ? values[i] : 0;
}

// Appends to both arrays together, which keeps items[i] paired with values[i].
void VividViewSet::addItem(const NameHandle& handle, int value) {
    items.append(handle);
    values.append(value);
}

void VividViewSet::setName(const char* text) {
    // Null is stored as the empty name.
    name = text ? text : "";
}

void VividViewSet::clear() {
    name = "";
    // The slots past the count stay alive: let go of their names now.
    for (NameHandle& handle : items) handle.reset();
    // Zeroing both counts empties the lists; the next addItem writes at index 0.
    items.count = 0;
    values.count = 0;
}

void VividViewSet::assign(const VividViewSet& other) {
    // Self-assignment returns early, because clear would otherwise empty the source before it is
    // copied.
    if (&other == this) return;
    clear();
    name = other.name;
    // Items are re-added through addItem, keeping the two arrays in step; valueAt gives 0 wherever
    // other's values run short.
    for (int i = 0; i < other.items.count; ++i) addItem(other.items[i], other.valueAt(i));
}

void VividViewSet::assignFromFlat(const VividViewSetFlat& flat) {
    clear();
    name = flat.getName();
    // Looked up once for all items, so every new handle belongs to the current scene's table, or
    // to none.
    NameTable* table = currentNameTable();
    for (int i = 0; i < flat.itemCount(); ++i) {
        addItem(NameHandle(table, flat.nameAt(i)), flat.valueAt(i));
    }
}

int VividViewSet::readName(CommandIO& io) {
    char text[kNameTokenSize];
    if (io.readToken(text, sizeof text) != 0) return -1;
    // A failed read returns before this, leaving the old name in place.
    name = text;
    return 0;
}

int VividViewSet::readSetItem(CommandIO& io) {
    char memberName[kNameTokenSize];
    int value = 0;
    // A bad line ends with -1 and adds nothing; items read before it stay in the set.
    if (readItem(io, memberName, value) != 0) return -1;
    // A name the scene lacks becomes a new entry without a member.
    addItem(NameHandle(currentNameTable(), memberName), value);
    return 0;
}

// --- VividViewSetFlat --------------------------------------------------------

const KeywordTable& VividViewSetFlat::keywords() {
    // The keywords match VividViewSet's, so either class can read a block the other wrote.
    static const KeywordTable table({
        {"Name", keywordHandler<VividViewSetFlat, &VividViewSetFlat::readName>},
        {"SetItem", keywordHandler<VividViewSetFlat, &VividViewSetFlat::readSetItem>},
        {"end", endBlockHandler},
    });
    return table;
}

int VividViewSetFlat::writeCommands(CommandIO& io) {
    auto nameOf = [](const void* set, int i) {
        // Writes the stored plain name; no scene is consulted.
        return static_cast<const VividViewSetFlat*>(set)->names[i].cString();
    };
    return writeSetLines(io, name.cString(), names.count, nameOf, this, values);
}

const char* VividViewSetFlat::nameAt(int i) const {
    return i >= 0 && i < names.count ? names[i].cString() : nullptr;
}

int VividViewSetFlat::valueAt(int i) const {
    return i >= 0 && i < values.count ? values[i] : 0;
}

void VividViewSetFlat::addItem(const char* memberName, int value) {
    // Null is stored as an empty name, so names and values keep the same length.
    names.append(GrowString(memberName ? memberName : ""));
    values.append(value);
}

void VividViewSetFlat::clear() {
    name = "";
    names.count = 0;
    values.count = 0;
}

void VividViewSetFlat::assign(const VividViewSetFlat& other) {
    // Self-assignment returns early, because clear would empty the source before copying.
    if (&other == this) return;
    clear();
    name = other.name;
    for (int i = 0; i < other.names.count; ++i) addItem(other.nameAt(i), other.valueAt(i));
}

void VividViewSetFlat::assignFromSet(const VividViewSet& set) {
    clear();
    name = set.getName();
    // itemAt cannot return null here, since i stays below itemCount; name() gives each member's
    // present name.
    for (int i = 0; i < set.itemCount(); ++i) addItem(set.itemAt(i)->name(), set.valueAt(i));
}

int VividViewSetFlat::readName(CommandIO& io) {
    char text[kNameTokenSize];
    if (io.readToken(text, sizeof text) != 0) return -1;
    name = text;
    return 0;
}

int VividViewSetFlat::readSetItem(CommandIO& io) {
    char memberName[kNameTokenSize];
    int value = 0;
    if (readItem(io, memberName, value) != 0) return -1;
    // Stored exactly as read, without consulting any scene.
    addItem(memberName, value);
    return 0;
}
