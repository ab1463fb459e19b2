/*
 * Builds each tile's per-element shading tables and resolves a pixel's fragment list into one
 * premultiplied colour. buildTileElementTables runs once per tile and asks each element's object
 * for its interpolation planes, keeping only the hit fields of the sample record.
 * resolvePixelFragments then walks a fragment's siblings: it rebuilds each sample from the tables
 * (sampleOf, then sampleElementAt), shades it, and recurses into the behind-list of any fragment
 * that is not fully opaque. The tables keep a pointer to the caller's sample template, so that
 * template has to outlive their use.
 */
#include "render/software/pixel_fragments.h"

#include <algorithm>
#include <cmath>

#include "scene/model/object.h"

// Only the eye position differs from a default sample; every element record of the frame is copied
// from this one.
SurfaceSample frameSampleTemplate(const Vector3D& eye) {
    SurfaceSample sample;
    sample.eyePosition = eye;
    return sample;
}

void TileElementTables::reserve(int elements) {
    // A negative count is treated as zero, so reserve(-3) reserves nothing rather than a huge
    // size.
    const auto n = static_cast<size_t>(std::max(elements, 0));
    hits.reserve(n);
    samplers.reserve(n);
    objects.reserve(n);
}

SurfaceSample TileElementTables::sampleOf(int n) const {
    const TileElementHit& hit = hits[n];
    // Without a template the hit fields are laid over a default sample, so the eye position is
    // left at its default.
    SurfaceSample sample = sampleTemplate != nullptr ? *sampleTemplate : SurfaceSample();
    sample.element = hit.element;
    sample.triangle = hit.triangle;
    sample.backFacing = hit.backFacing;
    sample.needs = hit.needs;
    sample.unclipped = hit.unclipped;
    return sample;
}

void buildTileElementTables(const RenderTile& tile, const RenderTileSet& set,
                            const SurfaceSample& sampleTemplate, TileElementTables& tables) {
    int count = tile.elementCount();
    // The template is held by address, not copied: sampleOf reads it later, so it has to live as
    // long as the tables are sampled.
    tables.sampleTemplate = &sampleTemplate;
    // assign resets every entry, so a shorter tile leaves nothing of the previous tile's elements
    // behind; objects start null and stay null where the set has no object.
    tables.hits.assign(static_cast<size_t>(count), TileElementHit());
    tables.samplers.assign(static_cast<size_t>(count), FragmentPlanes());
    tables.objects.assign(static_cast<size_t>(count), nullptr);
    SurfaceSample& sample = tables.scratch;
    for (int n = 0; n < count; ++n) {
        const TileElement& e = tile.element(n);
        // The scratch record restarts from the template for every element, so needs or flags one
        // element's query wrote do not carry over into the next.
        sample = sampleTemplate;
        sample.element = e.element;
        sample.triangle = e.subTriangle;
        Object* object = set.objectAt(e.objectIndex);
        tables.objects[n] = object;
        if (object != nullptr) {
            // Option 1 shades a facing element with its back-side materials.
            bool facing = (e.flags & kTileFacing) != 0;
            // Without option 1 every element counts as front-facing for shading, whatever its
            // facing flag.
            sample.backFacing = object->hasOption(1) && facing;
            FragmentPlanes& planes = tables.samplers[n];
            // When the query answers nonzero the planes are reset to their defaults and keep only
            // the object, so the shader still sees which object the element belongs to.
            if (object->elementMaterialQuery(sample, planes) != 0) {
                planes = FragmentPlanes();
                planes.object = object;
            }
        }
        // The query sets the texture needs (and whether every layer is
        // sampled); the rest of the record stays the template's.
        TileElementHit& hit = tables.hits[n];
        // Only these five fields are stored per element; sampleOf lays them back over the
        // template, keeping each table entry small.
        hit.element = sample.element;
        hit.triangle = sample.triangle;
        hit.needs = sample.needs;
        hit.backFacing = sample.backFacing;
        hit.unclipped = sample.unclipped;
    }
}

namespace {

// Evaluates a*u + b*v + c per component; e.g. a = (1,0,0), b = (0,1,0), c = (0,0,5) at u = 0.25, v
// = 0.5 gives (0.25, 0.5, 5).
Vector3D planeAt(const AttributePlane3F& p, double u, double v) {
    return Vector3D(p.a.x * u + p.b.x * v + p.c.x, p.a.y * u + p.b.y * v + p.c.y,
                    p.a.z * u + p.b.z * v + p.c.z);
}

}  // namespace

