/*
 * Reads, writes and evaluates material stacks. A MaterialStack is an ordered list of
 * MaterialStackItem entries; each item names a material through a NameHandle and carries its own
 * mapping, tiling, blending and texture transform. Reading stores the material's name in
 * pendingName, and relinkMaterials later binds it to the scene's name table. At render time the
 * stack gathers texture needs from its items. Each item's shade then maps the sample's object
 * position or screen footprint into texture space (mapPoint), applies the tiling rules, and passes
 * the sample to its material. copyFrom and resolveInto move stacks between scenes, copying or
 * reusing the materials named.
 */
#include "scene/model/material_stack.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "geometry/fast_trig.h"
#include "scene/model/material.h"
#include "scene/model/member_factory.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"
#include "scene/model/surface_sample.h"

namespace {

struct MappingWord {
    const char* word;
    int style;
};

// Words read, in the order they are compared; the first word of each style
// is the one written.
const MappingWord kMappingWords[] = {
    {"UV", kMappingUV},
    {"Spherical", kMappingSpherical},
    {"SphericalLocal", kMappingSpherical},
    {"PlanarX", kMappingPlanarX},
    {"PlanarXLocal", kMappingPlanarX},
    {"PlanarY", kMappingPlanarY},
    {"PlanarYLocal", kMappingPlanarY},
    {"PlanarZ", kMappingPlanarZ},
    {"PlanarZLocal", kMappingPlanarZ},
    {"PlanarNX", kMappingPlanarNX},
    {"PlanarNXLocal", kMappingPlanarNX},
    {"PlanarNY", kMappingPlanarNY},
    {"PlanarNYLocal", kMappingPlanarNY},
    {"PlanarNZ", kMappingPlanarNZ},
    {"PlanarNZLocal", kMappingPlanarNZ},
    {"CylindricalX", kMappingCylindricalX},
    {"CylindricalY", kMappingCylindricalY},
    {"CylindricalZ", kMappingCylindricalZ},
    {"Cubic", kMappingCubic},
};

constexpr const char* kDefaultMaterialName = "defaultMtl";

// An extent of a box as an int; extents beyond the int range (or not a
// number) are clipped, so a huge box cannot overflow the conversion.
int truncatedExtent(double extent) {
    // The negated comparison also catches NaN, which returns 0; for example, an extent of 3e10
    // clips to 2147483647, and 12.7 truncates to 12.
    if (!(extent > -2147483647.0)) return extent != extent ? 0 : -2147483647;
    if (extent > 2147483647.0) return 2147483647;
    return static_cast<int>(extent);
}

// The angle of (a, b) around the circle as a fraction 0..1.
double circleFraction(double x, double y) {
    Vector2D d;
    normalize2D(d, Vector2D(x, y));
    double angle = fastAtan2(d.y, d.x);
    // A negative angle from fastAtan2 is moved into the positive range before scaling, so the
    // result runs from 0 up to 1.
    if (angle < 0) angle += 6.2831854;
    return angle * 0.1591549;
}

// Adds 1 while t < 0 and subtracts 1 while t > 1 (1 itself stays), in one
// step so that no value makes it loop for long.
double wrapUnit(double t) {
    // For example, -2.3 gives -2.3 - (-3) = 0.7, and on the other side 2.3 gives 2.3 - 2 = 0.3,
    // while exactly 2.0 gives 1.0.
    if (t < 0) return t - std::floor(t);
    if (t > 1) return t - (std::ceil(t) - 1.0);
    return t;
}

double clampUnit(double t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// Truncates the token to at most size characters; out is untouched on a read failure.
int readToken(CommandIO& io, std::string& out, int size) {
    std::string token;
    if (io.readToken(token) != 0) return kStreamError;
    if (static_cast<int>(token.size()) > size) token.resize(static_cast<size_t>(size));
    out = token;
    return kStreamOk;
}

int readVectorValue(CommandIO& io, Vector3D& out) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    out = Vector3D(v[0], v[1], v[2]);
    return kStreamOk;
}

}  // namespace

// Returns the first word listed for the style, so a style read as "SphericalLocal" is written back
// as "Spherical"; codes not in the table give "UV".
const char* mappingStyleName(int style) {
    for (const MappingWord& w : kMappingWords)
        if (w.style == style) return w.word;
    return "UV";
}

// Matching is exact and case-sensitive; null or unknown text reads as UV.
int mappingStyleFromName(const char* text) {
    if (text == nullptr) return kMappingUV;
    for (const MappingWord& w : kMappingWords)
        if (std::strcmp(text, w.word) == 0) return w.style;
    return kMappingUV;
}

