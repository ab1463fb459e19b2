// The application's side of the swatch managers' window interface: the
// questions go to the toolkit's question dialog over the main frame, the
// swatch panels are refreshed through the frame manager, and a material
// dropped on a view picks the object part under the drop point and hands the
// material to the object manager. Swatch thumbnails are drawn with the
// software renderer (document/swatch_thumbnails.h).
//
// The Material Editor and the docks panel are the frame manager's: a swatch
// loaded into the editor (a double click on a material tile) becomes the
// editor's material and the editor is brought to the front. The light
// editor's questions are answered as the default interface answers them.
#pragma once

#include "document/swatch/swatch_managers.h"

class QuorvaneApp;

class AppSwatchUi : public SwatchUi {
public:
    explicit AppSwatchUi(QuorvaneApp& app) : app_(app) {}

    int askUser(QuestionOwner owner, const char* text, const char* first, const char* second,
                const char* third) override;
    bool askYesNo(const char* text) override;
    void refresh(SwatchPanel panel) override;

    bool pickObjectPart(const ViewPickSettings* view, const int dropRect[4], int viewWidth,
                        int viewHeight, Camera* camera, Object** object, int* part) override;
    bool setObjectMaterial(Object* object, int part, const char* material) override;
    bool applyMaterialToSelection(int part, const char* material) override;
    void refreshSelection() override;
    bool hasMaterialEditor() override;
    VividStyle* materialEditorStyle() override;
    void setMaterialEditorStyle(VividStyle* style) override;
    void showMaterialEditor() override;
    bool hasDocksPanel() override;
    VividStyle* dockStyle(int dock) override;
    void setDockStyle(int dock, VividStyle* style) override;
    bool isInDock(const SceneMember* material) override;

private:
    QuorvaneApp& app_;
};

// Makes the application's swatch interface and installs it with the
// software-rendered swatch thumbnails; null removes both (the defaults
// answer again).
void installAppSwatchUi(QuorvaneApp* app);
