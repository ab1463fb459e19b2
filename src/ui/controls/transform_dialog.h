// VividTransformDialog: a small modal window in which the user types a
// translation, a rotation and a scale as numbers. It edits a Transform that
// its opener hands in and gives a new one back; it touches no scene member.
//
// The opener builds it, fills it with showTransform, runs the modal loop,
// reads its screen position for the next time (getScreenPosition), and, when
// okPressed is set, reads the result with readTransform. With an owner the
// dialog also has Apply and Auto Apply, which send the apply command to the
// owner (value 0) while the dialog is open, so that the owner can read and
// apply the values at once.
//
// The dialog's own command ids: 1 OK, 2 Cancel, 3 Apply, 4 Auto Apply; per
// section translate 5 (title box), 6-8 (X, Y, Z), 9 (Reset); rotate 10,
// 11-13, 14; the scale lock 15; scale 16, 17-19, 20.
#pragma once

#include "geometry/transform.h"
#include "toolkit/tabbed_window.h"

class qvButton;
class qvCapEd;
class qvCaption;
class qvCheckbox;
class qvFill;
class qvPictureButton;

enum TransformDialogCommand {
    kTransformOk = 1,
    kTransformCancel = 2,
    kTransformApply = 3,
    kTransformAutoApply = 4,
    kTransformTranslateBox = 5,
    kTransformTranslateX = 6,
    kTransformTranslateReset = 9,
    kTransformRotateBox = 10,
    kTransformRotateX = 11,
    kTransformRotateZ = 13,
    kTransformRotateReset = 14,
    kTransformScaleLock = 15,
    kTransformScaleBox = 16,
    kTransformScaleX = 17,
    kTransformScaleZ = 19,
    kTransformScaleReset = 20,
};

// The scale lock's pictures: open and locked.
constexpr int kTransformLockOffPicture = 1651;
constexpr int kTransformLockOnPicture = 1650;

class VividTransformDialog : public qvTabbedWindow {
public:
    // bounds: the screen position and the client size. threeD adds the Z
    // entries (and three rotation entries); checkBoxMode gives each section
    // a check box for a title instead of a caption. With an owner the dialog
    // has Apply and Auto Apply, which send applyCommand to it. percentMode
    // shows the translation as -100 times its value.
    VividTransformDialog(const qvRect& bounds, const char* title, bool threeD, bool checkBoxMode,
                         qvWindow* owner, int applyCommand, bool percentMode);
    ~VividTransformDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    void initFields() override;

    // Fills the entries from a transform and ticks the section boxes; the
    // keyboard focus ends in the first ticked section.
    void showTransform(const Transform& transform, bool translateOn, bool rotateOn, bool scaleOn);
    // Builds a transform (orders "trs" and "xyz") from the entries and
    // reports the sections' boxes (a section with a caption is on). With
    // invertScale each non-zero scale factor becomes its reciprocal.
    void readTransform(Transform& result, bool& translateOn, bool& rotateOn, bool& scaleOn,
                       bool invertScale = false);

    bool isAutoApply();
    void setAutoApply(bool on);

    // Set when the dialog closed through OK.
    bool okPressed = false;

    // The scale lock, one flag for the whole run of the program.
    static bool scaleLocked();
    static void setScaleLocked(bool on);

private:
    struct Section {
        qvCaption* caption = nullptr;
        qvCheckbox* box = nullptr;
        qvCapEd* fields[3] = {};
        qvButton* reset = nullptr;
    };
    enum { kTranslate = 0, kRotate = 1, kScale = 2 };

    void buildSection(int which, int x, double column, int titleWidth, bool checkBoxMode);
    void setEntry(int section, int axis, double value);
    // The entry's number; fallback when the entry does not exist.
    double entryValue(int section, int axis, double fallback);
    void scaleChanged(int axis, int value);
    void sendApply();

    double currentScale[3] = {1, 1, 1};
    double referenceScale[3] = {1, 1, 1};
    qvWindow* owner = nullptr;
    int applyCommand = 0;
    bool percentMode = false;
    bool threeD = false;
    qvButton* okButton = nullptr;
    qvButton* cancelButton = nullptr;
    qvButton* applyButton = nullptr;
    qvCheckbox* autoApplyBox = nullptr;
    Section sections[3];
    qvFill* separators[2] = {};
    qvPictureButton* scaleLockButton = nullptr;
};
