// The Material Editor's two small modal dialogs:
// - VividMaterialOptionsDialog: the options of the wireframe and hidden-line
//   kinds (line width, lighting, for hidden line the fill colour) and of the
//   Fresnel kind (the falloff ramp and its tightness);
// - VividMaterialPrefsDialog: the size of the texture buffer in which the
//   material's shaders are baked for the OpenGL preview, the material's own
//   or the global one of the preferences.
// Both write into the material only on "OK" (or "Set"); "Cancel" and the
// close box leave it as it was. Enter is "OK"; Escape does nothing.
//
// Command ids: 1 OK, 2 Cancel; options 3 the second slider (width or
// tightness), 4 "Respond To Lighting", 5 "Fill With Color", 6 the fill
// colour, 7 "Falloff"; preferences 3 width, 4 height.
#pragma once

#include "toolkit/tabbed_window.h"

class MaterialX;
class qvButton;
class qvCheckbox;
class qvColorControl;
class qvSlider;

class VividMaterialOptionsDialog : public qvTabbedWindow {
public:
    // rect: the screen position and client size.
    VividMaterialOptionsDialog(const qvRect& rect, const char* title, MaterialX* material);
    ~VividMaterialOptionsDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool onOtherMessage(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;

    qvSlider* getFirstSlider() const { return firstSlider; }
    qvSlider* getSecondSlider() const { return secondSlider; }
    qvCheckbox* getRespondBox() const { return respondBox; }
    qvCheckbox* getFillBox() const { return fillBox; }
    qvColorControl* getFillColorControl() const { return fillColorControl; }

private:
    void writeMaterial();

    MaterialX* material = nullptr;
    qvButton* okButton = nullptr;
    qvButton* cancelButton = nullptr;
    qvSlider* firstSlider = nullptr;
    qvSlider* secondSlider = nullptr;
    qvCheckbox* respondBox = nullptr;
    qvCheckbox* fillBox = nullptr;
    qvColorControl* fillColorControl = nullptr;
};

class VividMaterialPrefsDialog : public qvTabbedWindow {
public:
    VividMaterialPrefsDialog(const qvRect& rect, const char* title, MaterialX* material);
    ~VividMaterialPrefsDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool onOtherMessage(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;

    qvSlider* getWidthSlider() const { return widthSlider; }
    qvSlider* getHeightSlider() const { return heightSlider; }
    qvButton* getOkButton() const { return okButton; }
    qvButton* getCancelButton() const { return cancelButton; }

    // Set when the dialog wrote the material's size.
    bool changed = false;

private:
    MaterialX* material = nullptr;
    qvButton* okButton = nullptr;
    qvButton* cancelButton = nullptr;
    qvSlider* widthSlider = nullptr;
    qvSlider* heightSlider = nullptr;
};
