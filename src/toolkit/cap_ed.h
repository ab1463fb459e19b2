// qvCapEd: a labelled numeric entry made of three siblings in the parent: a
// qvCaption label (above the field or on its left), a digits-only
// qvEditField whose window id is the command id, and a qvScrollButton spin
// button (id + 10000) that steps the number. The qvCapEd's own window is
// empty; it groups the parts and forwards to them.
#pragma once

#include "toolkit/control.h"

class qvCaption;
class qvEditField;
class qvScrollButton;

// The spin button's pictures: normal, upper half held, lower half held,
// disabled.
constexpr int kSpinPicture = 1087;
constexpr int kSpinUpperHeldPicture = 1088;
constexpr int kSpinLowerHeldPicture = 1089;
constexpr int kSpinDisabledPicture = 20635;

class qvCapEd : public qvControl {
public:
    qvCapEd(qvWindow* parent, int commandId, const char* label, bool labelAbove, int x, int y,
            int labelWidth, double value, double smallStep, double largeStep, int fieldWidth);
    ~qvCapEd() override;

    void setToolTip(const char* text) override;
    void setToolTipHelp(const char* text) override;
    void focusTextEntry() override;
    bool handleEvent(qvEvent& event) override;
    bool isHidden() override;
    bool onDraw(qvEvent& event) override;
    void setBackgroundColor(const qvColor& color, bool toChildren) override;
    void redraw() override;
    void disable() override;
    void enable() override;
    bool focusFirst() override;
    bool focusLast() override;

    // Moves the parts to a new anchor (the field's top-left corner) without
    // resizing them; a label above then sits 18 pixels over the field.
    void layout(int x, int y);

    qvCaption* getLabel() { return label; }
    qvEditField* getEntry() { return entry; }
    qvScrollButton* getSpinButton() { return spin; }

private:
    bool labelAbove = false;
    int labelWidth = 0;
    int fieldWidth = 0;
    qvCaption* label = nullptr;      // owned
    qvEditField* entry = nullptr;    // owned
    qvScrollButton* spin = nullptr;  // owned
};
