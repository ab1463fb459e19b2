// The editing marks of the bevel profile view's material sections: arrows
// at the section boundaries and 13 x 13 material icons. The perimeter side
// is drawn mirrored (x at -x - 33), the hole side as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"

class InputProfile2;
class ObjectXStyle;
class Profile;
struct MaterialInterval;

// Flags of the marker routines: bit 0 the perimeter side, bit 1 the hole
// side (drawn unmirrored), bit 2 drawn by the profile view.
constexpr int kMarkerPerimeter = 1;
constexpr int kMarkerHole = 2;
constexpr int kMarkerProfileView = 4;

// x as the side draws it: mirrored about x = -16.5 unless flags has the
// hole bit.
double markerX(double x, int flags);

// The corners of an arrow with its tip at p pointing back along d (a
// direction of any length), at scale s: the notch at p + 10 s d, the barbs
// at p + 14 s d +- 4.5 s n with n = (-d.y, d.x), and the chevron's
// reach point at p + 18 s d. Unmirrored.
struct ProfileArrowPoints {
    Vector2D tip, notch, barbLeft, barbRight, reach;
};
ProfileArrowPoints profileArrowPoints(const Vector2D& p, const Vector2D& d, double s);

// kind 1 filled, 0 outline only, 2 pale filled.
void drawProfileArrow(const Vector2D& p, const Vector2D& d, double s, int kind, int flags);
void drawProfileArrowChevron(const Vector2D& p, const Vector2D& d, double s, int flags);

// The icon of a material index: 13 x 13 RGB bytes, rows bottom-up; one
// picture for each of 0..5 and one for every other index.
const std::uint8_t* materialIconPixels(int materialIndex);
constexpr int kMaterialIconSize = 13;
// The icon at point (mirrored as flags say), z = 1 when raised, else 0.
void drawMaterialIconAt(const Vector2D& point, int materialIndex, bool raised, int flags);

// What the marks show of the view's profile handle editor; the editor fills
// it before the view draws.
class SplitMarkerEditor {
public:
    virtual ~SplitMarkerEditor() = default;

    // Flags: bit 0 show the shape points, bit 1 show the splits, bit 2 a
    // boundary is dragged, bit 3 a marker is dragged.
    static constexpr int kShowPoints = 1, kShowSplits = 2, kDragBoundary = 4, kDragMarker = 8;

    // The split list of a shape on a side (0 perimeter, 1 hole): the
    // material intervals of the style's property entry of the shape; null
    // when it has none.
    virtual const GrowArray<MaterialInterval>* findSplit(int side, int shape) const;
    // Whether the boundary at fraction is fixed for the shape and side.
    bool isFixed(int side, int shape, double fraction) const;
    // Whether the editor works on the side: side 0 with flags bit 0, or
    // side 1 with flags bit 1.
    bool worksOn(int markerSide) const;

    ObjectXStyle* style = nullptr;
    int flags = 0;
    int side = 2;  // 0 perimeter, 1 hole, 2 none
    Vector2D dragPoint;
    Vector2D dragDirection;
    bool hasDragFraction = false;
    double dragFraction = 0.0;
    int shapeIndex = -1;
    int splitIndex = 0;
    int draggedMaterial = -1;
    int dragMode = 0;  // 1 front cap, 2 back cap, 3 section, 0 other
    // The fixed boundary fractions per shape, for the perimeter and the hole.
    std::vector<std::vector<double>> fixedFractions[2];
    // The outline margin and the vertical range the profile view shows; the
    // view writes the range.
    double margin = 0.2;
    double verticalRange[2] = {0.0, 100.0};
};

// One mark of the split drawing, in the order drawn.
struct SplitMark {
    enum Kind { Dot, Chevron, Arrow, Icon } kind = Dot;
    Vector2D point;
    Vector2D direction;  // chevrons and arrows
    int arrowKind = 1;   // arrows
    int material = 0;    // icons
    int raised = 0;      // icons: 0, 1 or 2
    int flags = 0;       // as the drawing routine takes them
};

// The marks of drawProfileSplitMarkers for the outline of one side.
std::vector<SplitMark> planProfileSplitMarkers(const InputProfile2* outline,
                                               const SplitMarkerEditor& editor, double p, int flags,
                                               double min, double max, double offset);
// The dots on the shape points, arrows at the split boundaries, icons of the
// sections and of the front and back, and the dragged boundary and marker.
void drawProfileSplitMarkers(Profile* profile, const SplitMarkerEditor& editor, double p, int flags,
                             double min, double max, double offset);
// The icon of a marker dragged outside a section.
void drawDraggedMarker(Profile* profile, const SplitMarkerEditor& editor, double p, int flags,
                       double min, double max);
// The icon with, when raised, the highlight of the dragged section or cap.
void drawMaterialIcon(Profile* profile, const SplitMarkerEditor& editor, const Vector2D& point,
                      int materialIndex, int raised, int flags, double min, double max);
