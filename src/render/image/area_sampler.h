// Constant-time area averages of a picture.
//
// An AreaSampler keeps a summed-area table of a picture's premultiplied
// colour: each cell (x, y) holds the sums of r a, g a, b a and a over every
// pixel (i, j) with i <= x and j <= y. Any box of pixels then averages from
// four table reads, any rectangle with fractional edges from at most nine
// boxes, so filtered texture lookups cost the same at every minification.
// Every result is a premultiplied colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/color.h"

class ImageBuffer;

class AreaSampler {
public:
    // A sampler of image named name (the image's name when null). With
    // deferBuild the sampler takes the image over and builds its table on
    // the first lookup; otherwise the table is built now and the caller
    // keeps the image. premultiplyFirst premultiplies the image's pixels
    // before anything else.
    AreaSampler(ImageBuffer* image, const char* name, bool deferBuild, bool premultiplyFirst);
    // A sampler of the picture file at path (loaded without premultiplying),
    // named by the path. A file that does not load gives a sampler without
    // picture (getSize -1 once nothing is pending).
    AreaSampler(const char* path, bool deferBuild, bool premultiplyFirst);
    ~AreaSampler();
    AreaSampler(const AreaSampler&) = delete;
    AreaSampler& operator=(const AreaSampler&) = delete;

    void init(ImageBuffer* image, const char* name, bool deferBuild, bool premultiplyFirst);
    // Fills the table from image, then lets the pending image go.
    void build(const ImageBuffer& image);
    // Builds the table from the pending image if still needed and lets the
    // image go.
    void releaseSource();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    bool hasAlphaChannel() const { return hasAlphaChannel_; }
    bool hasTransparency() const { return hasTransparency_; }
    bool premultipliedFirst() const { return premultipliedFirst_; }
    // The size of the pending image, or of the table; -1 with neither.
    int getSize(int& width, int& height) const;

    // The four sums of cell (x, y), building a deferred table first; null
    // outside the picture or without a table.
    const double* cellAt(int x, int y);

    // The average over the whole pixels x0..x1, y0..y1 (ends included).
    void boxAverage(int x0, int y0, int x1, int y1, ColorRGBA* out);
    // The exact average over a rectangle with fractional edges.
    void areaAverage(double x0, double y0, double x1, double y1, ColorRGBA* out);
    // The exact averages over count rectangles side by side that share the
    // vertical extent y0..y1: rectangle i spans xEdges[i]..xEdges[i + 1].
    // Each is what areaAverage gives for that rectangle, bit for bit; the
    // rows are split and the table checked once for all of them.
    void areaAverageRow(const double* xEdges, int count, double y0, double y1, ColorRGBA* out);
    // The filtered lookup of a footprint in pixel units, wrapping at the
    // picture's edges: bilinear below a pixel, the area average from two
    // pixels, a blend of both between. -1 (out not written) when the
    // footprint still falls outside the picture after wrapping.
    int sample(double x0, double y0, double x1, double y1, ColorRGBA* out);
    // One value of a sampled colour: 0 red, 1 green, 2 blue, 3 alpha (1
    // without an alpha channel), 4 alpha and 5 one minus alpha when the
    // picture has an alpha channel and transparency, else the luminance for
    // both. -1 (out not written) for any other channel.
    int channelValue(const ColorRGBA& color, int channel, float& out) const;

private:
    // A run of whole cells along one side of a rectangle, each cell counting
    // for width of it.
    struct SpanPart {
        int first;
        int last;
        double width;
    };

    // One side of a rectangle split at pixel boundaries: up to three parts,
    // the count returned.
    static int splitSpan(double v0, double v1, SpanPart parts[3]);

    bool ensureTable();
    // The sums over the boxed cells into sum (nothing added for an empty
    // box); coordinates are clamped into the table.
    void addBoxSum(int x0, int y0, int x1, int y1, double weight, double sum[4]) const;
    // Bilinear lookup at (x, y) between the four surrounding pixel centres.
    ColorRGBA bilinear(double x, double y) const;
    ColorRGBA areaAverageOfTable(double x0, double y0, double x1, double y1) const;
    // The average over x0..x1 across and the rows' parts up, whose whole
    // extent is ey: the one sum that areaAverageOfTable and
    // areaAverageRow share.
    ColorRGBA averageOverRows(double x0, double x1, const SpanPart* rows, int rowParts,
                              double ey) const;
    int sampleUnwrapped(double x0, double y0, double x1, double y1, ColorRGBA* out) const;

    int width_ = 0;
    int height_ = 0;
    std::string name_;
    bool hasAlphaChannel_ = false;
    bool hasTransparency_ = false;
    bool premultipliedFirst_ = false;
    std::vector<double> table_;
    std::unique_ptr<ImageBuffer> pendingImage_;
};

// A new image of the source's pixel type at width x height, each pixel the
// premultiplied area average of the source pixels it covers; at the same
// size a copy. bottomUp only fills the rows from the last one.
std::unique_ptr<ImageBuffer> resizeImage(const ImageBuffer& source, int width, int height,
                                         bool bottomUp);
