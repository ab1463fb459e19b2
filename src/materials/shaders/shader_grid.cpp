/*
 * Computes anti-aliased grid coverage for a texture footprint. coverages maps the footprint's
 * corners into line-spacing units, as a rectangular grid or as rings and spokes about a centre,
 * and lineCoverage turns each interval into the share a line covers. evaluate then lays the two
 * line colours, weighted by those shares, over the fill colour. The public fields are the shader's
 * whole state: a new field needs copyFields, equals and resetToDefaults and, if saved or edited,
 * writeCommands, keywords, editorRows and applyEditorValues. Editor rows are read back by the
 * fixed indices in the Row enum.
 */
#include "materials/shaders/shader_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "materials/shaders/shader_editors.h"

namespace {

const char* const kStyleNames[] = {"GridPaper", "RadialCircles", "RadialSquares",
                                   "RadialTriangles"};
constexpr double kSqrt3 = 1.732050807568877;
// Dividing by kDegrees turns degrees into radians for cos and sin, and multiplying turns acos
// results back into degrees.
constexpr double kDegrees = 57.2957786667;

// These are file-wide, so whatever the dialog writes through these pointers is used the next time
// any grid editor opens.
int gEditorX = -10000;
int gEditorY = -10000;

// A spacing of 0 divides by 1.
double divisor(double spacing) {
    return spacing == 0 ? 1.0 : spacing;
}

// Turns a point back by angle degrees, measured from +v towards +u: a point
// at that angle ends on the +v axis.
void turnBack(double& x, double& y, double degrees) {
    // Example: a point at 90 degrees, (1, 0), becomes (0, 1).
    double t = degrees / kDegrees;
    double c = std::cos(t), s = std::sin(t);
    double nx = x * c - y * s;
    double ny = y * c + x * s;
    x = nx;
    y = ny;
}

// The bounding box of four corners.
struct Corners {
    double x[4], y[4];
    double minX() const { return std::min({x[0], x[1], x[2], x[3]}); }
    double maxX() const { return std::max({x[0], x[1], x[2], x[3]}); }
    double minY() const { return std::min({y[0], y[1], y[2], y[3]}); }
    double maxY() const { return std::max({y[0], y[1], y[2], y[3]}); }
};

Corners cornersOf(double xA, double yA, double xB, double yB) {
    // Corners 0 and 1 are the footprint's opposite corners A and B; 2 and 3 are the other
    // diagonal.
    return Corners{{xA, xB, xA, xB}, {yA, yB, yB, yA}};
}

}  // namespace

const char* gridStyleName(int style) {
    // Styles are 1-based, so the index is style - 1; any value outside 1..4 is written as
    // GridPaper.
    return style >= 1 && style <= 4 ? kStyleNames[style - 1] : kStyleNames[0];
}

int gridStyleFromName(const char* text) {
    // i + 1 matches the GridStyle values; the comparison is case-sensitive.
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(kStyleNames[i], text) == 0) return i + 1;
    return kGridPaper;
}

double lineCoverage(double p0, double p1, double h, bool wrap) {
    // An infinite or NaN end gives no coverage.
    if (!(std::isfinite(p0) && std::isfinite(p1))) return 0.0;
    double f0 = p0, f1 = p1;
    if (wrap) {
        // Wrapping keeps only the fractional parts, so the lines at every whole number collapse
        // onto the one at 0; when the interval crosses a whole number, f1 is raised by 1 so it
        // stays after f0. Example: p0 = 2.95, p1 = 3.05 gives f0 = 0.95, f1 = 1.05, and the step
        // below shifts both to -0.05 and 0.05, centred on the line.
        double t0 = std::trunc(p0), t1 = std::trunc(p1);
        f0 = p0 - t0;
        f1 = p1 - t1;
        if (t0 < t1) f1 += 1;
        // trunc rounds toward zero, so negative positions leave negative fractions: -0.8..-0.7
        // becomes 0.2..0.3, measured from the nearer line at -1.
        if (f0 < 0 && f1 < 0) {
            f0 += 1;
            f1 += 1;
        }
        // A start past the midpoint is measured from the next line up, so it becomes negative.
        if (f0 > 0.5) {
            if (f1 > 0.5) {
                f0 -= 1;
                f1 -= 1;
            }
            if (f0 > 0.5 && f1 < 0.5) f0 -= 1;
        }
    }
    // An interval wholly outside [-h, h] gives 0 and one wholly inside gives 1. These two tests
    // also catch a zero-length interval, so the division below never divides by zero.
    if (f0 >= h || f1 <= -h) return 0.0;
    if (f0 >= -h && f1 <= h) return 1.0;
    // Otherwise the result is the overlap divided by the interval's length: f0 = 0.05, f1 = 0.25,
    // h = 0.1 gives (0.1 - 0.05) / 0.2 = 0.25.
    return (std::min(f1, h) - std::max(f0, -h)) / (f1 - f0);
}