// Picks the two box extents that span the style's texture plane. For example, PlanarX on a box 4
// wide, 2 high and 6 deep gives width 6 (z) and height 2 (y). UV, Spherical and any other style
// give 0 by 0.
void mappingExtent(int style, const Box3D& box, int* width, int* height) {
    int dx = truncatedExtent(box.maxX - box.minX);
    int dy = truncatedExtent(box.maxY - box.minY);
    int dz = truncatedExtent(box.maxZ - box.minZ);
    int w = 0, h = 0;
    switch (style) {
        case kMappingPlanarX:
        case kMappingPlanarNX:
            w = dz, h = dy;
            break;
        case kMappingPlanarY:
        case kMappingPlanarNY:
        case kMappingCylindricalZ:
            w = dx, h = dz;
            break;
        case kMappingCylindricalX:
            w = dz, h = dx;
            break;
        case kMappingPlanarZ:
        case kMappingPlanarNZ:
        case kMappingCylindricalY:
        case kMappingCubic:
            w = dx, h = dy;
            break;
        default:
            break;
    }
    *width = w;
    *height = h;
}

// --- MaterialStackItem ---

MaterialStackItem::MaterialStackItem()
    : applyObjectMatrix(identityMatrix()), textureMatrix(identityMatrix()) {}

const KeywordTable& MaterialStackItem::keywords() {
    using I = MaterialStackItem;
    static const KeywordTable table({
        {"applySpread", keywordHandler<I, &I::readApplySpread>},
        {"applyWidth", keywordHandler<I, &I::readApplyWidth>},
        {"applyHeight", keywordHandler<I, &I::readApplyHeight>},
        {"applyCenter", keywordHandler<I, &I::readApplyCenter>},
        {"applyObjectMatrix", keywordHandler<I, &I::readApplyObjectMatrix>},
        {"material", keywordHandler<I, &I::readMaterial>},
        {"mappingStyle", keywordHandler<I, &I::readMappingStyle>},
        {"blendingAmount", keywordHandler<I, &I::readBlendingAmount>},
        {"blendingStyle", keywordHandler<I, &I::readBlendingStyle>},
        {"tilingStyle", keywordHandler<I, &I::readTilingStyle>},
        {"tilingX", keywordHandler<I, &I::readTilingX>},
        {"tilingY", keywordHandler<I, &I::readTilingY>},
        {"transform", keywordHandler<I, &I::readTransform>},
        {"end", endBlockHandler},
    });
    return table;
}

// Writes every field except enabled. applyObjectMatrix is written only when it differs from
// identity, and transform only when hasTransform is set. The value returned is the status of the
// last line written.
int MaterialStackItem::writeCommands(CommandIO& io) {
    Material* m = material();
    io.writeFormatted("material \"%s\"\n", escapeQuotes(m != nullptr ? m->name() : "").c_str());
    io.writeFormatted("applySpread %d\n", applySpread ? 1 : 0);
    io.writeFormatted("applyWidth %g\n", applyWidth);
    io.writeFormatted("applyHeight %g\n", applyHeight);
    io.writeFormatted("applyCenter %g %g %g\n", applyCenter.x, applyCenter.y, applyCenter.z);
    if (applyObjectMatrix != identityMatrix()) {
        const Matrix4x4& a = applyObjectMatrix;
        io.writeFormatted(
            "applyObjectMatrix\n\t%g %g %g %g\n\t%g %g %g %g\n\t%g %g %g %g\n\t%g %g %g %g\n", a[0],
            a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
            a[15]);
    }
    io.writeFormatted("mappingStyle \"%s\"\n", mappingStyleName(mappingStyle));
    io.writeFormatted("blendingAmount %g\n", blendingAmount);
    io.writeFormatted("blendingStyle \"%s\"\n", blendModeName(blendingStyle));
    io.writeFormatted("tilingStyle \"%s\"\n", tilingStyleName(tilingStyle));
    io.writeFormatted("tilingX %g\n", tilingX);
    int result = io.writeFormatted("tilingY %g\n", tilingY);
    if (hasTransform) {
        const Vector3D& o = transform.origin();
        const Vector3D& t = transform.translate();
        const Vector3D& r = transform.rotate();
        const Vector3D& s = transform.scale();
        result = io.writeFormatted("transform\n\t%g %g %g\n\t%g %g %g\n\t%g %g %g\n\t%g %g %g\n",
                                   o.x, o.y, o.z, t.x, t.y, t.z, r.x, r.y, r.z, s.x, s.y, s.z);
    }
    return result;
}

