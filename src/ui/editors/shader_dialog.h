// VividShaderDialog: the modal editor of a procedural shader (grid, Perlin
// and Worley noise). It lays the shader's parameter rows out in a column,
// shows a live 250 x 250 preview of the shader, and hands every change of a
// control to the shader at once. "Apply" also tells the material row that
// opened the editor to refresh; "OK" sets accepted; "Cancel", Escape and
// the close box leave it clear, and the caller restores the shader.
//
// Command ids: 1 OK, 2 Cancel, 3 Apply, 4 the preview, 5-7 the display
// boxes "Show RGBA", "Show RGB" and "Show Alpha", the rows from 100 on.
//
// ShaderEditorsUI answers ShaderEditors::runShaderDialog with this dialog.
#pragma once

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/grow_array.h"
#include "materials/shaders/shader_editors.h"
#include "toolkit/tabbed_window.h"
#include "ui/editors/shader_param.h"

class qvButton;
class qvCheckbox;
class qvPicture;
class qvPictureFrame;
class Shader;

enum class ShaderPreviewMode { RGBA, RGB, Alpha };

// The preview of a shader, w x h pixels row by row from the top: each pixel
// evaluates the shader at (x / (w - 1), 1 - y / (h - 1)). Alpha shows the
// alpha as grey; RGB shows the colour opaque; RGBA composites a colour that
// is not opaque over 8-pixel checks of white and light grey.
std::vector<ColorRGBA> renderShaderPreview(const Shader& shader, int width, int height,
                                           ShaderPreviewMode mode);

class VividShaderDialog : public qvTabbedWindow {
public:
    // rect: the screen position and size. Without an apply target there is
    // no "Apply" button. The shader takes its values from records (the list
    // the rows show) after each change.
    VividShaderDialog(const qvRect& rect, const char* title, Shader* shader,
                      const GrowArray<VividShaderParam*>& params, qvWindow* applyTarget,
                      int applyCommand, ShaderParamList* records);
    ~VividShaderDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool onOtherMessage(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;

    // readValue(sourceId) of every row in list order.
    void readAllValues(int sourceId);
    void renderPreview();
    ShaderPreviewMode previewMode() const;
    qvPictureFrame* getPreview() const { return preview; }
    bool wasApplied() const { return applied; }

    bool accepted = false;

private:
    void showMode(int boxId);

    GrowArray<VividShaderParam*> params{0, 10};
    qvWindow* applyTarget = nullptr;
    int applyCommand = 0;
    qvButton* okButton = nullptr;
    qvButton* cancelButton = nullptr;
    qvButton* applyButton = nullptr;
    qvPictureFrame* preview = nullptr;
    qvCheckbox* showRGBABox = nullptr;
    qvCheckbox* showRGBBox = nullptr;
    qvCheckbox* showAlphaBox = nullptr;
    Shader* shader = nullptr;
    ShaderParamList* records = nullptr;
    std::unique_ptr<qvPicture> previewPicture;
    bool applied = false;
};

// The application's answer to a shader's request for its dialog: builds the
// rows over the request's records, runs the dialog modally at the place the
// shader kind's dialog was closed last (centred the first time) and keeps
// its place. The row that opened the editor (the request's context) is the
// apply target. The colour chooser, gradient editor and picture chooser are
// still the recording ones.
class ShaderEditorsUI : public RecordingShaderEditors {
public:
    bool runShaderDialog(const ShaderDialogRequest& request) override;
};
