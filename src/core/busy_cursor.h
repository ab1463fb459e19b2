// The animated busy cursor shown during long operations, and the program's cursors.
//
// The cursors are resources of the application; the engine names them by id and sets them
// through the window hooks (core/ui_hooks.h).
#pragma once

// The frames of the standard busy cursor are the cursor resources 209-216; those of the
// alternate set are 600-606.
constexpr int kBusyCursorFirstFrame = 209;
constexpr int kBusyCursorLastFrame = 216;
constexpr int kAlternateBusyCursorFirstFrame = 600;
constexpr int kAlternateBusyCursorLastFrame = 606;

class BusyCursor {
public:
    // Starts at the set's first frame; with show set that frame is shown at once. spare is
    // kept for the caller and has no effect.
    explicit BusyCursor(bool show = true, bool alternate = false, int spare = 0);

    // Shows the next frame, wrapping around the set: forward for a direction of 0 or more,
    // backward for a negative one. The first step of a cursor not yet shown shows the first
    // frame.
    void step(int direction = 1);

    bool isAlternate() const { return alternate_; }
    bool isStarted() const { return started_; }
    int spare() const { return spare_; }
    // The frame that the next step shows (before wrapping).
    int frame() const { return frame_; }

private:
    int firstFrame() const;
    int lastFrame() const;

    bool alternate_;
    bool started_ = false;
    int spare_;
    int frame_;
};

// Sets the standard arrow cursor.
void restoreArrowCursor();
// Sets the program's cursor resource of that id, or the standard arrow for -1.
void setCursorResource(int id);
