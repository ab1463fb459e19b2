/*
 * Tests the grid shader. lineCoverage tells how much of a sample span lies on a grid line, and
 * ShaderGrid::evaluate mixes line and fill colours by that coverage for the graph-paper,
 * radial-ring and radial-triangle styles. Line spacings are set in hundredths, so the default 10
 * gives lines every 0.1, and shifts move lines by a percentage of their spacing. The last test
 * round-trips a grid through a ShaderBlock's keyword text and drives its editor with queued dialog
 * callbacks.
 */
#include <gtest/gtest.h>

#include "geometry/keyword_text.h"
#include "materials/shaders/shader_block.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_grid.h"

namespace {

void expectColor(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance) << actual;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << actual;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << actual;
    EXPECT_NEAR(expected.a, actual.a, tolerance) << actual;
}

// Passes the same point as both corners of the sample span, so a point is either fully on a line
// or fully off it.
ColorRGBA at(const ShaderGrid& g, double u, double v) {
    return g.evaluate(false, u, v, u, v, 0, false);
}

// The colours a new ShaderGrid gives its lines and its fill, as the default checks show.
const ColorRGBA kLine(0.2f, 0.2f, 0.62f, 1.0f);
const ColorRGBA kFill(0.5f, 0.5f, 1.0f, 1.0f);

}  // namespace

// Lines sit at whole numbers with half width h. For −0.2..0.2, the line from −0.1 to 0.1 covers
// 0.2 of the 0.4 span, giving 0.5. Only one line is counted, so 0.3..1.3 gives 0 even though it
// reaches the line at 1, and a span of zero width off the line gives 0.
TEST(LineCoverage, NearestLineOnly) {
    struct Case {
        double p0, p1, h, coverage;
    };
    const Case cases[] = {
        {-0.2, 0.2, 0.1, 0.5},  {-0.05, 0.05, 0.1, 1.0}, {0.3, 1.3, 0.1, 0.0},
        {0.95, 1.05, 0.1, 1.0}, {2.5, 2.5, 0.1, 0.0},    {-3.02, -2.98, 0.1, 1.0},
        {0.5, 0.5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0 << ".." << c.p1);
        EXPECT_NEAR(c.coverage, lineCoverage(c.p0, c.p1, c.h, true), 1e-9);
    }
}

TEST(ShaderGrid, GraphPaperLinesAndFill) {
    ShaderGrid g;
    expectColor(kLine, at(g, 0.5, 0.55));
    expectColor(kFill, at(g, 0.55, 0.55));
    expectColor(kLine, at(g, 0.5, 0.5));
    // Fully on a vertical line strictly between 0.49 and 0.51, every 0.1.
    expectColor(kLine, at(g, 0.495, 0.55));
    expectColor(kLine, at(g, 0.705, 0.55));
    expectColor(kFill, at(g, 0.512, 0.55));
    // hCenter 5 moves the vertical lines by 0.05, so 0.545 lies on the line that was at 0.5.
    g.hCenter = 5;
    expectColor(kLine, at(g, 0.545, 0.55));
    g.hCenter = 0;
    // vShift 25 moves the vertical lines by a quarter of their 0.1 spacing, to 0.525, which puts
    // 0.52 on a line and 0.5 off it.
    g.vShift = 25;
    expectColor(kLine, at(g, 0.52, 0.55));
    expectColor(kFill, at(g, 0.5, 0.55));
}

// The span 0.48..0.52 has 0.02 of its 0.04 on the line from 0.49 to 0.51, so half its width is
// line.
TEST(ShaderGrid, PartialCoverageWeakensTheFill) {
    ShaderGrid g;
    g.vColor = ColorRGBA(0, 1, 0, 1);
    g.fillColor = ColorRGBA(0, 0, 1, 1);
    expectColor({0, 0.66667f, 0.33333f, 1}, g.evaluate(false, 0.48, 0.55, 0.52, 0.55, 0, false));
    // With a transparent fill, only the line's colour remains, at half alpha.
    g.fillColor = ColorRGBA(0, 0, 1, 0);
    expectColor({0, 1, 0, 0.5f}, g.evaluate(false, 0.48, 0.55, 0.52, 0.55, 0, false));
    expectColor({0.5f, 0.5f, 0.5f, 0.5f}, g.evaluate(true, 0.48, 0.55, 0.52, 0.55, 0, false));
    g.fillColor = ColorRGBA(1, 1, 1, 1);
    expectColor({1, 1, 1, 1}, g.evaluate(true, 0.5, 0.55, 0.5, 0.55, 0, false));
    // With both sets of lines hidden, the fill shows even on the line positions.
    g.hVisible = g.vVisible = false;
    expectColor({1, 1, 1, 1}, at(g, 0.5, 0.5));
    // With grid width 0 and the first argument true, the result is opaque black.
    g.gridWidth = 0;
    expectColor({0, 0, 0, 1}, g.evaluate(true, 0.5, 0.5, 0.5, 0.5, 0, false));
}

