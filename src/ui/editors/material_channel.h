// VividMaterialChannel: the pane of the Material Editor that shows one
// property channel of a material. Its header holds the channel's preview
// picture, the "Channel" box, the add-layer button and the kind's value
// controls (a base colour, one slider or two); below it, while the pane is
// open, one VividShaderBlock row per layer of the channel, top row first.
//
// The rows are the editing copy: showChannel loads a channel into them and
// the Material Editor writes them back with storeChannel when the pane tells
// it that the rows changed. Notifications to the parent (value): -12345
// about to change, 1 the rows changed in number, 2 a value or layer
// changed, 9 a selection was made here, 10 the selection changed.
//
// Header ids: 3 preview, 4 "Channel", 5 add button; colour pane 100 "Base
// Color", 101 colour well, 102 dropper; one-slider pane 200; two-slider pane
// 300 (both). Row i has the command id 100000 + i.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/color.h"
#include "core/grow_array.h"
#include "toolkit/twirly_pane.h"

class ImageBuffer;
class MaterialChannel;
class qvCheckbox;
class qvColorControl;
class qvDropper;
class qvPicture;
class qvPictureButton;
class qvPictureFrame;
class qvSlider;
class Scene;
class Shader;
class ShaderBlock;
class VividShaderBlock;

constexpr int kChannelRowFirstId = 100000;
// The connector bitmap between the header and the rows, and the add button's.
constexpr int kChannelConnectorPicture = 20648;
constexpr int kChannelAddPicture = 20644;

// One row as the preview composes it: the row's preview image (none: the
// row adds nothing of its own) and the row's own layer.
struct ChannelPreviewRow {
    const ImageBuffer* image = nullptr;
    const ShaderBlock* layer = nullptr;
};

// 4 x 4 pixel checks: white where (x / 4) and (y / 4) are both even or both
// odd, light grey 0.8 elsewhere.
ColorRGBA channelCheckerColor(int x, int y);

// The channel's preview, w x h premultiplied pixels row by row: the rows from
// the last up to the first over the background, each with its layer's blend
// mode and its alpha times its blending amount. Inactive rows are skipped.
// Without a base colour the last row replaces the background.
std::vector<ColorRGBA> composeChannelPreview(int width, int height,
                                             const std::vector<ChannelPreviewRow>& rows,
                                             bool usesBaseColor,
                                             const std::function<ColorRGBA(int, int)>& background);

class VividMaterialChannel : public qvTwirlyPane {
public:
    // h: the header height, the pane's closed height; rows start at y = h.
    VividMaterialChannel(const qvRect& rect, qvWindow* parent, int commandId, int h,
                         bool singleValue);
    ~VividMaterialChannel() override;

    bool handleEvent(qvEvent& event) override;
    void drawIntoContents(qvOffscreenDevice& device) override;

    virtual void renderPreview(MaterialChannel* channel);
    virtual ColorRGBA checkerColor(int x, int y);

    void showChannel(MaterialChannel* channel);
    void storeChannel(MaterialChannel* channel);
    int contentHeight();
    void relinkMedia(Scene* scene);
    void resetBlocks();
    bool isChannelSelected();
    ShaderBlock* selectedBlockItem();
    VividShaderBlock* blockWithOpenItem(int& index);
    Shader* firstBlockShader();
    bool anyShaderSelected();
    bool replaceSelectedShader(const Shader* shader);
    std::vector<ShaderBlock> collectSelectedLayers();
    void pasteChannelLayers(const std::vector<ShaderBlock>& list);

    void setEnabledBox(bool on);
    bool enabledBoxChecked();
    virtual void setOptionBox(bool) {}
    virtual bool optionBox() { return false; }
    virtual void setColor(const ColorRGBA&) {}
    virtual ColorRGBA color() { return ColorRGBA(0, 0, 0, 1); }
    virtual void setSliderValue(double) {}
    virtual double sliderValue() { return 0; }
    virtual void setSecondSliderValue(double) {}
    virtual double secondSliderValue() { return 0; }
    virtual void setSliderRange(double, double) {}
    virtual void setSliderLabel(const char*) {}
    virtual void setSecondSliderLabel(const char*) {}
    // The "Channel" box's caption: the channel's title.
    void setChannelTitle(const char* text);

    // Row operations; false for an index outside the list.
    bool moveRowUp(int r);
    bool moveRowDown(int r);
    bool deleteRow(int r);
    // A new row copying source (none: a default layer); position >= 1
    // inserts it at that index and selects it, else it is appended.
    VividShaderBlock* addRow(const ShaderBlock* source, int position);

    const GrowArray<VividShaderBlock*>& getRows() const { return rows; }
    MaterialChannel* getChannel() const { return channel; }
    qvPictureFrame* getPreview() const { return preview; }
    qvCheckbox* getEnabledBox() const { return enabledBox; }
    qvPictureButton* getAddButton() const { return addButton; }
    int headerHeight() const { return header; }

protected:
    void notifyParent(int value) { notify(value, kEventOther); }
    void layoutRows();
    void deleteAllRows();
    void showOrHideTriangle();

    bool singleValue = false;
    MaterialChannel* channel = nullptr;
    qvCheckbox* enabledBox = nullptr;
    qvPictureButton* addButton = nullptr;
    qvPictureFrame* preview = nullptr;
    GrowArray<VividShaderBlock*> rows{0, 10};
    int header = 45;
    std::unique_ptr<qvPicture> previewPicture;
};

class VividMaterialChannelColor : public VividMaterialChannel {
public:
    VividMaterialChannelColor(const qvRect& rect, qvWindow* parent, int commandId, int h,
                              bool singleValue);
    ~VividMaterialChannelColor() override;
    bool handleEvent(qvEvent& event) override;
    ColorRGBA checkerColor(int x, int y) override;
    void setOptionBox(bool on) override;
    bool optionBox() override;
    void setColor(const ColorRGBA& c) override;
    ColorRGBA color() override;

private:
    qvCheckbox* baseColorBox = nullptr;
    qvColorControl* colorControl = nullptr;
    qvDropper* dropper = nullptr;
};

class VividMaterialChannelSingleSlider : public VividMaterialChannel {
public:
    VividMaterialChannelSingleSlider(const qvRect& rect, qvWindow* parent, int commandId, int h,
                                     bool singleValue);
    ~VividMaterialChannelSingleSlider() override;
    bool handleEvent(qvEvent& event) override;
    void setSliderValue(double v) override;
    double sliderValue() override;
    void setSliderRange(double minimum, double maximum) override;
    void setSliderLabel(const char* text) override;
    qvSlider* getSlider() const { return slider; }

protected:
    qvSlider* slider = nullptr;
};

class VividMaterialChannelDoubleSlider : public VividMaterialChannelSingleSlider {
public:
    VividMaterialChannelDoubleSlider(const qvRect& rect, qvWindow* parent, int commandId, int h,
                                     bool singleValue);
    ~VividMaterialChannelDoubleSlider() override;
    bool handleEvent(qvEvent& event) override;
    void setSecondSliderValue(double v) override;
    double secondSliderValue() override;
    void setSliderRange(double minimum, double maximum) override;
    void setSecondSliderLabel(const char* text) override;
    qvSlider* getSecondSlider() const { return secondSlider; }

private:
    qvSlider* secondSlider = nullptr;
};
