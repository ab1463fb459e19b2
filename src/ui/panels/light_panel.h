// VividLightPanel: the Light Editor panel (panel slot 9). It edits one light
// of the current scene at a time: which light, on or off, colour,
// intensity, shadow casting with its darkness and softness, and the two
// scene-wide shadow switches. Its lighting ball (VividLightingViewer) turns
// the selected light by dragging; a swatch shows the light as a light
// style, and the commands menu saves it into the Light Swatches library.
#pragma once

#include <memory>
#include <string>

#include "toolkit/panel.h"

class LightX;
class SceneX;
class qvCaption;
class qvCheckbox;
class qvColorControl;
class qvDropper;
class qvFill;
class qvMenu;
class qvSlider;
class VividLightingViewer;
class VividLightStyle;
class VividSwatchControl;

// The first id of the light chooser's items; item i is light i.
constexpr int kFirstLightItemId = 10605;

// The chooser's text for light index i: "Ambient" for 0, else "Light <i>"
// and " (OFF)" when hidden, " (ON, Shadows)" when it casts shadows, else
// " (ON)".
std::string lightItemText(int index, const LightX& light);

class VividLightPanel : public qvPanelChild {
public:
    VividLightPanel(const qvRect& rect, qvWindow* parent);
    ~VividLightPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;

    // Selects light n of the scene; nothing for an index outside the list.
    void selectLight(int n);
    void showLight(LightX* light);
    void renameLightItems();
    void releaseLightStyle();

    LightX* selectedLight() const { return selectedLight_; }
    int selectedIndex() const { return selectedIndex_; }
    VividLightStyle* lightStyle() const { return lightStyle_.get(); }
    VividLightingViewer* viewer() const { return viewer_; }
    qvMenu* lightChooser() const { return chooser_; }
    qvMenu* commandsMenu() const { return commands_; }
    qvCheckbox* onBox() const { return onBox_; }
    qvColorControl* colorWell() const { return colour_; }
    qvSlider* intensitySlider() const { return intensity_; }
    qvCheckbox* shadowBox() const { return shadowBox_; }
    qvSlider* darknessSlider() const { return darkness_; }
    qvSlider* softnessSlider() const { return softness_; }
    qvCheckbox* transparentBox() const { return transparentBox_; }
    qvCheckbox* disableShadowsBox() const { return disableBox_; }
    VividSwatchControl* swatch() const { return swatch_; }

private:
    void refreshOthers();
    void showDisableShadowsSetting();

    std::unique_ptr<VividLightStyle> lightStyle_;
    // The scene the light style names its light in.
    SceneX* styleScene_ = nullptr;
    LightX* selectedLight_ = nullptr;
    int selectedIndex_ = 1;
    VividLightingViewer* viewer_ = nullptr;
    qvMenu* chooser_ = nullptr;
    qvMenu* commands_ = nullptr;
    VividSwatchControl* swatch_ = nullptr;
    qvCheckbox* onBox_ = nullptr;
    qvCaption* colourCaption_ = nullptr;
    qvColorControl* colour_ = nullptr;
    qvDropper* dropper_ = nullptr;
    qvSlider* intensity_ = nullptr;
    qvCheckbox* shadowBox_ = nullptr;
    qvFill* shadowArea_ = nullptr;
    qvSlider* darkness_ = nullptr;
    qvSlider* softness_ = nullptr;
    qvCheckbox* transparentBox_ = nullptr;
    qvCheckbox* disableBox_ = nullptr;
};
