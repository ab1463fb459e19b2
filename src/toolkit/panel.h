// qvPanelChild and qvPanel: an application panel and the holder window it
// lives in inside the workspace. The frames of the workspace show holders as
// tabs; a holder knows its panel number, the pixel width of its title in the
// small UI font, its panel, and where its frame lay in the layout (four
// fractions of the layout rectangle) so that it can be put back there.
//
// This is the part of the two classes that the workspace needs.
#pragma once

#include <memory>
#include <string>

#include "toolkit/tabbed_window.h"

class qvPanelChild : public qvTabbedWindow {
public:
    qvPanelChild(const qvRect& bounds, qvWindow* parent, const char* title);

    virtual void updateFromDocument(int) {}
    virtual void updateControls(int) {}
    // The panel's preferred size in pixels; 0 or less when it has none.
    virtual int getPreferredWidth() { return preferredWidth; }
    virtual int getPreferredHeight() { return preferredHeight; }
    void setPreferredSize(int w, int h) {
        preferredWidth = w;
        preferredHeight = h;
    }
    void setStateFlag(int n) { stateFlag = n; }
    int getStateFlag() const { return stateFlag; }
    void setName(const char* text) { name = text ? text : ""; }
    const char* getName() const { return name.c_str(); }
    void setTitleText(const char* text) { titleText = text ? text : ""; }
    const char* getTitleText() const { return titleText.c_str(); }

private:
    int preferredWidth = 0;
    int preferredHeight = 0;
    int stateFlag = 0;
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

    // Moves the holder to rect and fits its panel inside; a holder that is
    // not the selected tab only moves.
    virtual void placeInFrame(const qvRect& rect, bool isSelected);
    // Shows the holder and its panel.
    void showWithPanel();

protected:
    int panelIndex = 0;
    int titleWidth = 0;
    std::unique_ptr<qvPanelChild> panel;
};
