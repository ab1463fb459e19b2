// VividOutputPanel: the Output panel (panel slot 0). It shows and edits the
// document's output settings, which the scene manager's renderer keeps and
// every project stores: the output size with its resolution and unit, the
// alpha channel, the anti-aliasing and the renderer. Its Render Frame button
// (also File > Render Frame and Ctrl+R) renders the current frame into a new
// render window and, pressed again while that render runs, stops it. It also
// chooses the text substitution file and batch with which 3D text is
// rewritten for batch rendering.
//
// Where the methods live:
//   output_panel.cpp         the controls, their layout and commands
//   output_render.cpp        renderOutput: Render Frame and Render Test
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/panel.h"

class qvButton;
class qvCapEd;
class qvCaption;
class qvCheckbox;
class qvEditField;
class qvMenu;
class VividSceneView;

// The biggest output side in pixels that the panel accepts or keeps.
constexpr int kMaxOutputSide = 4096;

// The part of a view of width x height that a Render Test renders: the
// largest centred region of the wanted aspect (width / height). x and y are
// its top-left corner.
struct RenderTestRegion {
    int x = 0, y = 0, width = 0, height = 0;
};
RenderTestRegion renderTestRegion(int viewWidth, int viewHeight, double wantedAspect);

class VividOutputPanel : public qvPanelChild {
public:
    VividOutputPanel(const qvRect& rect, qvWindow* parent);
    ~VividOutputPanel() override;

    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;
    bool onSize(qvEvent& event) override;
    void onIdle() override {}
    bool handleEvent(qvEvent& event) override;
    bool onOtherMessage(qvEvent& event) override;

    // The user data of the software renderer's progress calls: none.
    void* progressContext() { return nullptr; }
    // The controls from the document's settings.
    void loadSettings();
    // The text substitution file's name on button (cut to 17 characters
    // and "..." past 20; "Click to Choose..." without a file), the batch
    // number in batchField and "of " with the batch count in countCaption
    // (empty without batches).
    static void showTextSubstitution(qvButton* button, qvCapEd* batchField,
                                     qvCaption* countCaption);
    // Renders the current frame: target 1 into a new render window (Render
    // Frame), 0 through view and laid over it (Render Test).
    void renderOutput(int target, bool currentFrameOnly, VividSceneView* view);

    // Movie compression settings of the movie library, as an opaque block
    // that belongs to the caller (freed with free); its size goes to size.
    // Without the movie library the user is told so and the answer is
    // null.
    std::uint8_t* askMovieCompression(int* size, const std::uint8_t* previous, int previousSize);

    // The arrangement onSize chose: 0 wide, 1 narrow, 2 block.
    int arrangement() const { return arrangement_; }
    bool isRendering() const { return rendering != 0; }

    std::uint8_t rendering = 0;
    qvCaption* widthCaption = nullptr;
    qvEditField* widthField = nullptr;
    qvCaption* heightCaption = nullptr;
    qvEditField* heightField = nullptr;
    qvCaption* dpiCaption = nullptr;
    qvEditField* dpiField = nullptr;
    qvMenu* unitMenu = nullptr;
    qvCheckbox* alphaCheckbox = nullptr;
    qvMenu* antiAliasMenu = nullptr;
    qvMenu* rendererMenu = nullptr;
    qvButton* renderButton = nullptr;
    qvCaption* substitutionCaption = nullptr;
    qvButton* substitutionButton = nullptr;
    qvCapEd* batchField = nullptr;
    qvCaption* batchCountCaption = nullptr;

private:
    // Width (id 1) or height (id 2) entered; false when refused.
    bool onSizeEntered(int id, int value);
    void onUnitMenu(int value);
    void onRenderFrame();
    void onChooseSubstitutionFile();
    void onChooseBatch();
    // The fields show the pixel size in unit.
    void showSize(double pixelWidth, double pixelHeight, int unit);
    void setButtonText(int textIndex, const char* fallback);
    void renderFrame(double startFrame);
    void renderTest(VividSceneView* view, double startFrame);
    void commonEnd(int target, double startFrame);

    int arrangement_ = -1;
    // The picture of the last Render Test, laid over its view.
    std::unique_ptr<qvWindow> renderTestOverlay_;
    RenderTestRegion lastRenderTestRegion_;

public:
    // The last Render Test's region and its picture over the view (null
    // until one rendered).
    const RenderTestRegion& lastRenderTestRegion() const { return lastRenderTestRegion_; }
    qvWindow* renderTestOverlay() const { return renderTestOverlay_.get(); }
    void clearRenderTestOverlay() { renderTestOverlay_.reset(); }
};

// A length-prefixed copy of text for the movie library's file calls: byte 0
// the length, then at most 255 characters, no terminating NUL. Allocated
// with malloc; the caller frees it.
std::uint8_t* makePascalString(const char* text);
