// A picture that scene code samples without knowing how it is stored.
//
// An object may displace its geometry by an image (its displacement image);
// the object shares ownership of the image with whoever made it, so the
// image lives as long as any object or port settings still use it. The
// renderer's image buffers implement this interface.
#pragma once

class SampledImage {
public:
    virtual ~SampledImage() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // Red, green, blue and alpha (0..1) sampled over the pixel rectangle
    // (x0, y0)-(x1, y1); a single point when both corners are equal.
    virtual void sampleRect(double x0, double y0, double x1, double y1, float rgba[4]) const = 0;
};
