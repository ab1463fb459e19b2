// Pixel fragment resolution: shading every fragment of a pixel's list
// through its material and compositing the list front to back (an
// A-buffer), and the per-tile element tables the shading reads. In shadow
// mode the same walk answers how opaque the pixel is and which element is
// the first one that is not fully clear.
#pragma once

#include <cstdint>
#include <vector>

#include "core/color.h"
#include "render/software/render_tile.h"
#include "render/zeroed_pages.h"
#include "scene/model/fragment_planes.h"
#include "scene/model/surface_sample.h"

class Object;

// The fields of an element's sample record that differ from the frame's
// sample template: the hit, and the texture needs its material stack set.
struct TileElementHit {
    std::int32_t element = 0;
    std::int32_t triangle = 0;
    unsigned needs = 0;
    bool backFacing = false;
    bool unclipped = false;
};

// One element of a tile as the shading sees it: its sample record (the
// frame's template with the element's hit filled in, see sampleOf), the
// planes its object fills, and the object. Kept small: every worker holds
// one set sized for the largest tile, and memory touched for the first
// time is costly.
struct TileElementTables {
    const SurfaceSample* sampleTemplate = nullptr;  // null: a default sample
    std::vector<TileElementHit> hits;
    std::vector<FragmentPlanes, ZeroedPagesAllocator<FragmentPlanes, kWorkerPagesMin>> samplers;
    std::vector<const Object*> objects;
    // The record elementMaterialQuery fills, reused element after element.
    SurfaceSample scratch;

    // Room for elements elements, so that the tables grow once per frame.
    void reserve(int elements);
    // The sample record of element n.
    SurfaceSample sampleOf(int n) const;
};

// The sample every element's record starts from: the eye at the position
// of the frame's camera.
SurfaceSample frameSampleTemplate(const Vector3D& eye);

// Fills the tables for every element of tile: a copy of the frame's sample
// template with the element, sub-triangle and side, and the element's planes
// from its object (Object::elementMaterialQuery).
void buildTileElementTables(const RenderTile& tile, const RenderTileSet& set,
                            const SurfaceSample& sampleTemplate, TileElementTables& tables);

// The colour of one element sample. Alpha exactly -1 marks a holdout.
class FragmentShader {
public:
    virtual ~FragmentShader() = default;
    // sample has its element word set (negative for a hidden fill) and the
    // footprint filled; planes give the element's attributes, evaluated at
    // the corner weights (u, v). Mode 8 is the shadow pass, else 0.
    virtual ColorRGBA shade(SurfaceSample& sample, const FragmentPlanes& planes, double u, double v,
                            bool preview, int mode, int px, int py) = 0;
};

// Copies the fragment's footprint into the sample's texture footprints and
// its object position and normal from the planes at (u, v).
void sampleElementAt(SurfaceSample& sample, const FragmentPlanes& planes, double u, double v,
                     const double footprintA[4], const double footprintB[4]);

// Resolves the list that starts at fragment first into a premultiplied
// colour (alpha = covered share): returned and written to result. holdout
// gets the pixel's holdout share added; shaded is set when any element was
// shaded. In shadow mode behind-lists are not visited and firstOpaque (when
// given and still negative) takes the first element whose alpha is above 0.
ColorRGBA resolvePixelFragments(ColorRGBA& result, const GrowArray<PixelFragment>& fragments,
                                int first, TileElementTables& tables, FragmentShader& shader,
                                bool preview, double* holdout, bool* shaded, bool shadowMode,
                                int* firstOpaque, int px, int py);
