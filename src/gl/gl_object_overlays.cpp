/*
 * Draws the overlays of the scene pass: the transform box and spring lattice of a selected object,
 * or of the child of a selected ancestor. It also draws the lattice's particles and springs, the
 * settings' coloured line segments, and the 2D polyline with a square marking its start.
 * drawObjectOverlay calls drawSpringLattice inside its own matrix push but before the world matrix
 * is applied, so lattice positions are drawn in the coordinates current on entry.
 * drawOverlaySegments turns depth testing and depth writing back on before it returns.
 */
#include "gl/gl_object_overlays.h"

#include "gl/gl_api.h"
#include "gl/gl_camera.h"
#include "gl/gl_transform_box.h"
#include "render/render_settings.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/spring_lattice.h"

namespace {

// Option bits tested with hasOption. An object with both hidden bits gets no overlay, and one that
// is only under a selected parent gets its box only with kOptionBoxUnderSelectedParent.
constexpr unsigned kOptionFrontHidden = 2;
constexpr unsigned kOptionBackHidden = 4;
constexpr unsigned kOptionBoxUnderSelectedParent = 8;

void color3(const ColorRGBA& c) {
    glColor3f(c.r, c.g, c.b);
}

}  // namespace

void drawSpringLattice(const RenderSettings& settings, Object& object) {
    SpringLattice* lattice = object.springLattice().get();
    if (lattice == nullptr) return;
    glPointSize(5.0f);
    glBegin(GL_POINTS);
    for (int i = 0; i < lattice->particleCount(); ++i) {
        // Pinned particles are drawn blue unless the lattice draws every particle as unpinned; all
        // the others take the pivot colour.
        if (lattice->drawsAllUnpinned() || !lattice->particlePinned(i))
            color3(settings.pivotColor);
        else
            glColor3f(0, 0, 1);
        Vector3D p = lattice->particlePosition(i);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    color3(settings.selectionColor);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < lattice->springCount(); ++i) {
        int a = 0, b = 0;
        lattice->springEnds(i, &a, &b);
        // Springs whose end indices fall outside the particle range are skipped rather than drawn.
        if (a < 0 || b < 0 || a >= lattice->particleCount() || b >= lattice->particleCount())
            continue;
        Vector3D pa = lattice->particlePosition(a), pb = lattice->particlePosition(b);
        glVertex3d(pa.x, pa.y, pa.z);
        glVertex3d(pb.x, pb.y, pb.z);
    }
    glEnd();
}

void drawObjectOverlay(Object& object, const RenderSettings& settings) {
    if (settings.drawing2D) return;
    if (object.hasOption(kOptionFrontHidden) && object.hasOption(kOptionBackHidden)) return;
    if (settings.renderLevel && !object.isDrawable()) return;
    bool parentSelected = false;
    // Walks up to the root but does not test it; any selected ancestor sets parentSelected.
    for (DAGNode* node = object.parent(); node != nullptr && !node->isRoot(); node = node->parent())
        if (node->isSelected()) parentSelected = true;
    bool selected = object.isSelected();
    if (!selected && !parentSelected) return;
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glPushMatrix();
    drawSpringLattice(settings, object);
    // With localCoordinates the world matrix is not applied and the box comes from bounds();
    // otherwise localBounds() is drawn under the world matrix.
    if (!settings.localCoordinates) multiplyGLMatrix(object.worldMatrix());
    if (parentSelected && !selected) {
        if (!object.hasOption(kOptionBoxUnderSelectedParent)) {
            // This early return still pops the matrix pushed above, so the push and the pop stay
            // paired.
            glPopMatrix();
            return;
        }
        glDisable(GL_LIGHTING);
        color3(settings.parentSelectedColor);
    } else {
        glDisable(GL_LIGHTING);
        color3(object.isPrimarySelection() ? settings.selectionColor : settings.selectedColor);
    }
    Box3D box = settings.localCoordinates ? object.bounds(DetailLevel::Preview)
                                          : object.localBounds(DetailLevel::Preview);
    Vector3D centre = box.center();
    auto* primitive = dynamic_cast<ObjectP*>(&object);
    // A null primitive's box and centre are shifted by its transform's translation. For example,
    // box (-1,-1,-1) to (1,1,1) with translation (5,0,0) becomes (4,-1,-1) to (6,1,1).
    if (primitive != nullptr && primitive->isNullPrimitive()) {
        Vector3D t = object.transform().translate();
        box = Box3D(Vector3D(box.minX + t.x, box.minY + t.y, box.minZ + t.z),
                    Vector3D(box.maxX + t.x, box.maxY + t.y, box.maxZ + t.z));
        centre = centre + t;
    }
    drawObjectTransformBox(settings, box, centre, nullptr);
    glPopMatrix();
}

void drawOverlaySegments(const RenderSettings& settings) {
    const GrowArray<Vector3D>& points = settings.overlaySegments;
    if (!settings.showSmallOverlays || points.count == 0) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const ColorRGBA& c = settings.overlayColor;
    glColor4f(c.r, c.g, c.b, c.a);
    glLineWidth(2.0f);
    // Per-vertex colours apply only when there is exactly one colour per point; otherwise every
    // segment uses overlayColor.
    bool ownColours = settings.overlaySegmentColors.count == points.count;
    glBegin(GL_LINES);
    // Points are taken in pairs, and with an odd count the last point is ignored: 5 points give 2
    // segments.
    for (int i = 0; i + 1 < points.count; i += 2) {
        for (int k : {i, i + 1}) {
            if (ownColours) {
                const ColorRGBA& own = settings.overlaySegmentColors[k];
                glColor4f(own.r, own.g, own.b, own.a);
            }
            glVertex3d(points[k].x, points[k].y, points[k].z);
        }
    }
    glEnd();
    glLineWidth(1.0f);
    // Depth testing and writing are turned back on unconditionally, whatever their state was on
    // entry.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void drawOverlayPolyline(const RenderSettings& settings) {
    const GrowArray<Vector2D>& points = settings.overlayPolyline;
    if (points.count == 0) return;
    color3(settings.startEndColor);
    // The start marker is a square 7 pixel sizes wide, spanning -3 to +4 in x and -4 to +3 in y
    // around the first point; with pixelSize 0.5 it covers x-1.5 to x+2.
    double s = settings.pixelSize;
    const Vector2D& p = points[0];
    glBegin(GL_QUADS);
    glVertex3d(p.x - 3 * s, p.y - 4 * s, 0);
    glVertex3d(p.x + 4 * s, p.y - 4 * s, 0);
    glVertex3d(p.x + 4 * s, p.y + 3 * s, 0);
    glVertex3d(p.x - 3 * s, p.y + 3 * s, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (const Vector2D& q : points) glVertex3d(q.x, q.y, 0);
    glEnd();
}