// Returns null both for an unbound handle and for a handle whose member is not a material.
Material* MaterialStackItem::material() const {
    auto* member = static_cast<SceneMember*>(materialHandle.member());
    if (member == nullptr || member->storedType() != MemberType::Material) return nullptr;
    return static_cast<Material*>(member);
}

// Same test as material() but through peekMember; collectTextureNeeds and shade use this one.
Material* MaterialStackItem::shadingMaterial() const {
    auto* member = static_cast<SceneMember*>(materialHandle.peekMember());
    if (member == nullptr || member->storedType() != MemberType::Material) return nullptr;
    return static_cast<Material*>(member);
}

// Materials are compared by identity, and the transform through Transform::equals rather than by
// textureMatrix.
bool MaterialStackItem::equals(const MaterialStackItem& other) const {
    return material() == other.material() && enabled == other.enabled &&
           applySpread == other.applySpread && applyWidth == other.applyWidth &&
           applyHeight == other.applyHeight && applyCenter.x == other.applyCenter.x &&
           applyCenter.y == other.applyCenter.y && applyCenter.z == other.applyCenter.z &&
           applyObjectMatrix == other.applyObjectMatrix && mappingStyle == other.mappingStyle &&
           blendingStyle == other.blendingStyle && blendingAmount == other.blendingAmount &&
           hasTransform == other.hasTransform && transform.equals(other.transform) &&
           tilingStyle == other.tilingStyle && tilingX == other.tilingX && tilingY == other.tilingY;
}

// A zero scale component is treated as 1, so the inverse never divides by zero. With scale (1, 1,
// 1), no rotation and no translation, the two half-unit shifts cancel, m is identity and
// hasTransform becomes false. A translation of 50 shifts the texture by -0.5.
void MaterialStackItem::setTransform(const Transform& t) {
    transform = t;
    const Vector3D& s = t.scale();
    const Vector3D& r = t.rotate();
    const Vector3D& tr = t.translate();
    double kx = s.x != 0 ? 1.0 / s.x : 1.0;
    double ky = s.y != 0 ? 1.0 / s.y : 1.0;
    double kz = s.z != 0 ? 1.0 / s.z : 1.0;
    // Applied in this order: (0.5, 0.5) to the origin, minus a hundredth of
    // the translation, the rotation undone, the inverse scale, and back.
    Matrix4x4 m, step;
    setTranslation(m, -0.5, -0.5, 0.0);
    setTranslation(step, -0.01 * tr.x, -0.01 * tr.y, -0.01 * tr.z);
    multiplyMatrices(m, m, step);
    step.setEulerRotation(-r.x, -r.y, -r.z);
    multiplyMatrices(m, m, step);
    setScale(step, kx, ky, kz);
    multiplyMatrices(m, m, step);
    setTranslation(step, 0.5, 0.5, 0.0);
    multiplyMatrices(m, m, step);
    textureMatrix = m;
    hasTransform = !m.isIdentity();
}

// Items are asked regardless of enabled. Any style from Spherical through Projection adds
// kNeedObjectCoords, because mapPoint reads the sample's object position for those styles.
void MaterialStackItem::collectTextureNeeds(SurfaceSample& sample) const {
    // Asked for every element of every tile, on the render threads.
    Material* m = shadingMaterial();
    if (m == nullptr) return;
    if (mappingStyle >= kMappingSpherical && mappingStyle <= kMappingProjection)
        sample.needs |= kNeedObjectCoords;
    m->collectTextureNeeds(sample);
}

// The pending name is cleared even when scene is null, so such an item keeps its previous handle
// and the name is not bound by a later call.
void MaterialStackItem::relink(Scene* scene) {
    if (!pendingName.empty() && scene != nullptr)
        materialHandle = NameHandle(&scene->nameTable(), pendingName.c_str());
    pendingName.clear();
}

// The scales are reciprocals of the apply size; an applyWidth of 4 gives scaleU 0.25, and a zero
// size gives 1 to avoid division by zero.
void MaterialStackItem::loadMappingValues(SurfaceSample& sample) const {
    sample.applySpread = applySpread;
    sample.applyWidth = applyWidth;
    sample.applyHeight = applyHeight;
    sample.scaleU = applyWidth != 0 ? 1.0 / applyWidth : 1.0;
    sample.scaleV = applyHeight != 0 ? 1.0 / applyHeight : 1.0;
    sample.applyCenter = applyCenter;
    sample.objectMatrix = applyObjectMatrix;
}

