// qvRotation: a trackball for three angles (X, Y, Z in degrees), changed by
// dragging on a ball picture or typed into three optional fields. The zone
// under the press decides which angles move, one degree per pixel:
//   1 free (inside): X by the vertical move, Y by the horizontal one; with
//     Ctrl held, Z by the horizontal move
//   2 the vertical ellipse: X; 3 the horizontal ellipse: Y; 4 the rim: Z
//     (against the horizontal move); 0 outside: nothing.
// A double click restores the angles it was made with.
//
// Notices to the parent: -12345 at a press and before a double click's
// reset; 0 per changed drag step by the real-time rule, at the release as
// that rule says, and after a reset; for a typed angle the field's value.
#pragma once

#include "toolkit/control.h"

class qvEditField;
class qvPicture;

// The pictures of the ball, one per zone 0-4.
constexpr int kRotationZonePicture = 28110;

class qvRotation : public qvControl {
public:
    qvRotation(const char* title, const qvRect& bounds, qvWindow* parent, int commandId, double x,
               double y, double z, int labelWidth, bool withFields);
    ~qvRotation() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool focusFirst() override;
    bool focusLast() override;

    virtual void focusValueField();
    virtual double getX() { return angles[0]; }
    virtual double getY() { return angles[1]; }
    virtual double getZ() { return angles[2]; }
    virtual void getAngles(double out[3]);
    virtual void setX(double value);
    virtual void setY(double value);
    virtual void setZ(double value);
    virtual void setAngles(double x, double y, double z);
    virtual int getZone() { return zone; }
    // The zone of the current mouse position.
    virtual int zoneAt();
    // The zone of a point dx, dy from the ball's centre.
    int zoneOf(int dx, int dy) const;

    int getRadius() const { return radius; }
    int getCenterX() const { return centerX; }
    int getCenterY() const { return centerY; }
    qvEditField* getField(int axis) { return fields[axis]; }

private:
    void dragStep(const qvEvent& event);
    void showValues();

    qvPicture* zonePictures[5] = {};  // shared through the picture cache
    qvEditField* fields[3] = {};      // owned, optional
    double defaults[3] = {};
    double angles[3] = {};
    int labelWidth = 0;
    int radius = 0;
    int centerX = 0;
    int centerY = 0;
    bool moved = false;
    double pressAngles[3] = {};
    qvPoint pressPosition;
    qvPoint currentPosition;
    int zone = 0;
};

// Shared by the rotation and scale controls: the field of a compound
// control at (x, y), w x 16, whose window id is the control's command id.
qvEditField* makeValueField(qvWindow* parent, int commandId, int x, int y, int w);
// Shows a value truncated, as "%d".
void showTruncated(qvEditField* field, double value);
// The three optional fields of such a control: each shows its value
// truncated; focus goes to the first or last field that takes it (from a
// field that holds it, to the next or previous one, none past the ends); the
// fields are deleted (and forgotten).
void showTruncatedValues(qvEditField* const (&fields)[3], const double (&values)[3]);
bool focusFirstValueField(qvEditField* const (&fields)[3]);
bool focusLastValueField(qvEditField* const (&fields)[3]);
void deleteValueFields(qvEditField* (&fields)[3]);
