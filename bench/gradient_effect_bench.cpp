// The gradient editor's 176 x 142 preview drawn with renderGradientEffect for
// each shape at oversampling 0, 1, 10 and 20, quick and full, and
// evaluateGradient per shape with and without repeat bands. Prints
// milliseconds per preview and nanoseconds per evaluation (one thread).
#include <chrono>
#include <cstdio>
#include <vector>

#include "document/gradient_effect.h"
#include "document/gradient_manager.h"
#include "materials/shaders/gradient_unit.h"

namespace {

// Times the gradient effect on a 176 x 142 preview for six shapes, then evaluateGradient alone per
// shape. previewUnit builds the same unit for every shape, centred on the preview's middle (88,
// 71). In the first pass a fresh unit, with its oversampling set, is handed to a manager that
// renderGradientEffect draws from input into output. In the second pass the unit fills two
// mappings, and each mapping is timed over 200,000 points.
const char* const kShapes[] = {"linear", "radial", "mirror-wrap", "circle", "square", "triangle"};

// Wall time from steady_clock, divided by repeats to give seconds per call; with repeats 1 it is
// the time of the one call.
template <class F>
double secondsPer(int repeats, F f) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / repeats;
}

GradientUnit previewUnit(int shape) {
    GradientUnit unit("Editor Gradient");
    unit.gradient.type = shape;
    unit.startPosition = Vector2D(88, 71);
    unit.size = 40;
    unit.scaleRepeats = 80;
    unit.asymAmount = 20;
    unit.boost = 1.0;
    return unit;
}

}  // namespace

int main() {
    const int w = 176, h = 142;
    // A picture with a round opaque middle and a clear border, like a logo.
    std::vector<ColorRGBA> input(size_t(w) * h), output(size_t(w) * h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // Alpha is 1 inside a circle of radius 65 around (88, 71) and 0 outside; corner (0, 0)
            // gives 7744 + 5041 = 12785, above 4225, so it is clear.
            double dx = x - 88, dy = r - 71;
            input[size_t(r) * w + x] =
                ColorRGBA(0.8f, 0.5f, 0.2f, dx * dx + dy * dy < 65 * 65 ? 1 : 0);
        }
    std::printf("preview %dx%d, ms per preview\n%-12s", w, h, "shape");
    // Two columns per oversampling, quick then full, in the order of the loops below.
    for (int o : {0, 1, 10, 20}) std::printf("   q%-2d   f%-2d", o, o);
    std::printf("\n");
    for (int shape = 0; shape < 6; ++shape) {
        std::printf("%-12s", kShapes[shape]);
        for (int o : {0, 1, 10, 20}) {
            for (bool quick : {true, false}) {
                // A new unit and manager for each cell, so no oversampling setting carries into
                // the next cell.
                GradientUnit unit = previewUnit(shape);
                unit.oversampling = o;
                VividGradientManager manager([](int, int, int*) { return false; });
                manager.unit = &unit;
                double s = secondsPer(5, [&] {
                    renderGradientEffect(manager, input.data(), 0, output.data(), 0, w, h, 1, 1,
                                         quick, false);
                });
                std::printf(" %6.2f", s * 1e3);
            }
        }
        std::printf("\n");
    }
    std::printf("\nns per evaluateGradient\n%-12s %8s %8s\n", "shape", "plain", "banded");
    for (int shape = 0; shape < 6; ++shape) {
        GradientUnit unit = previewUnit(shape);
        GradientMapping banded, plain;
        fillGradientMapping(unit, w, h, banded);
        // The first mapping is filled before these changes, so "banded" keeps scaleRepeats 80 and
        // asymAmount 20.
        unit.scaleRepeats = 100;
        unit.asymAmount = 0;
        fillGradientMapping(unit, w, h, plain);
        const int n = 200000;
        double sink = 0;
        auto run = [&](const GradientMapping& m) {
            return secondsPer(1,
                              [&] {
                                  for (int i = 0; i < n; ++i) {
                                      // Points walk the preview row by row relative to its centre;
                                      // i = 176 gives (-88, -70, 0).
                                      Vector3D p((i % 176) - 88.0, (i / 176 % 142) - 71.0, 0);
                                      ColorRGBA c;
                                      evaluateGradient(unit.gradient, p, unit.outerEdges, m, &c);
                                      sink += c.r;
                                  }
                              }) /
                   n;
        };
        double a = run(plain), b = run(banded);
        std::printf("%-12s %8.1f %8.1f\n", kShapes[shape], a * 1e9, b * 1e9);
        // The sum is printed only when negative, so the loop's results are used without normally
        // printing anything.
        if (sink < 0) std::printf("%f\n", sink);
    }
    return 0;
}
