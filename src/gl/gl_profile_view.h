// The bevel profile view: the perimeter ("OUTSIDE") bevel profile of an
// extruded object's style mirrored left of x = -33 and the holes' right of
// x = 0, y running from the front to the back, with labels, dashed guides
// at the face and the depth, the outlines and the split markers of the
// view's handle editor.
#pragma once

#include <string>
#include <vector>

class Camera;
class Matrix4x4;
class ObjectX;
class ObjectXStyle;
class Profile;
class RenderSettings;
class Scene;
class SplitMarkerEditor;
struct ColorRGBA;
struct Vector3D;

// The drawing services the view takes from the scene pass's frame state,
// camera, text and outline code; they start as those functions, and a test
// may put recorders in their place.
struct ProfileViewPainters {
    void (*setupFrameState)(Scene* scene, const RenderSettings& settings) = nullptr;
    void (*setUpCamera)(Scene* scene, RenderSettings& settings, Camera& camera) = nullptr;
    double (*textWidth)(const RenderSettings& settings, const char* text,
                        bool inWorldUnits) = nullptr;
    void (*drawWorldText)(const RenderSettings& settings, const char* text, const Vector3D& pen,
                          const Matrix4x4* orientation, bool vertical, double scale,
                          const ColorRGBA* color) = nullptr;
    void (*drawBevelProfileOutline)(Profile* profile, double margin, int partCode,
                                    const RenderSettings& settings) = nullptr;
    void (*drawViewBorder)(Scene* scene, const RenderSettings& settings) = nullptr;
};
ProfileViewPainters& profileViewPainters();

// The view's pixel size, the camera's ortho width over the settings'
// height. An orthographic camera also writes it and the four extents
// (centred on the camera's world translation) into the settings; a
// perspective one writes 0 to all five.
double profileViewPixelSize(RenderSettings& settings, const Camera& camera);

// The vertical range the view spans: 0..100, or for a long extrusion the
// open ends of the perimeter outline (else its bounds) widened by 25.
void profileViewRange(const ObjectX* object, ObjectXStyle* style, double& min, double& max);

// One label: its text, where it starts, whether it runs downwards.
struct ProfileViewLabel {
    std::string text;
    double x, y;
    bool vertical;
};
// The label scale at pixel size p.
double profileLabelScale(double p, bool longExtrusion);
// The labels of the view; widthOf gives a text's width in world units at
// scale 1, for centring.
std::vector<ProfileViewLabel> profileViewLabels(double p, bool longExtrusion, double min,
                                                double max,
                                                double (*widthOf)(const char*, const void*),
                                                const void* context);

// Draws the view with its GL context current. 0.
int drawProfileViewScene(Scene* scene, RenderSettings& settings, Camera& camera, ObjectX* object,
                         SplitMarkerEditor* editor);
