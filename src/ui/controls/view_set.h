// View sets: named lists of scene members, each with the state bits (shown,
// hidden, soloed, locked) that the Object List stores and recalls.
//
// VividViewSet names its members through handles of the current scene's name
// table, so a renamed member stays in the set; VividViewSetFlat holds plain
// names, so that it can live in saved interface state apart from any scene.
// Both write and read the same keyword lines inside their block:
//   Name "<name>"
//   SetItem "<member name>" <value>     (one per item, in order)
// The caller writes the block's begin and end lines.
#pragma once

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/grow_string.h"
#include "core/name_table.h"

class VividViewSetFlat;

class VividViewSet : public CommandEnabler {
public:
    VividViewSet();
    ~VividViewSet() override;
    VividViewSet(const VividViewSet&) = delete;
    VividViewSet& operator=(const VividViewSet&) = delete;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "VividViewSet"; }
    static const KeywordTable& keywords();

    int itemCount() const { return items.count; }
    // The handle of item i, or null for a bad index.
    const NameHandle* itemAt(int i) const;
    // The value of item i, or 0 for a bad index.
    int valueAt(int i) const;
    void addItem(const NameHandle& handle, int value);
    void setName(const char* text);
    const char* getName() const { return name.cString(); }
    void clear();
    void assign(const VividViewSet& other);
    // Takes the flat set's name and values, and a handle of the current
    // scene's name table for each of its names (interned when missing).
    void assignFromFlat(const VividViewSetFlat& flat);

private:
    int readName(CommandIO& io);
    int readSetItem(CommandIO& io);

    GrowString name;
    GrowArray<NameHandle> items{0, 10};
    GrowArray<int> values{0, 10};
};

class VividViewSetFlat : public CommandEnabler {
public:
    VividViewSetFlat() = default;
    VividViewSetFlat(const VividViewSetFlat&) = delete;
    VividViewSetFlat& operator=(const VividViewSetFlat&) = delete;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "VividViewSetFlat"; }
    static const KeywordTable& keywords();

    int itemCount() const { return names.count; }
    // The name of item i, or null for a bad index.
    const char* nameAt(int i) const;
    // The value of item i, or 0 for a bad index.
    int valueAt(int i) const;
    void addItem(const char* memberName, int value);
    void setName(const char* text) { name = text ? text : ""; }
    const char* getName() const { return name.cString(); }
    void clear();
    void assign(const VividViewSetFlat& other);
    // Takes the set's name and values, and each item's current member name
    // ("" for an empty handle).
    void assignFromSet(const VividViewSet& set);

private:
    int readName(CommandIO& io);
    int readSetItem(CommandIO& io);

    GrowString name;
    GrowArray<GrowString> names{0, 10};
    GrowArray<int> values{0, 10};
};