// In the bake path the screen footprint is taken as it is, with no mapping, texture transform or
// tiling counts. Otherwise mapPoint computes it with clamping on. The tiling switch then finishes
// the footprint, and the material shades it with the last argument forced false.
ColorRGBA MaterialStackItem::shade(SurfaceSample& s, bool warmUp, int styleOverride,
                                   int channelMask, bool premultiply, bool bake) const {
    const Material* m = shadingMaterial();
    if (m == nullptr) return ColorRGBA(0, 0, 0, 0);
    double* f = s.textureFootprint;
    if (bake) {
        for (int i = 0; i < 6; ++i) f[i] = s.screenFootprint[i];
    } else {
        loadMappingValues(s);
        mapPoint(s, true);
    }
    switch (tilingStyle) {
        case kTilingNone:
            for (int i : {0, 1, 3, 4}) f[i] = clampUnit(f[i]);
            break;
        // Repeat and Mirror leave the footprint as mapPoint produced it.
        case kTilingRepeat:
        case kTilingMirror:
            break;
        // A footprint lying wholly outside the unit range along u or along v gives transparent
        // black. One that straddles an edge has its outside end pulled to that edge, so that for
        // example u from -0.2 to 0.3 becomes 0 to 0.3.
        case kTilingNoneClip:
            if ((f[0] < 0 && f[3] < 0) || (f[0] > 1 && f[3] > 1) || (f[1] < 0 && f[4] < 0) ||
                (f[1] > 1 && f[4] > 1))
                return ColorRGBA(0, 0, 0, 0);
            for (int a : {0, 1}) {
                if (f[a] < 0 && 0 < f[a + 3]) f[a] = 0;
                if (f[a] < 1 && 1 < f[a + 3]) f[a + 3] = 1;
            }
            for (int i : {0, 1, 3, 4}) f[i] = wrapUnit(f[i]);
            break;
        default:
            for (int i : {0, 1, 3, 4}) f[i] = wrapUnit(f[i]);
            break;
    }
    // Baked footprints are single points, so only the mapped path reorders the corners.
    if (!bake) {
        if (f[3] < f[0]) std::swap(f[0], f[3]);
        if (f[4] < f[1]) std::swap(f[1], f[4]);
    }
    s.pointSample = bake;
    return m->shade(s, warmUp, styleOverride, channelMask, premultiply, false);
}

// Samples the item at every texel of a width by height grid, stored row by row, and returns an
// empty texture for a size below 1. kind 4 selects the colour and reflection channels (8 | 16);
// any other kind selects base and colour (1 | 8). Shading uses kMaterialAbsolute. hasAlpha is set
// if any unpremultiplied texel has alpha below 1.
BakedTexture MaterialStackItem::bakeTexture(int width, int height, int kind) const {
    BakedTexture out;
    if (width < 1 || height < 1) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    int mask = kind == 4 ? 24 : 9;
    // A side of one pixel samples its centre.
    auto position = [](int i, int n) { return n > 1 ? double(i) / (n - 1) : 0.5; };
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            SurfaceSample s;
            double x = position(j, width), y = position(i, height);
            double fp[6] = {x, y, 0, x, y, 0};
            for (int k = 0; k < 6; ++k) s.screenFootprint[k] = fp[k];
            ColorRGBA c = shade(s, false, kMaterialAbsolute, mask, false, true);
            c.unpremultiply();
            if (c.a < 1) out.hasAlpha = true;
            out.pixels[static_cast<size_t>(i) * width + j] = c;
        }
    }
    return out;
}

