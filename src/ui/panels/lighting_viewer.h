// VividLightingViewer: the Light Editor's lighting ball, a shaded sphere lit
// by the scene's lights and seen like the main camera, with an icon for
// each light. Dragging on it turns the selected light (through a
// DragRotator on the scene's "lighting_cam"); each drag records one undo
// step.
#pragma once

#include <memory>

#include "toolkit/gl_window.h"

class DragRotator;
class GLRenderer;
class SceneMember;

class VividLightingViewer : public qvGLWindow {
public:
    VividLightingViewer(const qvRect& rect, qvWindow* parent);
    ~VividLightingViewer() override;

    void getClassName(char* buffer) override;
    void requestRedraw() override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;

    // A new rotator for the scene's "lighting_cam" over the whole client
    // area, the camera's aspect set from the client size.
    void setUp();

    DragRotator* rotator() const { return rotator_.get(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isDragging() const { return dragging_; }
    // Pictures drawn so far (tests wait on it).
    int drawCount() const { return drawCount_; }

private:
    // The 3D Preview and the Light Editor's swatch follow a turned light.
    void afterTurn(bool shift);

    std::unique_ptr<DragRotator> rotator_;
    std::unique_ptr<GLRenderer> renderer_;
    bool enabled_ = false;
    bool dragging_ = false;
    int drawCount_ = 0;
};