ShaderGrid::ShaderGrid() {
    setKind(kShaderGrid);
}

void ShaderGrid::resetToDefaults() {
    // These values match the member initialisers.
    setKind(kShaderGrid);
    gridWidth = 100.0;
    gridHeight = 100.0;
    style = kGridPaper;
    hVisible = vVisible = true;
    hColor = vColor = ColorRGBA(0.2f, 0.2f, 0.62f, 1.0f);
    hWidth = vWidth = 2.0;
    hLineSpacing = vLineSpacing = 10.0;
    hCenter = vCenter = hShift = vShift = 0.0;
    lineRotation = 0.0;
    fillColor = ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f);
}

void ShaderGrid::copyFields(const ShaderGrid& o) {
    setKind(kShaderGrid);
    gridWidth = o.gridWidth;
    gridHeight = o.gridHeight;
    style = o.style;
    hVisible = o.hVisible;
    hColor = o.hColor;
    hWidth = o.hWidth;
    hLineSpacing = o.hLineSpacing;
    hCenter = o.hCenter;
    hShift = o.hShift;
    vVisible = o.vVisible;
    vColor = o.vColor;
    vWidth = o.vWidth;
    vLineSpacing = o.vLineSpacing;
    vCenter = o.vCenter;
    vShift = o.vShift;
    lineRotation = o.lineRotation;
    fillColor = o.fillColor;
}

void ShaderGrid::copyFrom(const Shader& other) {
    Shader::copyFrom(other);
    // Fields are copied only from another grid; from any other class only the base part is taken.
    if (auto* o = dynamic_cast<const ShaderGrid*>(&other)) copyFields(*o);
}

bool ShaderGrid::equals(const Shader& other) const {
    auto* o = dynamic_cast<const ShaderGrid*>(&other);
    return o != nullptr && equalsBase(other) && gridWidth == o->gridWidth &&
           gridHeight == o->gridHeight && style == o->style && hVisible == o->hVisible &&
           hColor.nearlyEquals(o->hColor) && hWidth == o->hWidth &&
           hLineSpacing == o->hLineSpacing && hCenter == o->hCenter && hShift == o->hShift &&
           vVisible == o->vVisible && vColor.nearlyEquals(o->vColor) && vWidth == o->vWidth &&
           vLineSpacing == o->vLineSpacing && vCenter == o->vCenter && vShift == o->vShift &&
           lineRotation == o->lineRotation && fillColor.nearlyEquals(o->fillColor);
}

Shader* ShaderGrid::clone() const {
    auto* copy = new ShaderGrid();
    copy->copyFrom(*this);
    return copy;
}

void ShaderGrid::naturalSize(int* width, int* height) const {
    *width = shaderTextureWidth();
    *height = shaderTextureHeight();
}