// Produces the sample's texture footprint in textureFootprint: corner A in 0..2 and corner B in
// 3..5. For the object-space styles, both corners are the single mapped point; any other style
// copies screenFootprint. The texture matrix then applies to both corners, followed by the tiling
// counts and mirroring. The corners are finally ordered so that A is not above B.
void MaterialStackItem::mapPoint(SurfaceSample& sample, bool clamp) const {
    const int style = mappingStyle;
    Vector3D p = sample.objectPosition;
    const Vector3D& n = sample.objectNormal;
    double* f = sample.textureFootprint;
    // The spread matrix is applied for Spherical through Projection but not for Cubic, and before
    // the centre is subtracted.
    if (sample.applySpread && style >= kMappingSpherical && style <= kMappingProjection &&
        style != kMappingCubic) {
        Vector3D q;
        transformPoint(q, sample.objectMatrix, p);
        p = q;
    }
    if (style >= kMappingSpherical && style <= kMappingCubic) p = p - sample.applyCenter;
    // The shifted point is written back, so later readers of objectPosition in this sample see it
    // relative to the centre.
    sample.objectPosition = p;

    const double su = sample.scaleU;
    const double sv = sample.scaleV;
    double u = 0, v = 0;
    switch (style) {
        case kMappingSpherical: {
            Vector3D d;
            normalize3D(d, p);
            // Directions within a hair of straight up or down map to a fixed pole point, where the
            // longitude is undefined.
            if (d.y > 0.9999) {
                u = 0, v = 1;
            } else if (-d.y > 0.9999) {
                u = 0, v = 0;
            } else {
                u = circleFraction(-d.z, -d.x);
                // v rises from 0 at the bottom pole to 1 at the top and is capped at 1 against
                // rounding in fastArcSine.
                v = (fastArcSine(d.y) + 1.5707963) * 0.3183098;
                if (v > 1) v = 1;
            }
            break;
        }
        case kMappingPlanarX:
        case kMappingPlanarNX:
            // For example, PlanarZ with scaleU 0.25 and p.x = 2 gives u = 2 * 0.25 + 0.5 = 1.0;
            // the N variants negate u afterwards.
            u = 0.5 - p.z * su;
            v = p.y * sv + 0.5;
            if (style == kMappingPlanarNX) u = -u;
            break;
        case kMappingPlanarY:
        case kMappingPlanarNY:
            u = p.x * su + 0.5;
            v = 0.5 - p.z * sv;
            if (style == kMappingPlanarNY) u = -u;
            break;
        case kMappingPlanarZ:
        case kMappingPlanarNZ:
            u = p.x * su + 0.5;
            v = p.y * sv + 0.5;
            if (style == kMappingPlanarNZ) u = -u;
            break;
        case kMappingCylindricalX:
            u = circleFraction(-p.z, -p.y);
            v = p.x * sv + 0.5;
            break;
        case kMappingCylindricalY:
            u = circleFraction(-p.z, -p.x);
            v = p.y * sv + 0.5;
            break;
        case kMappingCylindricalZ:
            u = circleFraction(-p.y, -p.x);
            v = p.z * sv + 0.5;
            break;
        case kMappingCubic: {
            // The dominant axis of the object normal picks the planar face; ties favour x over y,
            // and y over z.
            double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
            if (ax >= ay && ax >= az) {
                u = 0.5 - p.z * su;
                v = p.y * sv + 0.5;
                if (n.x < 0) u = -u;
            } else if (ay >= az) {
                u = p.x * su + 0.5;
                v = 0.5 - p.z * sv;
                if (n.y < 0) v = -v;
            } else {
                u = p.x * su + 0.5;
                v = p.y * sv + 0.5;
                if (n.z < 0) u = -u;
            }
            break;
        }
        // The centre's components are used here as projection parameters, not as a point. When c2
        // is 1, x and y are divided by depth; otherwise they are scaled linearly. A zero depth is
        // checked first and maps to 0.
        case kMappingProjection: {
            const double c0 = sample.applyCenter.x;
            const double c1 = sample.applyCenter.y;
            const double c2 = sample.applyCenter.z;
            if (p.z == 0) {
                u = v = 0;
            } else if (c2 == 1) {
                u = 0.5 - p.x * c0 / p.z;
                v = 0.5 - (p.y * c0 / p.z) * c1;
            } else {
                u = p.x * c0 + 0.5;
                v = p.y * c0 * c1 + 0.5;
            }
            break;
        }
        default:
            break;
    }
    if (style >= kMappingSpherical && style <= kMappingProjection) {
        f[0] = f[3] = u;
        f[1] = f[4] = v;
        f[2] = f[5] = 0;
    } else {
        for (int i = 0; i < 6; ++i) f[i] = sample.screenFootprint[i];
    }

    if (hasTransform) {
        Vector3D a(f[0], f[1], f[2]), b(f[3], f[4], f[5]);
        Vector3D ta, tb;
        transformPoint(ta, textureMatrix, a);
        transformPoint(tb, textureMatrix, b);
        f[0] = ta.x, f[1] = ta.y, f[2] = ta.z;
        f[3] = tb.x, f[4] = tb.y, f[5] = tb.z;
    }

    // Tiling of uA, vA, uB, vB (indices 0, 1, 3, 4).
    const int uv[4] = {0, 1, 3, 4};
    // Counts of 0 and 1 leave the coordinates alone. A count of 3 turns u = 0.4 into 1.2.
    auto scaleByCounts = [&] {
        if (tilingX != 0 && tilingX != 1) f[0] *= tilingX, f[3] *= tilingX;
        if (tilingY != 0 && tilingY != 1) f[1] *= tilingY, f[4] *= tilingY;
    };
    switch (tilingStyle) {
        case kTilingNone:
            if (clamp)
                for (int i : uv) f[i] = clampUnit(f[i]);
            break;
        case kTilingRepeat:
        case kTilingNoneClip:
            scaleByCounts();
            break;
        // With clamping, every odd unit interval is flipped: 1.3 lies in interval 1 and becomes
        // 0.7, while 2.3 stays in interval 2 and wraps to 0.3. Negative values are mirrored about
        // 0 first by fabs.
        case kTilingMirror:
            scaleByCounts();
            if (clamp) {
                for (int i : uv) {
                    double t = std::fabs(f[i]);
                    double k = std::trunc(t);
                    if (std::fmod(k, 2.0) == 1.0) t = 1 - (t - k);
                    f[i] = wrapUnit(t);
                }
            }
            break;
        default:
            for (int i : uv) f[i] = wrapUnit(f[i]);
            break;
    }
    if (f[3] < f[0]) std::swap(f[0], f[3]);
    if (f[4] < f[1]) std::swap(f[1], f[4]);
}