TEST(ShaderGrid, RotationTurnsLinesWithTheirSpacing) {
    ShaderGrid g;
    g.hVisible = false;
    g.vLineSpacing = 20;
    g.hLineSpacing = 10;
    g.lineRotation = 90;
    // Vertical lines 0.2 apart become horizontal lines 0.2 apart.
    expectColor(kLine, at(g, 0.33, 0.5));
    expectColor(kLine, at(g, 0.61, 0.7));
    expectColor(kFill, at(g, 0.5, 0.6));
    expectColor(kFill, at(g, 0.5, 0.6));
}

// Rings lie every 0.1 from the centre (0.5, 0.5), so radii 0.1 and 0.2 are on a ring and 0.15 is
// not; hShift 50 moves the rings half a spacing out, which puts 0.15 on a ring.
TEST(ShaderGrid, RadialRingsAndSpokes) {
    ShaderGrid g;
    g.style = kGridRadialCircles;
    g.vVisible = false;
    expectColor(kLine, at(g, 0.5, 0.5));  // the centre counts as on a ring
    expectColor(kLine, at(g, 0.6, 0.5));
    expectColor(kLine, at(g, 0.5, 0.3));
    expectColor(kFill, at(g, 0.65, 0.5));
    g.hShift = 50;
    expectColor(kLine, at(g, 0.65, 0.5));

    // Spokes 25 degrees apart start at +v, so the point straight above the centre is on a spoke;
    // the one straight below, at 180 degrees, is off, since 180 is no multiple of 25.
    ShaderGrid spokes;
    spokes.style = kGridRadialCircles;
    spokes.hVisible = false;
    spokes.vLineSpacing = 25;
    expectColor(kLine, at(spokes, 0.499, 0.7));  // the spoke at 0 degrees
    expectColor(kFill, at(spokes, 0.487, 0.7));
    expectColor(kFill, at(spokes, 0.498, 0.3));
    ShaderGrid turned;
    turned.style = kGridRadialCircles;
    turned.hVisible = false;
    turned.vLineSpacing = 45;
    // vShift 50 turns the spokes by half of their 45-degree spacing, to 22.5 degrees, so +v itself
    // falls in the fill.
    turned.vShift = 50;
    // The spoke at 22.5 degrees from +v towards +u.
    double a = 22.5 / 57.2957786667;
    expectColor(kLine, at(turned, 0.5 + 0.3 * std::sin(a), 0.5 + 0.3 * std::cos(a)));
    expectColor(kFill, at(turned, 0.5, 0.8));

    ShaderGrid triangles;
    triangles.style = kGridRadialTriangles;
    triangles.vVisible = false;
    expectColor(kLine, at(triangles, 0.5, 0.4));
    expectColor(kLine, at(triangles, 0.5, 0.7));
    expectColor(kFill, at(triangles, 0.5, 0.6));
}

// A grid whose fields are changed from their defaults must read back equal; an unknown style name
// reads as graph paper. The editor part queues two dialog callbacks: the first edits a row,
// applies it live and cancels, and the grid must then equal a fresh one; the second picks a style
// and confirms, and the style stays.
TEST(ShaderGrid, RoundTripsAndEditorCancelRestores) {
    ShaderBlock layer;
    auto* g = new ShaderGrid();
    g->style = kGridRadialSquares;
    g->hColor = ColorRGBA(1, 0, 0, 0.5f);
    g->vShift = -33;
    g->lineRotation = 12.5;
    layer.setColorShader(g);
    ShaderBlock back;
    BlockReader reader(back);
    ASSERT_EQ(0, reader.read(blockText(layer)));
    ASSERT_NE(nullptr, back.colorShader());
    EXPECT_TRUE(back.colorShader()->equals(*g));

    ShaderGrid unknown;
    unknown.style = kGridRadialCircles;
    ShaderBlock holder;
    BlockReader r2(holder);
    ASSERT_EQ(0, r2.read("begin ShaderBlock\nbegin ShaderGrid 0\nStyle \"Spiral\"\n"
                         "end ShaderGrid\nend ShaderBlock\n"));
    EXPECT_EQ(kGridPaper, static_cast<ShaderGrid*>(holder.colorShader())->style);

    RecordingShaderEditors& editors = defaultShaderEditors();
    editors.reset();
    ShaderGrid edited;
    ShaderGrid original;
    editors.queueDialog([](const ShaderDialogRequest& request) {
        // The grid editor has 24 rows in an 800-high dialog; row 7 is H Line Spacing and row 2 is
        // the style.
        EXPECT_EQ(24, request.rows->count());
        EXPECT_EQ(800, request.height);
        (*request.rows)[7].value = 33;  // H Line Spacing
        request.shader->applyEditorValues(*request.rows);
        return false;
    });
    EXPECT_FALSE(edited.openEditor(nullptr, 3, false));
    EXPECT_TRUE(edited.equals(original));
    editors.queueDialog([](const ShaderDialogRequest& request) {
        (*request.rows)[2].selectedId = kGridRadialTriangles;
        return true;
    });
    EXPECT_TRUE(edited.openEditor(nullptr, 3, false));
    EXPECT_EQ(kGridRadialTriangles, edited.style);
    editors.reset();
}
