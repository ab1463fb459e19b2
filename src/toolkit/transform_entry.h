// qvTransform: a panel of labelled number entries for the pivot (optional),
// position, rotation and scale (in percent) of a Transform, each group with
// a Reset button, and a lock that keeps the scale in proportion. A flat
// control has no Z entries and one unlabelled rotation entry (the Z angle).
//
// The parent reads the result from the public working transform after a
// notification: -12345 before a Reset or the lock changes anything, then
// the value of the child's notice (0 after a Reset or the lock).
//
// Child ids: pivot 5-7 and Reset 8; position 13-15 and Reset 16; rotation
// 21-23 and Reset 24; the lock 25; scale 30-32 and Reset 33.
#pragma once

#include "core/grow_array.h"
#include "geometry/transform.h"
#include "toolkit/control.h"

class qvCapEd;
class qvPictureButton;

// The lock's pictures: on and normal.
constexpr int kTransformLockOnPicture = 20641;
constexpr int kTransformLockPicture = 20642;

class qvTransform : public qvControl {
public:
    qvTransform(const qvRect& bounds, qvWindow* parent, int commandId, bool withPivot, bool flat);
    ~qvTransform() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    void setBackgroundColor(const qvColor& color, bool toChildren) override;

    // Copies a placement and shows its position, rotation and scale; the
    // pivot entries keep what they show.
    void setValues(const Transform& values);
    // The entry of a child id, or null.
    qvCapEd* entry(int id);

    // The lock of every transform control, for the whole run.
    static bool proportionLocked();
    static void setProportionLocked(bool on);

    Transform transform{"trs", "xyz"};

private:
    void addEntry(int id, const char* label, int x, int y, double value, double minimum,
                  double maximum, double smallStep, double largeStep);
    void showEntry(int id, double value);
    void scaleChanged(int axis, int value);

    bool flat = false;
    double reference[3] = {1, 1, 1};
    qvPictureButton* lock = nullptr;
    GrowArray<qvWindow*> children{0, 10};  // owned
};