int MaterialStackItem::readApplySpread(CommandIO& io) {
    return io.readFlag(&applySpread);
}

int MaterialStackItem::readApplyWidth(CommandIO& io) {
    return io.readDouble(&applyWidth) != 0 ? kStreamError : kStreamOk;
}

int MaterialStackItem::readApplyHeight(CommandIO& io) {
    return io.readDouble(&applyHeight) != 0 ? kStreamError : kStreamOk;
}

int MaterialStackItem::readApplyCenter(CommandIO& io) {
    return readVectorValue(io, applyCenter);
}

int MaterialStackItem::readApplyObjectMatrix(CommandIO& io) {
    double values[16];
    if (io.readMatrix(values) != 0) return kStreamError;
    applyObjectMatrix = Matrix4x4(values);
    return kStreamOk;
}

// The name is only stored here; relink binds it to a material once the scene is known.
int MaterialStackItem::readMaterial(CommandIO& io) {
    return readToken(io, pendingName, SceneMember::kMaxNameLength);
}

int MaterialStackItem::readMappingStyle(CommandIO& io) {
    std::string word;
    if (readToken(io, word, CommandIO::kTokenSize - 1) != 0) return kStreamError;
    mappingStyle = mappingStyleFromName(word.c_str());
    return kStreamOk;
}

int MaterialStackItem::readBlendingAmount(CommandIO& io) {
    return io.readDouble(&blendingAmount) != 0 ? kStreamError : kStreamOk;
}

int MaterialStackItem::readBlendingStyle(CommandIO& io) {
    std::string word;
    if (readToken(io, word, CommandIO::kTokenSize - 1) != 0) return kStreamError;
    blendingStyle = blendModeFromName(word.c_str());
    return kStreamOk;
}

int MaterialStackItem::readTilingStyle(CommandIO& io) {
    std::string word;
    if (readToken(io, word, CommandIO::kTokenSize - 1) != 0) return kStreamError;
    tilingStyle = tilingStyleFromName(word.c_str());
    return kStreamOk;
}

int MaterialStackItem::readTilingX(CommandIO& io) {
    return io.readDouble(&tilingX) != 0 ? kStreamError : kStreamOk;
}

int MaterialStackItem::readTilingY(CommandIO& io) {
    return io.readDouble(&tilingY) != 0 ? kStreamError : kStreamOk;
}

// All four vectors must read, or the item keeps its old transform. setTransform then rebuilds
// textureMatrix and hasTransform from them.
int MaterialStackItem::readTransform(CommandIO& io) {
    Vector3D origin, translate, rotate, scale;
    if (readVectorValue(io, origin) != 0 || readVectorValue(io, translate) != 0 ||
        readVectorValue(io, rotate) != 0 || readVectorValue(io, scale) != 0)
        return kStreamError;
    Transform t;
    t.setOrigin(origin);
    t.setTranslate(translate);
    t.setRotate(rotate);
    t.setScale(scale);
    setTransform(t);
    return kStreamOk;
}

// --- MaterialStack ---

