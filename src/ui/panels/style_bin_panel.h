// VividStyleBinPanel: what the four swatch bins share (the Lighting Style,
// Light, Material and Object Style Swatches panels). A bin shows the entries
// of its style library as swatch tiles on a pane, with a delete button, a
// command menu, a divider line and a vertical scroll bar whose value is the
// first row in view. It lays the tiles out (one column with a name and a
// notes field beside each tile, or a grid), scrolls, routes the clicks of
// tiles and fields to the library's selection, renames and describes
// swatches, asks before deleting, and empties the bin. What differs from bin
// to bin is in its BinKind and in the kind classes' menu commands.
//
// StyleBinScroll and styleBin*: the layout arithmetic, apart from windows.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class qvEditField;
class qvFill;
class qvMenu;
class qvPictureButton;
class qvScrollbar;
class StyleLibrary;
class VividPane;
class VividSceneManager;
class VividStyle;
class VividSwatchControl;

// The scroll bar of a bin of rows at rowPitch pixels, visibleHeight pixels
// in view: range 0 .. maximum, the page step, and value kept inside.
struct StyleBinScroll {
    int maximum = 0;
    int page = 0;
    int value = 0;
};
StyleBinScroll styleBinScroll(int rows, int visibleHeight, int rowPitch, int value);
// Columns of a grid of tiles tileWidth wide on a pane paneWidth wide (at
// least 1), and the rows that count entries take (at least 1).
int styleBinColumns(int paneWidth, int tileWidth);
int styleBinRows(int count, int columns);

// The delete question of every bin.
extern const char* const kDeleteSwatchesQuestion;

class VividStyleBinPanel : public qvPanelChild {
public:
    // Command ids of the controls.
    static constexpr int kMenuId = 1;
    static constexpr int kScrollBarId = 2;
    // The pane's top edge; the divider lies above it at 24.
    static constexpr int kPaneTop = 25;

    struct MenuItem {
        int uiText;  // -1: a separator
        int id;
    };
    struct BinKind {
        const char* windowName;
        int tileKind;
        int tileWidth;
        int tileHeight;  // also the row pitch of the scroll bar
        int tileIdBase;
        int nameIdBase;  // 0: no fields
        int notesIdBase;
        int menuInset;  // the menu's left edge lies this far from the right
        int deleteButtonId;
        int deleteCommand;
        int paneCommandId;
        int paneKind;  // 0: the pane takes no drops
        bool skipWhenHidden;
        const char* nameText;
        const char* secondText;
        int menuLabel;
        std::vector<MenuItem> menu;
        const char* menuToolTip;
    };

    ~VividStyleBinPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onMouseWheel(float dx, float dy) override;
    bool onKeyDown(qvEvent& event) override;
    void updateFromDocument(int kind) override;
    void updateControls(int code) override;
    void resetUIState(qvUIState*) override {}
    void storeUIState(qvUIState* record) override;
    void applyUIState(qvUIState* record) override;

    // Places the controls and tiles; rebuild first makes every tile and
    // field again. redraw marks the panel for redrawing.
    virtual void layoutBin(bool redraw, bool rebuild);
    // Marks every tile for redrawing.
    void redrawSwatches();
    // Runs one command of the menu (the event's value).
    virtual void handleMenuCommand(qvEvent& event) = 0;

    // The library the bin shows, or null without its manager.
    virtual StyleLibrary* library() const = 0;

    // The tiles in use, one for each entry shown.
    int tileCount() const { return shownTiles_; }
    VividSwatchControl* tile(int k) const { return tiles_[k].get(); }
    qvEditField* nameField(int k) const;
    qvEditField* notesField(int k) const;
    qvScrollbar* scrollBar() const { return scrollBar_.get(); }
    qvMenu* menu() const { return menu_.get(); }
    qvPictureButton* deleteButton() const { return deleteButton_.get(); }
    VividPane* pane() const { return pane_.get(); }
    // Pixels from the pane's top to the panel's bottom.
    int visibleHeight() const { return visibleHeight_; }
    // Moves the scroll bar by rows and lays out.
    void scrollRows(int rows);

protected:
    explicit VividStyleBinPanel(const qvRect& rect, qvWindow* parent, BinKind kind);
    // Makes the controls; the kind class calls it from its constructor.
    void build();

