// VividShaderParam: one row of a procedural shader's editor dialog, the
// Win32 side of a ShaderParam record. The shader builds the records; a row
// builds the record's controls in the dialog, shows the record's values and
// reads the controls back into the record. The values live only in the
// record.
//
// Kinds: a divider, a colour (well and dropper), a slider, a two-thumb
// slider, a menu (a label menu such as a presets menu, or a menu with its
// caption on the left) and a check box. Each takes idCount command ids from
// the first one it is given and stands rowHeight pixels high.
#pragma once

#include <memory>
#include <vector>

#include "materials/shaders/shader_params.h"

class qvCaption;
class qvCheckbox;
class qvColorControl;
class qvControl;
class qvDivider;
class qvDropper;
class qvMenu;
class qvSlider;
class qvWindow;

class VividShaderParam {
public:
    explicit VividShaderParam(ShaderParam& record, int idCount = 1, int rowHeight = 25)
        : idCount(idCount), rowHeight(rowHeight), record(record) {}
    virtual ~VividShaderParam() = default;
    VividShaderParam(const VividShaderParam&) = delete;
    VividShaderParam& operator=(const VividShaderParam&) = delete;

    // A row of the same kind over another record.
    virtual std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const = 0;
    // Builds the controls in the dialog; the first takes firstId.
    virtual void createControl(qvWindow* dialog, int firstId, int x, int y, int width,
                               int height) = 0;
    virtual void destroyControl() = 0;
    // Puts the record's value into the controls.
    virtual void showValue() = 0;
    // Takes the controls' value into the record; sourceId is the command id
    // of the control that changed, or -1.
    virtual void readValue(int sourceId) = 0;
    virtual bool joinsTabOrder() const = 0;
    virtual qvControl* control() const = 0;

    ShaderParam& getRecord() const { return record; }

    int idCount;
    int rowHeight;

protected:
    ShaderParam& record;
};

// The row for a record, by the record's kind.
std::unique_ptr<VividShaderParam> makeShaderParam(ShaderParam& record);

class VividShaderParamDivider : public VividShaderParam {
public:
    explicit VividShaderParamDivider(ShaderParam& record) : VividShaderParam(record, 1, 20) {}
    ~VividShaderParamDivider() override { VividShaderParamDivider::destroyControl(); }
    std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const override;
    void createControl(qvWindow* dialog, int firstId, int x, int y, int width, int height) override;
    void destroyControl() override;
    void showValue() override;
    void readValue(int) override {}
    bool joinsTabOrder() const override { return true; }
    qvControl* control() const override;

private:
    qvDivider* dividerControl = nullptr;
};

class VividShaderParamColor : public VividShaderParam {
public:
    explicit VividShaderParamColor(ShaderParam& record) : VividShaderParam(record, 2, 30) {}
    ~VividShaderParamColor() override { VividShaderParamColor::destroyControl(); }
    std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const override;
    void createControl(qvWindow* dialog, int firstId, int x, int y, int width, int height) override;
    void destroyControl() override;
    void showValue() override;
    void readValue(int sourceId) override;
    bool joinsTabOrder() const override { return false; }
    qvControl* control() const override;

private:
    qvCaption* captionControl = nullptr;
    qvColorControl* colorControl = nullptr;
    qvDropper* dropper = nullptr;
};

class VividShaderParamSlider : public VividShaderParam {
public:
    explicit VividShaderParamSlider(ShaderParam& record) : VividShaderParam(record, 1, 28) {}
    ~VividShaderParamSlider() override { VividShaderParamSlider::destroyControl(); }
    std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const override;
    void createControl(qvWindow* dialog, int firstId, int x, int y, int width, int height) override;
    void destroyControl() override;
    void showValue() override;
    void readValue(int sourceId) override;
    bool joinsTabOrder() const override { return true; }
    qvControl* control() const override;

protected:
    qvSlider* sliderControl = nullptr;
};

class VividShaderParamDoubleSlider : public VividShaderParamSlider {
public:
    explicit VividShaderParamDoubleSlider(ShaderParam& record) : VividShaderParamSlider(record) {}
    std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const override;
    void createControl(qvWindow* dialog, int firstId, int x, int y, int width, int height) override;
    void showValue() override;
    void readValue(int sourceId) override;
};

class VividShaderParamMenu : public VividShaderParam {
public:
    // A menu with its caption on the left takes two ids, the caption's
    // besides the menu's, although only the menu notifies.
    explicit VividShaderParamMenu(ShaderParam& record)
        : VividShaderParam(record, record.caption ? 2 : 1, 25) {}
    ~VividShaderParamMenu() override { VividShaderParamMenu::destroyControl(); }
    std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const override;
    void createControl(qvWindow* dialog, int firstId, int x, int y, int width, int height) override;
    void destroyControl() override;
    void showValue() override;
    // A menu that shows its label works as a command: it reports the chosen
    // item for the notification of its own choice only, and -1 at any later
    // reading.
    void readValue(int sourceId) override;
    bool joinsTabOrder() const override { return false; }
    qvControl* control() const override;

private:
    qvCaption* captionControl = nullptr;
    qvMenu* menu = nullptr;
    int menuId = 0;
    // Set while the menu shows its label instead of a chosen item.
    bool showsLabel = false;
};

class VividShaderParamCheckbox : public VividShaderParam {
public:
    explicit VividShaderParamCheckbox(ShaderParam& record) : VividShaderParam(record, 1, 25) {}
    ~VividShaderParamCheckbox() override { VividShaderParamCheckbox::destroyControl(); }
    std::unique_ptr<VividShaderParam> makeNew(ShaderParam& other) const override;
    void createControl(qvWindow* dialog, int firstId, int x, int y, int width, int height) override;
    void destroyControl() override;
    void showValue() override;
    void readValue(int sourceId) override;
    bool joinsTabOrder() const override { return true; }
    qvControl* control() const override;

private:
    qvCheckbox* checkboxControl = nullptr;
};

// Where the dialog puts each row: its first command id, its top and its
// height, from id 100 and y 5 on, each row 5 pixels below the one before.
struct ShaderParamPlace {
    int firstId;
    int y;
    int height;
};
std::vector<ShaderParamPlace> layoutShaderParams(const std::vector<VividShaderParam*>& rows);