const KeywordTable& MaterialStack::keywords() {
    static const KeywordTable table({
        {"begin", keywordHandler<MaterialStack, &MaterialStack::beginCommand>},
        {"end", endBlockHandler},
    });
    return table;
}

// Only a nested MaterialStackItem block is accepted. The item is appended before its block is read
// and handed to the stream, so a block that later fails still leaves the new item in the stack.
int MaterialStack::beginCommand(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    if (std::strcmp(name, "MaterialStackItem") != 0) return kStreamError;
    io.pushObject(appendItem());
    return kStreamOk;
}

// Writing continues past a failing item; the last nonzero status is returned.
int MaterialStack::writeCommands(CommandIO& io) {
    int result = 0;
    for (MaterialStackItem& item : items) {
        int r = item.writeBlock(io);
        if (r != 0) result = r;
    }
    return result;
}

MaterialStackItem* MaterialStack::getItem(int index) {
    return index >= 0 && index < items.count ? &items[index] : nullptr;
}

const MaterialStackItem* MaterialStack::getItem(int index) const {
    return index >= 0 && index < items.count ? &items[index] : nullptr;
}

MaterialStackItem* MaterialStack::appendItem() {
    items.append(MaterialStackItem());
    return &items[items.count - 1];
}

// Indexes beyond the end grow the stack with default items. Setting index 3 on a stack of 1
// appends three items. Negative indexes are ignored.
void MaterialStack::setItemMaterial(int index, const NameHandle& material) {
    if (index < 0) return;
    while (items.count <= index) appendItem();
    items[index].materialHandle.assign(material);
}

Material* MaterialStack::firstMaterial() const {
    return items.count > 0 ? items[0].material() : nullptr;
}

// This test is by name, while hasOwnMaterial compares against the scene's defaultMtl member
// itself.
bool MaterialStack::usesDefaultMaterial() const {
    Material* m = firstMaterial();
    return m != nullptr && std::strcmp(m->name(), kDefaultMaterialName) == 0;
}

// An empty stack has none, and any stack of two or more items counts as its own. A single item
// counts only when its material exists and is not the scene's defaultMtl.
bool MaterialStack::hasOwnMaterial() const {
    if (items.count == 0) return false;
    if (items.count > 1) return true;
    Material* m = items[0].material();
    if (m == nullptr) return false;
    return m != m->scene()->findMaterial(kDefaultMaterialName);
}

bool MaterialStack::usesMaterialStyle(int style) const {
    for (const MaterialStackItem& item : items) {
        if (!item.enabled) continue;
        Material* m = item.material();
        if (m != nullptr && m->materialStyle() == style) return true;
    }
    return false;
}

bool MaterialStack::usesMaterial(const Material* material) const {
    if (material == nullptr) return false;
    for (const MaterialStackItem& item : items)
        if (item.enabled && item.material() == material) return true;
    return false;
}

// Each enabled item with a material adds the one flag of its mapping family; styles outside these
// families add nothing.
int MaterialStack::collectMappingFlags() const {
    int flags = 0;
    for (const MaterialStackItem& item : items) {
        if (!item.enabled || item.material() == nullptr) continue;
        int s = item.mappingStyle;
        if (s == kMappingUV)
            flags |= kMapByTexCoords;
        else if (s == kMappingSpherical)
            flags |= kMapSpherical;
        else if (s >= kMappingPlanarX && s <= kMappingPlanarNZ)
            flags |= kMapPlanar;
        else if (s >= kMappingCylindricalX && s <= kMappingCylindricalZ)
            flags |= kMapCylindrical;
        else if (s == kMappingCubic)
            flags |= kMapCubic;
        else if (s == kMappingProjection)
            flags |= kMapProjection;
    }
    return flags;
}

// The needs word and the unclipped mark are reset first, so the result reflects only this stack's
// items.
void MaterialStack::collectTextureNeeds(SurfaceSample& sample) const {
    sample.unclipped = false;
    sample.needs = 0;
    for (const MaterialStackItem& item : items) item.collectTextureNeeds(sample);
}

void MaterialStack::relinkMaterials(Scene* scene) {
    for (MaterialStackItem& item : items) item.relink(scene);
}

// Handles already in the scene's table are kept. Others are rebound there by name, and a handle
// with an empty name is reset. The owner handle is moved the same way.
void MaterialStack::nameMembersIn(Scene* scene) {
    auto rename = [scene](NameHandle& handle) {
        if (handle.table() == &scene->nameTable()) return;
        std::string name = handle.name();
        if (name.empty()) {
            handle.reset();
        } else {
            handle = NameHandle(&scene->nameTable(), name.c_str());
        }
    };
    for (MaterialStackItem& item : items) rename(item.materialHandle);
    rename(ownerHandle);
}