    // Whether the bin shows a tile for the entry.
    virtual bool showsEntry(const VividStyle*) const { return true; }
    // With fields, whether they are in view beside the tiles (one column).
    virtual bool showsNames() const { return kind_.nameIdBase != 0; }
    // The index writer of the bin's kind (Part of the scene manager).
    virtual void writeIndex(const VividStyle* style, bool indexOnly) = 0;
    // Renames the swatch file of the bin's kind.
    virtual void renameSwatchFile(const char* oldName, const char* newName) = 0;
    // Stores the description of a style of the bin's kind.
    virtual void setDescription(VividStyle*, const char*) {}
    virtual const char* descriptionOf(const VividStyle*) const { return ""; }
    // After a tile, name or notes event has changed the selection.
    virtual void afterSelection() { redrawSwatches(); }
    // After every event.
    virtual void afterEvent() {}
    // A command from the pane (material and object-style bins).
    virtual void paneCommand(int) {}
    virtual void afterMenuCommand() {}
    // The number of columns the last layout used.
    virtual void columnsLaidOut(int) {}

    void saveIndex() { writeIndex(nullptr, true); }
    void saveSwatch(const VividStyle* style) { writeIndex(style, false); }
    // The question of every delete; true for "Yes".
    bool askToDelete();
    // Clears every highlight of the library, last first, and lays out.
    void clearSelection();
    // Takes the highlighted shown entries out and puts them back behind the
    // last placed one; entries outside the bin get a free cell instead.
    // Then lays out and saves every swatch and the index.
    void placeSelectedSwatches();
    // Deletes every tile and field, those in use and those kept.
    void deleteTiles();
    // Clear Bin with Alt: empties the other bins as asked. Light, material
    // and object-style swatches go with their files; lighting styles only
    // leave the library in memory.
    void clearOtherBins(bool lights, bool lightingStyles, bool materials, bool objectStyles);
    // Saves the copies of the highlighted entries, then lays out.
    void duplicateSelection();

    const BinKind kind_;

private:
    void scrollEvent(const qvEvent& event);
    // A tile, name or notes event of tile k.
    void tileEvent(int k, int role, const qvEvent& event);
    void renameFrom(VividStyle* style, qvEditField& field);
    void describeFrom(VividStyle* style, qvEditField& field);
    // What tile k was before a layout places it: just made, kept hidden
    // from an earlier layout, or in use.
    enum class TileUse { Made, Vacant, Shown };
    void placeTile(int k, VividStyle* entry, int row, int column, int scroll, TileUse use);
    // Hides tile k and its fields and takes its style away.
    void vacateTile(int k);
    // Whether tile k lies out of the pane's sight both where it is and at
    // next, in the form the bin shows.
    bool staysOutOfSight(int k, const qvRect& next);

    std::unique_ptr<qvPictureButton> deleteButton_;
    std::unique_ptr<qvMenu> menu_;
    std::unique_ptr<qvFill> divider_;
    std::unique_ptr<qvScrollbar> scrollBar_;
    int visibleHeight_ = 0;
    std::unique_ptr<VividPane> pane_;
    std::vector<std::unique_ptr<VividSwatchControl>> tiles_;
    std::vector<std::unique_ptr<qvEditField>> nameFields_;
    std::vector<std::unique_ptr<qvEditField>> notesFields_;
    // The first tiles in use; those after them are kept hidden.
    int shownTiles_ = 0;
};

// The saved state of a bin: its scroll position ("BinScrollPos"), 0 when
// new. The bins' records derive from it.
class VividBinPanelUIState : public qvUIState {
public:
    int writeCommands(CommandIO& io) override;
    // The first row of the bin in view.
    int binScrollPos = 0;

    static const KeywordTable& binKeywords();
    int readBinScrollPos(CommandIO& io);
};

// The scene manager whose index writers the bins call, or null.
VividSceneManager* styleBinScenes();
