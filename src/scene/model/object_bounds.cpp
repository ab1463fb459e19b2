// Bounds, centring, ray picking and the volume test of objects.
#include <cmath>

#include "geometry/packed_obj_db.h"
#include "geometry/plane3d.h"
#include "geometry/selection_volume.h"
#include "scene/model/object.h"

namespace {

// The weights of p in the triangle (a, b, c), from the areas of the
// sub-triangles; all zero for a degenerate triangle.
void barycentric(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& p,
                 double w[3]) {
    // n is the triangle's normal scaled by twice its area, so dot(n, n) is that doubled area
    // squared. Each weight is a sub-triangle's signed doubled area projected on n, divided by that
    // square. For example, a=(0,0,0), b=(1,0,0), c=(0,1,0) and p=a give w[0]=1, w[1]=0, w[2]=0.
    Vector3D n = cross3D(b - a, c - a);
    double area = dot3D(n, n);
    // The test is a negated comparison so that a NaN area also counts as degenerate.
    if (!(area > 0)) {
        w[0] = w[1] = w[2] = 0;
        return;
    }
    w[0] = dot3D(cross3D(c - b, p - b), n) / area;
    w[1] = dot3D(cross3D(a - c, p - c), n) / area;
    // The third weight follows from the first two because the weights of a non-degenerate triangle
    // sum to 1.
    w[2] = 1.0 - w[0] - w[1];
}

}  // namespace

bool Object::isNullObject() const {
    return isNullPrimitiveObject(this);
}

// Gives local bounds at the level effectiveLevel picks for the requested one, with no transform
// applied.
Box3D Object::bounds(DetailLevel level) {
    return localBounds(effectiveLevel(level));
}

Box3D Object::worldBounds(DetailLevel level) {
    Box3D local = localBounds(effectiveLevel(level));
    Matrix4x4 matrix = worldMatrix();
    // A null object's box is also shifted by its transform's origin, added to the translation held
    // in elements 12 to 14 of the world matrix.
    if (isNullObject()) {
        const Vector3D& origin = transform().origin();
        matrix[12] += origin.x;
        matrix[13] += origin.y;
        matrix[14] += origin.z;
    }
    return transformBox(local, matrix);
}

// Unlike worldBounds, this uses levelBounds and applies the plain world matrix, with no origin
// shift for null objects.
Box3D Object::levelWorldBounds(DetailLevel level) {
    return transformBox(levelBounds(effectiveLevel(level)), worldMatrix());
}

// Places the local box in the parent's space using only this object's own transform matrix.
Box3D Object::boundsInParent(DetailLevel level) {
    return transformBox(localBounds(effectiveLevel(level)), transform().matrix());
}

// An invisible object yields an empty box, and an invisible child is skipped along with its whole
// subtree. A null child adds nothing itself, but its descendants still count. With oneLevel set,
// only direct children are added.
Box3D Object::hierarchyWorldBounds(DetailLevel level, bool oneLevel) {
    Box3D box;
    if (!isVisible(true)) return box;
    for (int i = 0; i < childCount(false); ++i) {
        Object* child = asObject(childAt(i));
        if (child == nullptr || !child->isVisible(true)) continue;
        if (!child->isNullObject()) box.unite(child->levelWorldBounds(level));
        if (!oneLevel && child->childCount(false) > 0)
            box.unite(child->hierarchyWorldBounds(level, false));
    }
    if (!isNullObject()) box.unite(levelWorldBounds(level));
    return box;
}

Box3D Object::hierarchyBounds(DetailLevel level, bool oneLevel, const Matrix4x4* matrix) {
    Box3D box;
    if (!isVisible(true)) return box;
    // While the children are measured, this object's transform is replaced by an identity one, or
    // by matrix when given, so their world bounds use that in its place. The saved copy is put
    // back before returning.
    const Transform saved = transform();
    transform() = Transform();
    if (matrix != nullptr) transform().setMatrix(*matrix);
    for (int i = 0; i < childCount(false); ++i) {
        Object* child = asObject(childAt(i));
        if (child == nullptr || !child->isVisible(true)) continue;
        if (!child->isNullObject()) box.unite(child->levelWorldBounds(level));
        // Deeper calls pass no matrix, so each nested object is measured with an identity
        // transform in place of its own.
        if (!oneLevel && child->childCount(false) > 0)
            box.unite(child->hierarchyBounds(level, false, nullptr));
    }
    if (!isNullObject()) box.unite(levelWorldBounds(level));
    transform() = saved;
    return box;
}