void sampleElementAt(SurfaceSample& sample, const FragmentPlanes& planes, double u, double v,
                     const double footprintA[4], const double footprintB[4]) {
    // A zero-length vector is returned as it is instead of being divided by zero.
    auto unit = [](Vector3D n) {
        double length = std::sqrt(dot3D(n, n));
        return length > 0.0 ? n * (1.0 / length) : n;
    };
    sample.position = planeAt(planes.position, u, v);
    sample.normal = unit(planeAt(planes.normal, u, v));
    sample.objectPosition = planeAt(planes.secondPosition, u, v);
    // Only the world normal and the corner normals are made unit length; the object normal and
    // both tangents come straight from their planes.
    sample.objectNormal = planeAt(planes.secondNormal, u, v);
    sample.tangentU = planeAt(planes.firstVector, u, v);
    sample.tangentV = planeAt(planes.secondVector, u, v);
    // The texture box the pixel covers: texture coordinates at its corners,
    // where the surface points and normals are taken too.
    double minU = 1e20, maxU = -1e20, minV = 1e20, maxV = -1e20;
    // The four corner weights come from buildFragment, one pair per pixel corner; the box is the
    // min and max of the texture coordinates there.
    for (int k = 0; k < 4; ++k) {
        Vector3D t = planeAt(planes.texCoord, footprintA[k], footprintB[k]);
        minU = std::min(minU, t.x);
        maxU = std::max(maxU, t.x);
        minV = std::min(minV, t.y);
        maxV = std::max(maxV, t.y);
        sample.cornerPositions[k] = planeAt(planes.position, footprintA[k], footprintB[k]);
        sample.cornerNormals[k] = unit(planeAt(planes.normal, footprintA[k], footprintB[k]));
    }
    // Both footprints get the same box, ordered (minU, minV, 0, maxU, maxV, 0).
    const double box[6] = {minU, minV, 0.0, maxU, maxV, 0.0};
    for (int i = 0; i < 6; ++i) sample.textureFootprint[i] = sample.screenFootprint[i] = box[i];
}

// Recurses once per behind-list; each level's colour is already weighted by its fragments' shares
// of the whole pixel.
ColorRGBA resolvePixelFragments(ColorRGBA& result, const GrowArray<PixelFragment>& fragments,
                                int first, TileElementTables& tables, FragmentShader& shader,
                                bool preview, double* holdout, bool* shaded, bool shadowMode,
                                int* firstOpaque, int px, int py) {
    // result is reset first, so an empty list (first = -1) answers transparent black and adds
    // nothing to holdout.
    result = ColorRGBA(0, 0, 0, 0);
    for (int index = first; index >= 0; index = fragments[index].next) {
        const PixelFragment& f = fragments[index];
        double running = 0.0;
        ColorRGBA c(0, 0, 0, 0);
        // Element -1 shades nothing: its share stays clear, but its behind-list is still resolved
        // below.
        if (f.element != -1) {
            // Negative words other than -1 are hidden fills coded as -2 - n; e.g. -5 maps back to
            // table index 3.
            int i = f.element >= 0 ? f.element : -2 - f.element;
            if (i >= 0 && i < static_cast<int>(tables.hits.size())) {
                SurfaceSample sample = tables.sampleOf(i);
                // The signed word, not the table index, goes to the shader, so it can tell a
                // hidden fill from the element itself.
                sample.element = f.element;
                sample.fragmentIndex = f.element;
                *shaded = true;
                const FragmentPlanes& planes = tables.samplers[i];
                sampleElementAt(sample, planes, f.u, f.v, f.footprintA, f.footprintB);
                // Shadow mode asks the shader for mode 8, everything else for mode 0.
                c = shader.shade(sample, planes, f.u, f.v, preview, shadowMode ? 8 : 0, px, py);
                // The exact value -1 is the FragmentShader contract for a holdout, so no tolerance
                // is used.
                if (c.a == -1.0f) {
                    // A holdout: nothing shows, the share is marked.
                    c = ColorRGBA(0, 0, 0, 0);
                    // running 1 counts this fragment's whole share as holdout when it is added
                    // below.
                    running = 1.0;
                } else {
                    const Object* object = tables.objects[i];
                    auto factor =
                        static_cast<float>(object != nullptr ? object->visibility() : 1.0);
                    c = c.scaledBy(factor, factor, factor, factor);
                    // firstOpaque is only written while still negative, so it keeps the first
                    // element met whose alpha is above 0.
                    if (shadowMode && c.a > 0.0f && firstOpaque != nullptr && *firstOpaque < 0)
                        *firstOpaque = f.element;
                }
            }
        }
        // Behind-lists are skipped in shadow mode, behind fully opaque colour, and for near-zero
        // weights, which would blow up the 1 / weight below.
        if (!shadowMode && f.behind >= 0 && c.a < 1.0f && f.weight > 1e-10) {
            double behindHoldout = 0.0;
            ColorRGBA b;
            resolvePixelFragments(b, fragments, f.behind, tables, shader, preview, &behindHoldout,
                                  shaded, false, firstOpaque, px, py);
            // Mixes holdout by coverage; e.g. c.a = 0.25, behind holdout 0.8 and running 0 give
            // 0.75 x 0.8 = 0.6.
            running = (1.0 - c.a) * behindHoldout + c.a * running;
            // b is weighted by shares of the whole pixel; dividing by this fragment's weight
            // rescales it to this fragment's own coverage before compositing, and the multiply
            // below scales it back. E.g. weight 0.5 over an opaque white behind fragment of weight
            // 0.5: b = 0.5 white, scaled to full white, then 0.5 of it reaches result.
            auto w = static_cast<float>(1.0 / f.weight);
            c.addUnder(b.scaledBy(w, w, w, w));
        }
        auto w = static_cast<float>(f.weight);
        // Each sibling adds its colour weighted by its share of the pixel's samples.
        result += c.scaledBy(w, w, w, w);
        *holdout += f.weight * running;
    }
    return result;
}
