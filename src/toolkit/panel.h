// qvPanelChild and qvPanel: an application panel and the holder window it
// lives in inside the workspace. The frames of the workspace show holders as
// tabs; a holder knows its panel number, the pixel width of its title in the
// small UI font, its panel, and where its frame lay in the layout (four
// fractions of the layout rectangle) so that it can be put back there.
//
// When the holder is smaller than the panel's preferred size it gives the
// panel scroll bars (a horizontal one, id 1010, along the bottom and a
// vertical one, id 1011, along the right, each 15 pixels thick) and shifts
// the panel by 20 pixels per scroll step.
#pragma once

#include <memory>
#include <string>

#include "toolkit/tabbed_window.h"

class qvScrollbar;
class qvUIState;

// The base of every application panel: a hidden child window, which the
// frame manager shows. The panel class calls create itself.
class qvPanelChild : public qvTabbedWindow {
public:
    qvPanelChild(const qvRect& bounds, qvWindow* parent, const char* title);

    // The panel reloads its controls from the current document.
    virtual void updateFromDocument(int kind) = 0;
    // The panel brings its controls' states up to date and lays itself out.
    virtual void updateControls(int kind) = 0;
    // A flag of the panel for its owners, 1 at first; it reads back as its
    // low byte.
    virtual void setStateFlag(int flag) { stateFlag = flag; }
    virtual bool getStateFlag() { return (stateFlag & 0xFF) != 0; }
    // The size the panel wants, 0 for no wish (no scroll bar that way). With
    // relayout, the holder the panel sits in lays it out again.
    virtual void setPreferredWidth(int width, bool relayout);
    virtual void setPreferredHeight(int height, bool relayout);
    virtual int getPreferredWidth() { return preferredWidth; }
    virtual int getPreferredHeight() { return preferredHeight; }
    // The saved interface state of a panel kind that keeps one: cleared,
    // filled from the controls before the preferences are written, and
    // poured back into the controls after they are read. A panel without
    // state does nothing.
    virtual void resetUIState(qvUIState*) {}
    virtual void storeUIState(qvUIState*) {}
    virtual void applyUIState(qvUIState*) {}
    virtual void setName(const char* text) { name = text ? text : ""; }
    virtual const char* getName() { return name.c_str(); }
    // The text on the panel's tab.
    virtual void setTitleText(const char* text) { titleText = text ? text : ""; }
    virtual const char* getTitleText() { return titleText.c_str(); }

private:
    void relayoutHolder();

    int stateFlag = 1;
    int preferredWidth = 0;
    int preferredHeight = 0;
    std::string name;
    std::string titleText;
};

class qvPanel : public qvTabbedWindow {
public:
    // A holder titled as its tab, for panel number panelIndex; its title's
    // width in font 0 is measured here.
    qvPanel(const qvRect& bounds, qvWindow* parent, const char* title, int panelIndex);
    ~qvPanel() override;

    int getPanelIndex() const { return panelIndex; }
    int getTitleWidth() const { return titleWidth; }
    // The holder owns its panel.
    void setPanel(qvPanelChild* child);
    qvPanelChild* getPanel() const { return panel.get(); }
    // Where the holder's frame lay: left, top, right, bottom as fractions of
    // the workspace's layout rectangle.
    double location[4] = {0, 0, 0, 0};

    // A flag kept for the frame manager.
    bool managerFlag = true;
    // Whether the holder may scroll its panel across and down.
    void setScrollAllowed(bool horizontal, bool vertical);
    // Moves the holder to rect and lays its panel out there, with the scroll
    // bars it needs. Without showBars (a holder that is not the selected tab)
    // no bar is made or shown and the panel is not moved.
    virtual void layoutPanel(const qvRect& rect, bool showBars);
    // Shows the holder and its panel.
    void showWithPanel();
    // Lays the panel out again in the holder's current bounds (the panel
    // asks for it when its preferred size changes) and marks it for redraw.
    virtual void relayout();
    // The scroll bars, null until needed: 0 across, 1 down.
    qvScrollbar* getScrollbar(int which) const {
        return which == 0 || which == 1 ? bars[which].get() : nullptr;
    }

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseWheel(float dx, float dy) override;

    static constexpr int kHorizontalBarId = 1010;
    static constexpr int kVerticalBarId = 1011;
    static constexpr int kBarThickness = 15;
    static constexpr int kScrollStep = 20;

protected:
    int panelIndex = 0;
    int titleWidth = 0;
    std::unique_ptr<qvPanelChild> panel;
    std::unique_ptr<qvScrollbar> bars[2];
    bool horizontalScrollAllowed = true;
    bool verticalScrollAllowed = true;

private:
    // Places, makes or puts away one bar; returns nothing.
    void layoutBar(int which, bool needed, const qvRect& rect, int preferred, bool showBars);
    int barPosition(int which) const;
};
