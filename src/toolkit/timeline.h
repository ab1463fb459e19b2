// qvTimeline: the time ruler across the top of the animation timeline. It
// maps a visible range of frames onto its band, labels it with frame numbers
// or time codes, shades the animation's frame range and the work range and
// carries three draggable markers: the current frame, the work start and
// the work end.
//
// While a drag lasts every step tells the parent 1 when the visible range
// scrolled, else 0; the parent asks dragMarker which value moved. Setters
// never notify. The track rows share the ruler's frame scale through
// frameAtRowX.
#pragma once

#include "toolkit/control.h"

class qvDevice;

// Set from a press on a dragged control (the ruler) to its release; the
// timeline panel pauses playback while it is set.
extern bool controlDragActive;

enum TimelineMarker {
    kMarkerNone = 0,
    kMarkerCurrentFrame = 1,
    kMarkerWorkStart = 2,
    kMarkerWorkEnd = 3
};

// Room for the longest label makeTimecode writes.
constexpr int kTimecodeCapacity = 48;

class qvTimeline : public qvControl {
public:
    qvTimeline(const char* title, const qvRect& bounds, qvWindow* parent, int commandId,
               int currentFrame, int frameStart, int frameEnd, int workStart, int workEnd,
               int visibleStart, int visibleEnd, bool showsFrameNumbers, double framesPerSecond);

    void initFields() override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void disable() override { qvControl::disable(); }
    void enable() override { qvControl::enable(); }

    virtual void setContentEnd(int frame) { contentEnd = frame; }
    virtual int currentFrame() { return current; }
    virtual void setCurrentFrame(int frame);
    virtual bool showsFrameNumbers() { return frameNumbers; }
    virtual void setShowsFrameNumbers(bool on);
    virtual double framesPerSecond() { return rate; }
    virtual void setFramesPerSecond(double fps);
    virtual int frameStart() { return rangeStart; }
    virtual void setFrameStart(int frame);
    virtual int frameEnd() { return rangeEnd; }
    virtual void setFrameEnd(int frame);
    virtual int workStart() { return workFrom; }
    virtual void setWorkStart(int frame);
    virtual int workEnd() { return workTo; }
    virtual void setWorkEnd(int frame);
    virtual int visibleStart() { return shownFrom; }
    virtual void setVisibleStart(int frame);
    virtual int visibleEnd() { return shownTo; }
    virtual void setVisibleEnd(int frame);
    virtual int dragMarker() { return marker; }
    // Halve or double the visible span about a frame (-1: the current one).
    virtual void zoomIn(int frame);
    virtual void zoomOut(int frame);
    // a = -1 shows the animation's frame range; the current frame is pulled
    // into the new range.
    virtual void setVisibleRange(int a, int b);
    // The marker under the latest pressed point; a press away from every
    // marker moves the current frame there and takes it.
    virtual int hitTestMarkers();

    // The band onto which the visible range is mapped, in window
    // coordinates, and its width.
    qvRect rulerBand();
    int bandWidth();
    // x of a frame from the band's left edge, and the frame under a window x.
    int xForFrame(int frame);
    int frameAtX(int x);
    // The frame under an x of a track row, whose origin is the band's left.
    int frameAtRowX(int x) { return frameAtX(x + 5); }
    // Writes a frame's label as a time code (a frame number when the rate is
    // not above 0) into text, kTimecodeCapacity bytes; 0.
    int makeTimecode(int frame, char* text, bool alwaysWithHours);
    // The ruler's label of a frame: a frame number or a time code.
    void labelOf(int frame, char* text);
    // Frames between labels when one label is labelWidth pixels wide, and
    // the first labelled frame for a step (never visibleStart itself).
    int labelStep(int labelWidth);
    int firstLabelledFrame(int step);

    int getContentEnd() const { return contentEnd; }
    int getGrabOffset() const { return grabOffset; }
    bool hasMoved() const { return dragMoved; }

private:
    double span();
    void moveVisible(int by);
    void paintRuler(qvDevice& device);
    void paintLabels(qvDevice& device, int step);
    void paintMarkers(qvDevice& device);

    bool frameNumbers = false;
    int contentEnd = 0;
    double rate = 30.0;
    int current = 0;
    int rangeStart = 0;
    int rangeEnd = 150;
    int workFrom = 0;
    int workTo = 150;
    int shownFrom = 0;
    int shownTo = 150;
    bool dragMoved = false;
    int pressX = 0;
    int pressY = 0;
    int lastX = 0;
    int lastY = 0;
    int marker = kMarkerNone;
    int grabOffset = 0;
};
