// VividFontPane: the font chooser on the left of the 3D Text dialog. The
// right-hand column lists the font families (the user's favourites first,
// then a "---" separator), the narrower left-hand column the styles of the
// family under the cursor or selection; with previews on each name is drawn
// in its own face. The pane reads the text manager's menu font list and the
// dialog's hidden font menu, and tells the dialog what was chosen through
// notifications (see FontPaneNotice).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/system_fonts.h"
#include "toolkit/control.h"

class qvMenu;
class VividSceneManager;
class qvScrollbar;

// The clock of the type-ahead (GetTickCount; tests put in their own).
extern uint32_t (*fontPaneClock)();

// What the pane tells its dialog: a favourite's index 0-999 when a
// favourite row was committed, or one of these.
enum FontPaneNotice {
    kFontPaneFontChosen = -1,
    kFontPaneResized = 1000,
    kFontPaneAccept = 1001,
    kFontPaneReturnFocus = 1002,
    kFontPaneFavoriteDeleted = 1003,
    kFontPaneUndo = 1004,
    kFontPaneRedo = 1005,
};

// The rows of the pane over the menu font list: one row per favourite, the
// separator row (when there are favourites), then one row per family; a
// family's first entry counts the further styles that follow it.
class FontPaneRows {
public:
    static constexpr int kRowHeight = 20;

    explicit FontPaneRows(const std::vector<FontRecord>* entries) : entries_(entries) {}
    int entryCount() const;
    int rowCount() const;
    // The entry position of row's first entry (entryCount() past the end).
    int firstEntry(int row) const;
    // The styles of a row: 1 + its further styles when it has some, else 0.
    int styleCount(int row) const;
    // The entry position of (row, style), or -1 outside the list.
    int entryAt(int row, int style) const;
    // The (row, style) of an entry position; false outside the list.
    bool rowOfEntry(int entry, int& row, int& style) const;
    // The row's text: a family name, a favourite's name or "---";
    // "<unknown font>" outside the list.
    std::string rowText(int row) const;
    // The text of a style of a row.
    std::string styleText(int row, int style) const;
    bool isSeparator(int row) const { return rowText(row) == "---"; }
    const FontRecord* entry(int i) const;

private:
    const std::vector<FontRecord>* entries_;
};

class VividFontPane : public qvControl {
public:
    static constexpr int kTypeAheadMs = 1000;
    static constexpr int kMinStylesWidth = 66;
    static constexpr int kMinFamiliesWidth = 76;
    static constexpr int kMinWidth = 142;
    static constexpr int kBandWidth = 5;

    VividFontPane(const qvRect& bounds, qvWindow* parent, int commandId, qvMenu* fontMenu,
                  std::vector<FontRecord>* menuFonts);
    ~VividFontPane() override;

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    void onGainFocus() override;
    void onLoseFocus() override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseWheel(float dx, float dy) override;
    bool onKeyDown(qvEvent& event) override;
    void onIdle() override;
    void idleRefresh() { onIdle(); }

    void selectByMenuId(int id);
    int selectedEntry() const;
    std::string currentName() const;
    void updateScrollbars();
    void scrollToSelection(bool pending);
    void commit(bool reselect);
    void selectFavorite(int n);
    void setFavoriteCount(int n, bool reselect);
    int findFamily(const char* text, bool prefix, bool skipFavorites);
    void setWidth(int width);
    void setStylesWidth(int width);
    void setMaximumWidth(int width) { maximumWidth_ = width; }
    // The scene manager whose preferences hold the favourites (not owned).
    void setSceneManager(VividSceneManager* scenes) { scenes_ = scenes; }
    void setPreviews(bool on);
    bool previews() const { return previews_; }

    // Moves the pending pair as a navigation key (1000 + the virtual key)
    // does, without committing; false for another key.
    bool navigate(int key);
    // Type-ahead of one character at the time now.
    void typeAhead(char c, uint32_t now);
    // The divider drag and the edge drag to a pointer x.
    void dragDividerTo(int x);
    void dragEdgeTo(int x);

    const FontPaneRows& rows() const { return rows_; }
    int selectedRow() const { return selectedRow_; }
    int selectedStyle() const { return selectedStyle_; }
    int pendingRow() const { return pendingRow_; }
    int pendingStyle() const { return pendingStyle_; }
    int favoriteCount() const { return favoriteCount_; }
    int stylesWidth() const { return stylesWidth_; }
    bool familiesActive() const { return familiesActive_; }
    const std::string& typedText() const { return typed_; }
    qvScrollbar* familyScrollbar() const { return familyBar_; }

private:
    // The GDI font of a face at the preview height, made once and kept.
    HFONT previewFont(const std::string& face, int weight, bool italic);
    void drawRows(HDC dc, int width, int height);
    void drawStyles(HDC dc, int row, int height);
    void pick(int x, int y);
    int familiesStart() const;
    int visibleRows() const;

    FontPaneRows rows_;
    VividSceneManager* scenes_ = nullptr;
    qvMenu* fontMenu_;
    std::vector<FontRecord>* menuFonts_;
    bool previews_ = true;
    bool unfocused_ = true;
    bool familiesActive_ = true;
    int selectedRow_ = -1, selectedStyle_ = -1;
    int pendingRow_ = -1, pendingStyle_ = -1;
    int favoriteCount_ = 0;
    qvScrollbar* familyBar_ = nullptr;
    qvScrollbar* styleBar_ = nullptr;
    int maximumWidth_ = 0;
    int stylesWidth_ = 150;
    int dragOffset_ = 0;
    bool draggingEdge_ = false;
    bool draggingDivider_ = false;
    uint32_t typeAheadDeadline_ = 0;
    std::string typed_;
    struct Preview {
        std::string face;
        int weight;
        bool italic;
        HFONT font;
    };
    std::vector<Preview> previewFonts_;
};