void Object::centeredBounds(Box3D* box, Vector3D* point) {
    // A null object with no children has no extent. The box collapses to the single point at
    // origin plus translate, and point is left unwritten.
    if (isNullObject() && childCount(false) == 0) {
        Box3D at;
        at.extend(transform().origin() + transform().translate());
        *box = at;
        return;
    }
    // The preview hierarchy box is re-expressed centred on 0 in X and Z and resting on Y=0. For
    // example, h from (2,1,4) to (6,5,8) gives (-2,0,-2) to (2,4,2) and point (0,2,0).
    Box3D h = hierarchyBounds(DetailLevel::Preview, false, nullptr);
    double hx = (h.maxX - h.minX) / 2;
    double hz = (h.maxZ - h.minZ) / 2;
    double height = h.maxY - h.minY;
    box->minX = -hx;
    box->maxX = hx;
    box->minY = 0;
    box->maxY = height;
    box->minZ = -hz;
    box->maxZ = hz;
    if (point != nullptr) *point = Vector3D(0, height / 2, 0);
}

// Moves the transform's origin to the centre of the members' preview world bounds, expressed in
// this object's local space. With no list given, it measures the members from
// collectReferencedMembers; if none of them resolves, it uses its own world bounds.
Vector3D Object::centerOrigin(const GrowArray<NameHandle>* members) {
    GrowArray<NameHandle> descendants(0, 10);
    const GrowArray<NameHandle>* list = members;
    if (list == nullptr) {
        collectReferencedMembers(descendants, false);
        list = &descendants;
    }
    Box3D world;
    bool any = false;
    for (const NameHandle& handle : *list) {
        // Entries that no longer name a node are skipped.
        DAGNode* node = asDAGNode(memberOf(handle));
        if (node == nullptr) continue;
        Object* object = asObject(node);
        // Object members give their preview world bounds; other DAG nodes give their plain
        // worldBounds.
        world.unite(object != nullptr ? object->worldBounds(DetailLevel::Preview)
                                      : node->worldBounds());
        any = true;
    }
    if (!any) world = worldBounds(DetailLevel::Preview);
    Vector3D centre((world.minX + world.maxX) / 2, (world.minY + world.maxY) / 2,
                    (world.minZ + world.maxZ) / 2);
    // The inverse world matrix takes the world-space centre into local space, where the origin is
    // stored.
    Matrix4x4 inverse;
    invertMatrix(inverse, worldMatrix());
    Vector3D local;
    transformPoint(local, inverse, centre);
    transform().setOrigin(local);
    // Only an explicitly given list is reparented to this object. Members found by
    // collectReferencedMembers keep their parents, and this object is never made its own child.
    if (members != nullptr) {
        for (const NameHandle& handle : *members) {
            DAGNode* node = asDAGNode(memberOf(handle));
            if (node != nullptr && node != this) node->setParentByName(name());
        }
    }
    return local;
}

