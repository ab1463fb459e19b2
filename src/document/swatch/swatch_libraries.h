// The four swatch libraries as the scene manager loads, writes and merges
// them: materials, object styles, lights and lighting styles, each a
// StyleLibrary of its manager, kept on disk as a kind folder of swatch files
// with an index file that fixes the bin's order.
//
// The scene manager works on each kind through a SwatchLibraryKind, which
// the swatch managers provide: the library, its scene, the kind's record
// class and its swatch file reader and index writer (swatch_files.h). The order of loading, the
// rules for name clashes, the counting of new swatches and the report are
// the scene manager's (scene_manager.h).
#pragma once

#include <memory>

#include "document/swatch/swatch_files.h"

class CommandEnabler;
class SceneMember;
class SceneX;
class StyleLibrary;
class VividStyle;

// The report line's label of a kind ("Materials", "Object Styles",
// "Lighting", "Lighting Styles"), as in "- Materials (2)".
const char* swatchReportLabel(SwatchKind kind);

class SwatchLibraryKind {
public:
    virtual ~SwatchLibraryKind() = default;

    virtual StyleLibrary& library() = 0;
    // Empties the library for a reload (no files are deleted).
    virtual void emptyLibrary() = 0;
    // Where the kind's items live: the current or the light-bin scene.
    virtual SceneX* libraryScene() = 0;
    // A new empty record on scene, for reading a swatch file into.
    virtual std::unique_ptr<VividStyle> newRecord(SceneX* scene) = 0;
    // Reads the swatch file at path into record (its scene block into the
    // record's scene). 0, or the failing command's result.
    virtual int readSwatchFile(const char* path, VividStyle& record) = 0;
    // Whether a read record brought an item named name; item gets the
    // scene's member of the kind of that name (null for lighting styles,
    // whose record holds its scene of lights itself). anyItem: whether the
    // record brought any item at all.
    virtual bool itemNamed(SceneX& scene, VividStyle& record, const char* name,
                           SceneMember** item) = 0;
    virtual bool anyItem(SceneX& scene, VividStyle& record) = 0;
    // A new record of the library scene made from source under name; its
    // item copied with copyMemberInto mode (1 takes a member of that name,
    // 2 always copies) and its thumbnail taken over.
    virtual std::unique_ptr<VividStyle> copyRecord(SceneX* libraryScene, VividStyle& source,
                                                   const char* name, int copyMode) = 0;
    // Puts record at the front of the library (replacing one of its name)
    // and places every record on the grid again.
    virtual void insertAtFront(std::unique_ptr<VividStyle> record) = 0;
    // Writes the kind's index file, and unless indexOnly the swatch files
    // of every placed record (of single alone when given). 0 or -1.
    virtual int writeIndex(const VividStyle* single, bool indexOnly) = 0;
    // Refreshes the kind's panel after a load.
    virtual void refreshPanel() {}
    // A new record on scene for a swatch block of a project: the stream's
    // target, held until its "Name" line joins it to the library. Null when
    // the kind reads no such blocks (the block is skipped).
    virtual CommandEnabler* beginProjectRecord(SceneX* /*scene*/) { return nullptr; }
    // Deletes the records of project blocks that joined no library.
    virtual void endProjectRecords() {}
};

// The kinds the application's managers provide (not owned); null when a
// kind has no library, which then loads and writes nothing.
void setSwatchLibraryKind(SwatchKind kind, SwatchLibraryKind* library);
SwatchLibraryKind* swatchLibraryKind(SwatchKind kind);
// Ends the swatch blocks of a project read: every kind deletes the records
// that joined no library.
void endProjectSwatchRecords();

// The number of swatch kinds.
constexpr int kSwatchKindCount = 4;