void MaterialStack::markMaterialsForWrite() {
    for (MaterialStackItem& item : items)
        if (Material* m = item.material()) m->markForWrite();
}

void MaterialStack::collectMaterials(GrowArray<NameHandle>& out) const {
    for (const MaterialStackItem& item : items)
        if (item.material() != nullptr) out.append(item.materialHandle);
}

bool MaterialStack::equals(const MaterialStack& other) const {
    if (items.count != other.items.count) return false;
    for (int i = 0; i < items.count; ++i)
        if (!items[i].equals(other.items[i])) return false;
    return true;
}

namespace {

// Binds the name in scene's table whether or not a member of that name exists there.
NameHandle handleIn(Scene* scene, const char* name) {
    return NameHandle(&scene->nameTable(), name);
}

// The handle that the material h names becomes in scene under copy mode.
// Materials are copied by their class's registered copy operations, so the
// stack needs no material class of its own.
NameHandle resolveInto(Scene* scene, const NameHandle& h, int mode) {
    // Mode 5 keeps the handle unchanged. A missing source falls back to defaultMtl. When the scene
    // already holds a live member of that name and mode is not 2, mode 0 reuses the handle if it
    // is already in the scene's table; otherwise mode 0 first assigns the source onto that member,
    // but only if both are materials of the same class. Any other such mode simply names the
    // existing member. Otherwise defaultMtl is reused by name, or a copy is made, or defaultMtl is
    // the fallback.
    if (mode == 5) return h;
    auto* source = static_cast<SceneMember*>(h.member());
    if (source == nullptr) return handleIn(scene, kDefaultMaterialName);
    const char* name = source->name();
    MemberClass copier;
    bool copyable = findMemberClass(source->className(), &copier);
    NameEntry* entry = scene->nameTable().find(name);
    if (entry != nullptr && entry->value != nullptr && mode != 2) {
        if (mode != 0) return handleIn(scene, name);
        if (h.table() == &scene->nameTable()) return h;
        auto* found = static_cast<SceneMember*>(entry->value);
        if (copyable && copier.assign != nullptr && found->storedType() == MemberType::Material &&
            std::strcmp(found->className(), source->className()) == 0)
            copier.assign(*found, *source, 0);
        return handleIn(scene, name);
    }
    if (entry != nullptr && std::strcmp(name, kDefaultMaterialName) == 0)
        return handleIn(scene, name);
    if (!copyable || copier.copy == nullptr) return handleIn(scene, kDefaultMaterialName);
    // The scene owns the new member (its constructor files it).
    SceneMember* copy = copier.copy(*static_cast<SceneX*>(scene), *source, mode);
    return copy != nullptr ? copy->nameHandle() : handleIn(scene, kDefaultMaterialName);
}

}  // namespace

// Copying a stack onto itself is a no-op, since clearing items first would destroy the source. An
// item whose source material exists is resolved into scene. One with only a name is rebound to
// that name in scene's table.
void MaterialStack::copyFrom(Scene* scene, const MaterialStack& source, int mode) {
    if (this == &source) return;
    items.freeStorage();
    stackValue = source.stackValue;
    for (const MaterialStackItem& from : source.items) {
        MaterialStackItem* item = appendItem();
        item->assign(from);
        if (from.material() != nullptr)
            item->materialHandle = resolveInto(scene, from.materialHandle, mode);
        else if (from.materialHandle.name()[0] != '\0')
            item->materialHandle = handleIn(scene, from.materialHandle.name());
    }
}

SceneMember* MaterialStack::owner() const {
    return static_cast<SceneMember*>(ownerHandle.member());
}

// The index must lie in 0..kMaxStoredMaterialStacks-1. The list grows with empty stacks up to it:
// index 3 on a list of 1 appends three stacks. The chosen stack is cleared before its block is
// read into it.
int beginIndexedMaterialStack(CommandIO& io, GrowArray<MaterialStack>& list) {
    int index = 0;
    if (io.readSwitch(&index) != 0) return kStreamError;
    if (index < 0 || index >= kMaxStoredMaterialStacks) {
        setCommandMessage("Scene error: material stack index %d out of range.", index);
        return kStreamError;
    }
    while (list.count <= index) list.append(MaterialStack());
    MaterialStack& stack = list[index];
    stack.clear();
    io.pushObject(&stack);
    return kStreamOk;
}