// *parameter is read as well as written. It must come in holding an upper limit such as 1, since
// only hits with t below it are kept, and so the nearest hit wins.
bool Object::pickSegment(const Vector3D& start, const Vector3D& end, int* element,
                         double* parameter, Vector3D* point, Vector3D* texCoord, Vector3D* normal,
                         bool identity, bool preview2D) {
    *element = -1;
    Matrix4x4 world;
    setIdentity(world);
    // With identity set, the segment is taken as already being in local space.
    if (!identity) world = worldMatrix();
    Matrix4x4 inverse;
    invertMatrix(inverse, world);
    Vector3D a, b;
    transformPoint(a, inverse, start);
    transformPoint(b, inverse, end);
    const DetailLevel level = preview2D ? DetailLevel::Preview2D : DetailLevel::Preview;
    // A segment that misses the local bounds misses everything and leaves element at -1.
    if (!segmentHitsBox(a, b, localBounds(level))) return false;
    PackedObjDB* geometry = isNullObject() ? nullptr : baseGeometry(level);
    // With nothing to test (a null object, no base geometry, or positions but no elements), a hit
    // on the bounding box alone counts as a pick and element stays -1.
    if (geometry == nullptr || (geometry->positionCount() > 0 && geometry->elementCount() == 0))
        return true;

    // Asking for a point turns on per-triangle testing and the interpolation of point, texture
    // coordinate and normal.
    const bool details = point != nullptr;
    const Vector3D d = b - a;
    bool hit = false;
    GrowArray<int> positions(0, 10), texCoords(0, 10), normals(0, 10);
    GrowArray<Vector3D> polygon(0, 10);
    GrowArray<int> polygonIndex(0, 10);
    const int count = geometry->positionCount();
    for (int e = 0; e < geometry->elementCount(); ++e) {
        int kind, part;
        geometry->readElement(e, kind, part, positions, texCoords, normals, nullptr);
        // Skips elements with fewer than three positions, any out-of-range index, or a box the
        // segment misses.
        if (positions.count < 3) continue;
        Box3D box;
        bool valid = true;
        for (int index : positions) {
            if (index < 0 || index >= count) {
                valid = false;
                break;
            }
            box.extend(geometry->getPosition(index));
        }
        if (!valid || !segmentHitsBox(a, b, box)) continue;
        // Without details the polygon is tested whole; with them, each
        // triangle of its fan.
        int pieces = details ? positions.count - 2 : 1;
        for (int k = 0; k < pieces; ++k) {
            polygonIndex.count = 0;
            if (details) {
                polygonIndex.append(positions[0]);
                polygonIndex.append(positions[k + 1]);
                polygonIndex.append(positions[k + 2]);
            } else {
                polygonIndex.appendAll(positions);
            }
            polygon.count = 0;
            for (int index : polygonIndex) polygon.append(geometry->getPosition(index));
            bool positive = false, negative = false;
            // Each edge is tested against the segment direction. The sign of the triple product
            // says on which side of that edge the segment's line passes, and signs on both sides
            // mean it passes outside the polygon. Edges with a squared length under 0.001 are
            // ignored.
            for (int i = 0; i < polygon.count; ++i) {
                const Vector3D& p = polygon[i];
                Vector3D edge = polygon[(i + 1) % polygon.count] - p;
                if (dot3D(edge, edge) < 0.001) continue;
                double triple = dot3D(cross3D(edge, d), a - p);
                if (triple > 0) positive = true;
                if (triple < 0) negative = true;
            }
            if (positive && negative) continue;
            Plane3D plane;
            if (fitPolygonPlane(polygon, plane) != 0) continue;
            double d0 = plane.signedDistance(a);
            double d1 = plane.signedDistance(b);
            // Equal distances mean the segment runs parallel to the plane.
            if (d0 == d1) continue;
            // The crossing lies where the signed distance reaches zero. For example, d0=2 and
            // d1=-6 give t=0.25, a quarter of the way from a to b.
            double t = d0 / (d0 - d1);
            if (!(t >= 0 && t <= 1 && t < *parameter)) continue;
            *element = e;
            *parameter = t;
            hit = true;
            // Without details, the search goes on for a nearer polygon. With details, each nearer
            // triangle overwrites the point, texture coordinate and normal.
            if (!details) continue;
            // A transform keeps ratios along the segment, so t found in local space also places
            // the hit on the start-to-end segment.
            Vector3D at = start + t * (end - start);
            *point = at;
            Vector3D corner[3];
            // The weights are computed in world space, from corners moved by world and the
            // world-space hit point.
            for (int j = 0; j < 3; ++j) transformPoint(corner[j], world, polygon[j]);
            double w[3];
            barycentric(corner[0], corner[1], corner[2], at, w);
            Vector3D uv, n;
            for (int j = 0; j < 3; ++j) {
                uv = uv + w[j] * geometry->getTexCoord(polygonIndex[j]);
                n = n + w[j] * geometry->getNormal(polygonIndex[j]);
            }
            if (texCoord != nullptr) *texCoord = uv;
            if (normal != nullptr) {
                Matrix4x4 rotation;
                // Only the rotation of the world transform is applied to the interpolated normal,
                // so translation does not move it; the normal is not renormalized here.
                worldTransform().rotationMatrix(rotation);
                transformPoint(*normal, rotation, n);
            }
        }
    }
    return hit;
}

bool Object::intersectsVolume(const Vector3D corners[8], bool identity) {
    // The given corners are brought into local space unless identity is set, and the planes are
    // computed only after the corners are placed. Only a mesh result of exactly 1 counts as
    // intersecting.
    SelectionVolume volume;
    Matrix4x4 inverse;
    setIdentity(inverse);
    if (!identity) invertMatrix(inverse, worldMatrix());
    for (int k = 0; k < SelectionVolume::kCornerCount; ++k)
        transformPoint(volume.corners[k], inverse, corners[k]);
    volume.computePlanes();
    return volume.intersectsMesh(baseGeometry(DetailLevel::Preview)) == 1;
}