void ShaderGrid::coverages(double uA, double vA, double uB, double vB, double* ch,
                           double* cv) const {
    if (style == kGridPaper) {
        // Grid paper: positions are measured from the texture centre, offset by hCenter (for x)
        // and vCenter (for y) in percent, in units of one line spacing. With gridWidth 100 and
        // vLineSpacing 10, sx = 0.1, and u = 0.75 gives x = 2.5, halfway between two vertical
        // lines.
        double sx = divisor(vLineSpacing) / gridWidth;
        double sy = divisor(hLineSpacing) / gridHeight;
        double xA = (uA - 0.5 - hCenter / 100) / sx, xB = (uB - 0.5 - hCenter / 100) / sx;
        double yA = (vA - 0.5 - vCenter / 100) / sy, yB = (vB - 0.5 - vCenter / 100) / sy;
        if (lineRotation != 0) {
            // Scaled to square cells, turned, and scaled back.
            double k = divisor(vLineSpacing) / divisor(hLineSpacing);
            Corners c = cornersOf(xA, yA, xB, yB);
            for (int i = 0; i < 4; ++i) {
                double x = c.x[i] * k, y = c.y[i];
                turnBack(x, y, lineRotation);
                c.x[i] = x / k;
                c.y[i] = y;
            }
            // The turned footprint is replaced by its bounding box, which can cover more than the
            // footprint did.
            xA = c.minX(), xB = c.maxX(), yA = c.minY(), yB = c.maxY();
        }
        // Phase shifts move the lines by a percent of a spacing: vShift 50 slides the vertical
        // lines half a cell. The half-width below is width over twice the spacing, so width 2 at
        // spacing 10 gives 0.1, and a line fills a fifth of its cell.
        xA -= vShift / 100, xB -= vShift / 100;
        yA -= hShift / 100, yB -= hShift / 100;
        *cv = lineCoverage(std::min(xA, xB), std::max(xA, xB), vWidth / (2 * divisor(vLineSpacing)),
                           true);
        *ch = lineCoverage(std::min(yA, yB), std::max(yA, yB), hWidth / (2 * divisor(hLineSpacing)),
                           true);
        return;
    }

    // Radial styles use hLineSpacing for both axes and scale y by gridHeight / gridWidth.
    double s = divisor(hLineSpacing) / gridWidth;
    double aspect = gridHeight / gridWidth;
    double xA = (uA - 0.5 - vCenter / 100) / s, xB = (uB - 0.5 - vCenter / 100) / s;
    double yA = (vA - 0.5 - hCenter / 100) / s * aspect;
    double yB = (vB - 0.5 - hCenter / 100) / s * aspect;
    Corners c = cornersOf(xA, yA, xB, yB);
    // The pattern turns by lineRotation plus vShift percent of the spoke spacing, in degrees:
    // vShift 50 with vLineSpacing 10 adds 5 degrees.
    if (lineRotation != 0 || vShift != 0)
        for (int i = 0; i < 4; ++i)
            turnBack(c.x[i], c.y[i], vShift / 100 * vLineSpacing + lineRotation);

    // Rings.
    double r0 = 0, r1 = 0;
    // Squares use the larger of |x| and |y|, taken only at corners A and B. Circles use the
    // distance from the centre, and triangles a three-sided distance halved, each over all four
    // corners.
    if (style == kGridRadialSquares) {
        double ra = std::max(std::fabs(c.x[0]), std::fabs(c.y[0]));
        double rb = std::max(std::fabs(c.x[1]), std::fabs(c.y[1]));
        r0 = std::min(ra, rb);
        r1 = std::max(ra, rb);
    } else {
        r0 = HUGE_VAL;
        r1 = -HUGE_VAL;
        for (int i = 0; i < 4; ++i) {
            double x = c.x[i], y = c.y[i];
            double r = style == kGridRadialTriangles
                           ? std::max({-2 * y, y - kSqrt3 * x, y + kSqrt3 * x}) / 2
                           : std::sqrt(x * x + y * y);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    }
    // A positive hShift moves every ring outward by that percent of a spacing; the wrapped
    // coverage then finds the nearest ring.
    r0 -= hShift / 100;
    r1 -= hShift / 100;
    *ch = lineCoverage(r0, r1, hWidth / (2 * divisor(hLineSpacing)), true);

    // Spokes: the one nearest the footprint's centre by angle.
    double h = vWidth / (2 * gridWidth);
    double cx = (c.minX() + c.maxX()) / 2, cy = (c.minY() + c.maxY()) / 2;
    double length = std::sqrt(cx * cx + cy * cy);
    // This is the angle of the footprint centre in degrees, from +v towards +u, 0 to 360: centre
    // (1, 0) gives 90, (-1, 0) gives 270, and the exact centre gives 0.
    double a = length > 0 ? std::acos(std::max(-1.0, std::min(1.0, cy / length))) * kDegrees : 0;
    if (cx < 0) a = 360 - a;
    double spacing = divisor(vLineSpacing);
    // With spacing 10 and a = 47, q = 4.7 and n = 5, which is the spoke at 50 degrees.
    double q = a / spacing;
    double n = std::ceil(q - 0.5);  // the nearest whole number, halves rounding down
    // A NaN or infinite angle falls back to spoke 0.
    if (!std::isfinite(n)) n = 0;
    Corners back = c;
    // Turning back by the spoke's angle lays that spoke on the +v axis, so the corners' x range,
    // scaled by s, is the distance across it.
    for (int i = 0; i < 4; ++i) turnBack(back.x[i], back.y[i], n * spacing);
    double coverage = lineCoverage(back.minX() * s, back.maxX() * s, h, false);
    // The spoke at angle 0, which the rounding misses near 360 degrees when
    // the spacing does not divide the circle.
    double x0 = c.minX(), x1 = c.maxX();
    // Example: spacing 7 and a = 358 give n = 51, the spoke at 357 degrees, though the spoke at 0
    // is only 2 degrees away. This test checks that spoke when the footprint reaches x = 0 on the
    // +v side.
    if (x0 < 0 && x1 * s >= -h && cy >= 0)
        coverage = std::max(coverage, lineCoverage(x0 * s, x1 * s, h, false));
    *cv = coverage;
}

ColorRGBA ShaderGrid::evaluate(bool grey, double uA, double vA, double uB, double vB, double,
                               bool) const {
    // A grid size that is zero, negative or NaN gives opaque black before anything divides by it.
    if (!(gridWidth > 0) || !(gridHeight > 0)) return ColorRGBA(0, 0, 0, 1);
    double ch = 0, cv = 0;
    coverages(uA, vA, uB, vB, &ch, &cv);
    // Each line colour's alpha is scaled by its coverage.
    ColorRGBA H(hColor.r, hColor.g, hColor.b, static_cast<float>(hColor.a * ch));
    ColorRGBA V(vColor.r, vColor.g, vColor.b, static_cast<float>(vColor.a * cv));
    ColorRGBA result;
    double c = 0;
    if (hVisible && vVisible) {
        result = H;
        result.compositeUnder(V);
        // Combined coverage counts the overlap once: ch = 0.5 and cv = 0.5 give 0.75.
        c = ch + (1 - ch) * cv;
    } else if (hVisible) {
        result = H;
        c = ch;
    } else if (vVisible) {
        result = V;
        c = cv;
    } else {
        result = fillColor;
        // With no lines shown the plain fill is returned; c = -1 skips the fill blend below.
        c = -1;
    }
    // Fill shows only where the lines leave room (c < 1) and is skipped when nearly transparent.
    // It gets the fill alpha times the uncovered share, and the result's alpha is set to the sum
    // of the line and fill alphas.
    if (c >= 0 && fillColor.a > 0.0001f && c < 1) {
        ColorRGBA F(fillColor.r, fillColor.g, fillColor.b,
                    static_cast<float>(fillColor.a * (1 - c)));
        float alpha = result.a + F.a;
        result.compositeUnder(F);
        result.a = alpha;
    }
    // Grey output is the opacity, not the colour.
    if (grey) result.r = result.g = result.b = result.a;
    return result;
}

// -------------------------------------------------------------- editor

namespace {

// These are indices into the list built by editorRows, counting the Presets menu at 0 and every
// divider. Adding or moving a row there shifts every later index here.
enum Row {
    kLayout = 2,
    kShowH = 4,
    kHColor = 5,
    kHOpacity = 6,
    kHSpacing = 7,
    kHWidth = 8,
    kHCenter = 9,
    kHShift = 10,
    kShowV = 12,
    kVColor = 13,
    kVOpacity = 14,
    kVSpacing = 15,
    kVWidth = 16,
    kVCenter = 17,
    kVShift = 18,
    kFill = 20,
    kFillOpacity = 21,
    kRotation = 23,
};

}  // namespace

ShaderParamList ShaderGrid::editorRows() const {
    ShaderParamList rows;
    rows.addMenu("Presets", {}, -1, false);
    rows.addDivider();
    // Menu ids 1 to 4 are the GridStyle values, so the chosen id goes straight into style.
    rows.addMenu(
        "Line Layout",
        {{"Grid Paper", 1}, {"Radial Circles", 2}, {"Radial Squares", 3}, {"Radial Triangles", 4}},
        style, true, "Select the look of the grid.");
    rows.addDivider();
    rows.addCheckbox("Show Horizontal Lines", hVisible, "Show or hide the horizontal lines.");
    rows.addColor("H Line Color", hColor, "Select the horizontal line color.");
    // Opacity sliders edit each colour's alpha apart from its colour row; applyEditorValues sets
    // the alpha after the colour.
    rows.addSlider("H Line Opacity", 0, 1, 2, hColor.a, "Sets the opacity level for this color.");
    ShaderParam& hs = rows.addSlider("H Line Spacing", 0, 100, 1, hLineSpacing,
                                     "Sets the spacing between the horizontal lines.");
    hs.nonlinear = true;
    hs.middle = 10;
    ShaderParam& hw =
        rows.addSlider("H Line Width", 0, 100, 1, hWidth, "Sets the horizonal line width.");
    hw.nonlinear = true;
    hw.middle = 5;
    rows.addSlider("H Line Center", -100, 100, 0, hCenter,
                   "Sets the horizonal line center offset.");
    rows.addSlider("H Phase Shift", -200, 200, 0, hShift, "Sets the horizonal line phase shift.");
    rows.addDivider();
    rows.addCheckbox("Show Vertical Lines", vVisible);
    rows.addColor("V Line Color", vColor, "Select the vertical line color.");
    rows.addSlider("V Line Opacity", 0, 1, 2, vColor.a, "Sets the opacity level for this color.");
    ShaderParam& vs = rows.addSlider("V Line Spacing", 0, 100, 1, vLineSpacing,
                                     "Sets the spacing between the vertical lines.");
    vs.nonlinear = true;
    vs.middle = 10;
    ShaderParam& vw =
        rows.addSlider("V Line Width", 0, 100, 1, vWidth, "Sets the vertical line width.");
    vw.nonlinear = true;
    vw.middle = 5;
    rows.addSlider("V Line Center", -100, 100, 0, vCenter, "Sets the vertical line center offset.");
    rows.addSlider("V Phase Shift", -200, 200, 0, vShift, "Sets the vertical line phase shift.");
    rows.addDivider();
    rows.addColor("Fill Color", fillColor, "Select the fill color between the lines.");
    rows.addSlider("Fill Opacity", 0, 1, 2, fillColor.a, "Sets the opacity level for this color.");
    rows.addDivider();
    rows.addSlider("Line Rotation", -360, 360, 1, lineRotation, "Sets the line rotation.");
    return rows;
}

void ShaderGrid::applyEditorValues(const ShaderParamList& rows) {
    // Rows are read by Row index. Each colour is taken whole, then its alpha is overwritten from
    // its opacity row.
    style = rows[kLayout].selectedId;
    hVisible = rows[kShowH].checked;
    hColor = rows[kHColor].color;
    hColor.a = static_cast<float>(rows[kHOpacity].value);
    hLineSpacing = rows[kHSpacing].value;
    hWidth = rows[kHWidth].value;
    hCenter = rows[kHCenter].value;
    hShift = rows[kHShift].value;
    vVisible = rows[kShowV].checked;
    vColor = rows[kVColor].color;
    vColor.a = static_cast<float>(rows[kVOpacity].value);
    vLineSpacing = rows[kVSpacing].value;
    vWidth = rows[kVWidth].value;
    vCenter = rows[kVCenter].value;
    vShift = rows[kVShift].value;
    fillColor = rows[kFill].color;
    fillColor.a = static_cast<float>(rows[kFillOpacity].value);
    lineRotation = rows[kRotation].value;
}

bool ShaderGrid::openEditor(void* ownerWindow, int, bool justPicked) {
    // The dialog is given the shader itself, so a copy taken first lets Cancel restore every field
    // through copyFrom.
    std::unique_ptr<Shader> undo(clone());
    ShaderParamList rows = editorRows();
    bool confirmed = runShaderEditorDialog(*this, rows, "Grid Editor", 485, 800, &gEditorX,
                                           &gEditorY, ownerWindow, justPicked);
    // Confirmed values come from the rows, not from the shader's current fields.
    if (confirmed)
        applyEditorValues(rows);
    else
        copyFrom(*undo);
    return confirmed;
}

// -------------------------------------------------------------- keywords

int ShaderGrid::writeCommands(CommandIO& io) {
    // This is written after the base lines. gridWidth and gridHeight are not written, and only the
    // last write's result is returned.
    Shader::writeCommands(io);
    // The style is written by name, so a value outside 1..4 is saved as GridPaper.
    io.writeFormatted("Style \"%s\"\n", gridStyleName(style));
    io.writeFormatted("HVisible %d\n", hVisible ? 1 : 0);
    io.writeFormatted("HColor %g %g %g %g\n", hColor.r, hColor.g, hColor.b, hColor.a);
    io.writeFormatted("HWidth %g\n", hWidth);
    io.writeFormatted("HLineSpacing %g\n", hLineSpacing);
    io.writeFormatted("HCenter %g\n", hCenter);
    io.writeFormatted("HShift %g\n", hShift);
    io.writeFormatted("VVisible %d\n", vVisible ? 1 : 0);
    io.writeFormatted("VColor %g %g %g %g\n", vColor.r, vColor.g, vColor.b, vColor.a);
    io.writeFormatted("VWidth %g\n", vWidth);
    io.writeFormatted("VLineSpacing %g\n", vLineSpacing);
    io.writeFormatted("VCenter %g\n", vCenter);
    io.writeFormatted("VShift %g\n", vShift);
    io.writeFormatted("FillColor %g %g %g %g\n", fillColor.r, fillColor.g, fillColor.b,
                      fillColor.a);
    return io.writeFormatted("LineRotation %g\n", lineRotation);
}

template <double ShaderGrid::*Field>
int ShaderGrid::readValue(CommandIO& io, CommandEnabler& target) {
    // readValue is static so a pointer-to-member can pick the field. target is cast to ShaderGrid,
    // so these entries must only be used on grids. Any nonzero readDouble result becomes
    // kStreamError.
    return io.readDouble(&(static_cast<ShaderGrid&>(target).*Field)) == 0 ? kStreamOk
                                                                          : kStreamError;
}

const KeywordTable& ShaderGrid::keywords() {
    using G = ShaderGrid;
    // The table is built once on first use and extends the base shader keywords.
    static const KeywordTable table(Shader::baseKeywords(),
                                    {
                                        {"Style", keywordHandler<G, &G::readStyle>},
                                        {"HVisible", keywordHandler<G, &G::readHVisible>},
                                        {"HColor", keywordHandler<G, &G::readHColor>},
                                        {"HWidth", &G::readValue<&G::hWidth>},
                                        {"HLineSpacing", &G::readValue<&G::hLineSpacing>},
                                        {"HCenter", &G::readValue<&G::hCenter>},
                                        {"HShift", &G::readValue<&G::hShift>},
                                        {"VVisible", keywordHandler<G, &G::readVVisible>},
                                        {"VColor", keywordHandler<G, &G::readVColor>},
                                        {"VWidth", &G::readValue<&G::vWidth>},
                                        {"VLineSpacing", &G::readValue<&G::vLineSpacing>},
                                        {"VCenter", &G::readValue<&G::vCenter>},
                                        {"VShift", &G::readValue<&G::vShift>},
                                        {"FillColor", keywordHandler<G, &G::readFillColor>},
                                        {"LineRotation", &G::readValue<&G::lineRotation>},
                                    });
    return table;
}

int ShaderGrid::readStyle(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // An unknown style name reads as GridPaper, not as an error.
    style = gridStyleFromName(name);
    return kStreamOk;
}

int ShaderGrid::readHVisible(CommandIO& io) {
    return io.readFlag(&hVisible);
}

int ShaderGrid::readVVisible(CommandIO& io) {
    return io.readFlag(&vVisible);
}

int ShaderGrid::readHColor(CommandIO& io) {
    return readColorValues(io, hColor);
}

int ShaderGrid::readVColor(CommandIO& io) {
    return readColorValues(io, vColor);
}

int ShaderGrid::readFillColor(CommandIO& io) {
    return readColorValues(io, fillColor);
}
