// Shadow maps: the scene seen from a directional or spot light as a depth
// image. Each map pixel holds the midpoint depth between the first and the
// second surface the light meets (red; 0 for nothing) and the opacity of
// what it meets (alpha). Shading asks litFraction how much light reaches a
// point, filtered by a kernel whose width follows the light's softness.
#pragma once

#include <vector>

#include "core/box.h"
#include "core/matrix4x4.h"
#include "render/image/image_buffer.h"
#include "render/render_settings.h"

class LightX;
class Scene;
class Object;

class ShadowMap : public ImageBuffer {
public:
    // A float map of width x height; lightWorld is the light camera's world
    // matrix. A softness below 1 counts as 1.
    ShadowMap(bool orthographic, const Matrix4x4& lightWorld, int width, int height, int softness);

    bool orthographic() const { return orthographic_; }
    const Matrix4x4& lightMatrix() const { return lightMatrix_; }
    void setExtents(double left, double bottom, double nearValue, double right, double top,
                    double farValue);
    void extents(double* left, double* bottom, double* nearValue, double* right, double* top,
                 double* farValue) const;
    double coneAngle() const { return coneAngle_; }
    void setConeAngle(double degrees) { coneAngle_ = degrees; }
    double lens() const { return lens_; }
    void setLens(double lens) { lens_ = lens; }
    int kernelSize() const { return kernelSize_; }
    const std::vector<float>& kernel() const { return kernel_; }
    // The map pixels that hold content, grown by the kernel size.
    const Box2D& contentBounds() const { return bounds_; }
    void setContentBounds(const Box2D& bounds) { bounds_ = bounds; }

    // 1 for fully lit, down to 0; cells of the kernel outside the map
    // count as occluding.
    double litFraction(int x, int y, double depth) const;
    // Keeps the nearest and farthest depth of each block of the map's
    // cells, once the map is drawn: a kernel that lies in blocks all beyond
    // (or all in front of) the point gives its answer without visiting its
    // cells. Changing the pixels afterwards needs another call.
    void summariseDepths();

private:
    bool orthographic_;
    double coneAngle_ = 0.0;
    double lens_ = 1.0;
    Box2D bounds_;
    Matrix4x4 lightMatrix_;
    double extents_[6] = {0, 0, 0, 0, 0, 0};
    int kernelSize_ = 1;
    std::vector<float> kernel_;
    // Per block of kBlock x kBlock cells: the least depth of its cells that
    // hold a surface (infinity without one) and the greatest depth of its
    // cells (infinity when one is empty). Empty until summariseDepths.
    static constexpr int kBlock = 4;
    int blocksAcross_ = 0;
    std::vector<float> blockNearest_, blockFarthest_;
    // What litFraction sums over a kernel of opaque cells that all shadow,
    // and whether every cell that holds a surface has alpha 1.
    double fullShadow_ = 0.0;
    bool opaqueCells_ = false;
};

// The map of a directional or spot light for the frame (null for point and
// ambient lights, and for a directional light with nothing to shadow).
// Cancelled renders give the map as far as it got.
ShadowMap* renderShadowMap(Scene* scene, LightX* light, const RenderSettings& frameSettings);

// Whether shadow maps take transparent surfaces into account (the document
// renderer's option); off by default.
void setShadowsHaveTransparency(bool on);
bool shadowsHaveTransparency();
