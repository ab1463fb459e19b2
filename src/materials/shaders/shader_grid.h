// Graph paper and radial patterns: two families of anti-aliased lines
// (horizontal and vertical lines, or rings and spokes around a centre) in
// their own colours over a fill colour. A line that covers part of a
// footprint contributes that fraction of its colour.
#pragma once

#include "materials/shaders/shader.h"

enum GridStyle : int {
    kGridPaper = 1,
    kGridRadialCircles = 2,
    kGridRadialSquares = 3,
    kGridRadialTriangles = 4,
};

// "GridPaper", "RadialCircles", "RadialSquares", "RadialTriangles";
// "GridPaper" for any other value, and GridPaper for any other name.
const char* gridStyleName(int style);
int gridStyleFromName(const char* text);

// The share of an interval [p0, p1] (p0 <= p1) that the line nearest its
// start covers, with lines at every whole number and half-width h. wrap
// brings the interval next to its line first (off for spokes, whose interval
// is already about its line).
double lineCoverage(double p0, double p1, double h, bool wrap);

class ShaderGrid : public Shader {
public:
    ShaderGrid();

    const char* className() const override { return "ShaderGrid"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void copyFrom(const Shader& other) override;
    // The base and every field: colours within 0.001, the rest exactly.
    bool equals(const Shader& other) const override;
    Shader* clone() const override;
    const char* shortName() const override { return "Grid"; }
    const char* displayName() const override { return "Grid"; }
    std::string toolTip() const override { return "Double-click to open the Grid Editor"; }
    void resetToDefaults() override;
    void applyEditorValues(const ShaderParamList& rows) override;
    bool hasEditor() const override { return true; }
    // The "Grid Editor"; Cancel gives back every value as it was.
    bool openEditor(void* ownerWindow, int part, bool justPicked) override;
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    void naturalSize(int* width, int* height) const override;
    ShaderParamList editorRows() const;

    double gridWidth = 100.0;
    double gridHeight = 100.0;
    int style = kGridPaper;
    bool hVisible = true;
    ColorRGBA hColor{0.2f, 0.2f, 0.62f, 1.0f};
    double hWidth = 2.0;
    double hLineSpacing = 10.0;
    double hCenter = 0.0;
    double hShift = 0.0;
    bool vVisible = true;
    ColorRGBA vColor{0.2f, 0.2f, 0.62f, 1.0f};
    double vWidth = 2.0;
    double vLineSpacing = 10.0;
    double vCenter = 0.0;
    double vShift = 0.0;
    double lineRotation = 0.0;
    ColorRGBA fillColor{0.5f, 0.5f, 1.0f, 1.0f};

private:
    void coverages(double uA, double vA, double uB, double vB, double* ch, double* cv) const;
    void copyFields(const ShaderGrid& other);

    int readStyle(CommandIO& io);
    int readHVisible(CommandIO& io);
    int readVVisible(CommandIO& io);
    int readHColor(CommandIO& io);
    int readVColor(CommandIO& io);
    int readFillColor(CommandIO& io);
    template <double ShaderGrid::*Field>
    static int readValue(CommandIO& io, CommandEnabler& target);
};
