// VividShaderBlock: the row that edits one layer of a material channel (a
// ShaderBlock) inside the channel pane: an on/off box, the blend mode with
// its opacity, and for the colour (RGB) and the alpha shader a preview, the
// settings, placement, invert and repeat buttons and a menu of shader types,
// besides the layer's combined thumbnail and the stack buttons.
//
// The row keeps its own copy of the layer and edits that copy; the pane
// copies it into the material. The row tells its parent -12345 before it
// changes its layer and the id of the control that acted after a change;
// 5 and 6 for a click on the thumbnail or a preview (before and after the
// highlight moves). The stack buttons (move up 10, move down 11, delete 12)
// are only reported: moving and deleting layers is the pane's work.
//
// Child ids: 7 thumbnail, 8 on/off, 9 blend; RGB 13 preview, 14 settings,
// 15 placement, 16 invert, 17 repeat, 18 type menu; alpha 19-24 the same.
// The open Transform dialog sends 1 (colour) or 2 (alpha) on Apply.
#pragma once

#include <memory>

#include "geometry/transform.h"
#include "materials/shaders/shader_block.h"
#include "toolkit/control.h"

class ImageBuffer;
class qvCaption;
class qvCheckbox;
class qvMenu;
class qvMenuSlider;
class qvPicture;
class qvPictureButton;
class qvPictureFrame;
class Scene;
class Shader;
class VividTransformDialog;

// The parts of refreshPreviews.
enum ShaderRowPart {
    kRowThumbnail = 1,
    kRowRgbPreview = 2,
    kRowAlphaPreview = 4,
    kRowAllParts = 7
};

class VividShaderBlock : public qvControl {
public:
    VividShaderBlock(const qvRect& bounds, qvWindow* parent, int commandId, bool greyChannel);
    ~VividShaderBlock() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;

    // Shows a layer: a layer other than the row's own is copied in, keeping
    // the row's useLumForAlpha; the media are relinked to the current scene;
    // the controls and previews follow it.
    void setLayer(const ShaderBlock& layer, bool grey);
    // The row's own layer.
    ShaderBlock& getLayer() { return layer; }
    // The thumbnail with alpha, 36 x 32 float pixels.
    ImageBuffer* previewImage() { return preview.get(); }
    void relinkMedia(Scene* scene);
    // Clicks the thumbnail as the user would.
    void selectThumbnail();
    // Takes the highlight off the thumbnail and both previews, silently.
    void clearSelection();
    // The row's layer when the thumbnail is highlighted, else null.
    ShaderBlock* selectedLayer();
    bool isPreviewSelected();
    // The shader of the highlighted preview, or null.
    Shader* selectedShader();
    // Stores a copy of the shader in the highlighted preview's place;
    // whether it did.
    bool pasteShader(const Shader* shader);
    void refreshPreviews(const ShaderBlock& shown, bool grey, int parts);

    // The Transform dialog's place on the screen and its Auto Apply box,
    // kept from one opening to the next for the whole run.
    static void setTransformDialogPlace(int x, int y);
    static bool transformDialogAutoApply();

    // A new shader of a type menu id (2-6; none for 1), copying the old
    // shader's settings when it has the same type, with its editor opened
    // at once for the row's part (3 RGB, 4 alpha).
    Shader* makeShader(int type, int part, const Shader* old);

    qvPictureFrame* getFrame(int id);
    qvWindow* getChild(int id);

private:
    struct Part {
        qvCaption* label = nullptr;
        qvPictureFrame* preview = nullptr;
        qvPictureButton* settings = nullptr;
        qvPictureButton* placement = nullptr;
        qvPictureButton* invert = nullptr;
        qvPictureButton* repeat = nullptr;
        qvMenu* type = nullptr;
    };
    void buildPart(Part& part, int firstId, int x, const char* label, bool alpha);
    void preChange();
    void finish(int id);
    // A copy: Apply changes the shader's own placement while the dialog is open.
    Transform editTransform(Transform placement, int mode);
    static void showToggle(qvPictureButton* button, bool on);

    bool greyChannel = false;
    ShaderBlock layer;
    qvPictureFrame* thumbnail = nullptr;
    std::unique_ptr<ImageBuffer> preview;
    qvCheckbox* onOff = nullptr;
    qvMenuSlider* blend = nullptr;
    qvPictureButton* moveUp = nullptr;
    qvPictureButton* moveDown = nullptr;
    qvPictureButton* remove = nullptr;
    Part rgb;
    Part alpha;
    VividTransformDialog* transformDialog = nullptr;
    std::unique_ptr<qvPicture> rgbPicture, alphaPicture, thumbPicture;
};
