// A swatch: one entry of a style library. It holds, by name, the library item
// it stands for (a member of the library's scene), the item's thumbnail, the
// swatch's cell in its bin and its highlight state. The kinds (materials,
// object styles, lights, lighting styles) derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/command_enabler.h"
#include "core/name_table.h"
#include "materials/thumbnail.h"

class SceneMember;
class SceneX;

class VividStyle;

// Windows that show a record without owning it (the swatch tiles) hear of its
// end: the hook runs first in every record's destructor, so that they let go
// of it before it is freed. Null: none.
using StyleReleaseHook = void (*)(VividStyle* record);
void setStyleReleaseHook(StyleReleaseHook hook);

class VividStyle : public CommandEnabler {
public:
    explicit VividStyle(SceneX* owner) : owner_(owner) {}
    // Tells the release hook, then frees the thumbnail and lets go of the
    // item's name entry.
    ~VividStyle() override;

    // The thumbnail block, as bytes whatever the process-wide thumbnail
    // switch says; nothing without a thumbnail. 0.
    int writeCommands(CommandIO& io) override;
    // "BinPosition", "ThumbnailSize", "JPEGThumbnail" and
    // "JPEGBinaryThumbnail": the base of every kind's keyword table.
    static const KeywordTable& thumbnailKeywords();

    SceneX* owner() const { return owner_; }
    // The held item's name, "" without one.
    const char* name() const { return item_.name(); }
    NameHandle& nameHandle() { return item_; }
    const NameHandle& nameHandle() const { return item_; }
    // Points at other's item; a non-null owner replaces the owner.
    void setItem(const NameHandle& other, SceneX* owner = nullptr);
    // The held member, or null.
    SceneMember* member() const;
    // Gives the held member a new name, cleaned for use as a file name:
    // false when the owner scene has a member of that name already or the
    // swatch holds no member; else one undo step of the name change is
    // recorded in the owner scene and the member renamed.
    virtual bool rename(const char* newName);

    int highlight() const { return highlight_; }
    void setHighlightFirst() { highlight_ = 1; }
    void setHighlightSecond() { highlight_ = 2; }
    void clearHighlight() { highlight_ = 0; }

    int binRow() const { return binRow_; }
    int binColumn() const { return binColumn_; }
    bool isPlaced() const { return binRow_ >= 0 && binColumn_ >= 0; }
    // Stores the cell (as 16-bit values); a placed item is always written
    // with the library scene, an unplaced one only when something else asks.
    void setBinPosition(int row, int column);

    // A new picture of exactly width x height with the item rendered into it,
    // stored as the thumbnail (stale flag cleared); without an item the
    // thumbnail as it is.
    virtual Thumbnail* renderThumbnail(int width, int height) = 0;
    // The thumbnail at width x height, rendered when missing, stale or of
    // another size; -1 for either side returns it unchanged. rendered (when
    // given) tells whether a placed swatch beyond row and column 0 rendered.
    Thumbnail* thumbnail(int width, int height, bool* rendered = nullptr);
    // Renders a stale thumbnail again at its present size.
    void refreshThumbnail();
    // Takes the picture; a null one makes the thumbnail stale. Returns the
    // stale flag.
    bool setThumbnail(std::unique_ptr<Thumbnail> picture);
    void setThumbnailStale(bool stale) { thumbnailStale_ = stale; }
    bool thumbnailStale() const { return thumbnailStale_; }

    // True when the item lacks some of its texture maps.
    virtual bool hasDependencies() const { return false; }
    // Empties list and fills it with what the held item depends on.
    virtual void collectDependencies(std::vector<SceneMember*>& list) const { list.clear(); }

    // Set while the swatch belongs to a library that it joined when its
    // "Name" line was read; a "BinPosition" line then gives it its cell.
    bool joinedLibrary() const { return joinedLibrary_; }
    void setJoinedLibrary(bool on) { joinedLibrary_ = on; }

protected:
    std::unique_ptr<Thumbnail> thumbnail_;
    bool thumbnailStale_ = true;

private:
    int readBinPosition(CommandIO& io);
    int readThumbnailSize(CommandIO& io);
    int readThumbnailData(CommandIO& io, bool binary);
    int readHexThumbnail(CommandIO& io) { return readThumbnailData(io, false); }
    int readBinaryThumbnail(CommandIO& io) { return readThumbnailData(io, true); }

    SceneX* owner_;
    NameHandle item_;
    std::int16_t binRow_ = -2;
    std::int16_t binColumn_ = -2;
    int highlight_ = 0;
    bool joinedLibrary_ = false;
};
