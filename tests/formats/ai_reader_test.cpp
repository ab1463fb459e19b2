// The Illustrator reader on small hand-made files: PostScript-based ones
// written as text, PDF-based ones built by pdfFile below with zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "extrusion/profiles/file_profile.h"
#include "formats/ai_parser.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// The header ends in %%EndSetup; FilesThatCannotBeReadReportWhy shows that a PostScript file
// without that marker is refused.
const char kHead[] =
    "%!PS-Adobe-3.0\n%%Creator: hand\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
    "%%BeginSetup\n%%EndSetup\n";
// The tail opens with %%PageTrailer; CropMarksAndTheTextAfterThePageAreIgnored shows that paths
// after that marker are dropped.
const char kTail[] = "%%PageTrailer\ngsave annotatepage grestore showpage\n%%Trailer\n%%EOF\n";

// A closed square path from (x, y) with side a, ended by op.
std::string square(double x, double y, double a, const char* op) {
    // std::to_string writes six decimals, so point(10, 20, "m") gives "10.000000 20.000000 m".
    auto point = [](double px, double py, const char* o) {
        return std::to_string(px) + " " + std::to_string(py) + " " + o + "\n";
    };
    // Five points are written and the last repeats the first, which is why one square yields five
    // anchors.
    return point(x, y, "m") + point(x + a, y, "L") + point(x + a, y + a, "L") +
           point(x, y + a, "L") + point(x, y, "L") + op + "\n";
}

std::string aiFile(const std::string& body) {
    return kHead + body + kTail;
}

// One data stream for pdfFile. compressed deflates text and adds /Filter /FlateDecode.
// lengthByReference moves the byte count into its own object, referenced as "N 0 R".
struct Stream {
    std::string text;
    bool compressed = true;
    bool lengthByReference = false;
    std::string before;  // dictionary entries before /Length
    std::string after;   // and after it
};

// size goes in as the capacity from compressBound and comes back as the number of bytes compress
// wrote, and the string is trimmed to that.
std::string deflated(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(text.data()), text.size());
    out.resize(size);
    return out;
}

// kidsWithoutBlank writes "/Kids[" instead of "/Kids [", and PdfStreamsReadAsOneText reads both
// forms.
struct PdfOptions {
    int startxrefShift = 0;  // added to the offset "startxref" gives
    std::string afterEof;    // bytes after "%%EOF"
    std::string xrefCount;   // replaces the entry count when not empty
    bool kidsWithoutBlank = false;
};

// A PDF-based Illustrator file: catalogue, page tree, one page whose
// Illustrator piece holds the Private dictionary, one object per stream and
// one per referenced length, and a classic cross-reference table.
std::string pdfFile(const std::vector<Stream>& streams, const PdfOptions& options = {}) {
    // Objects are numbered from 1 in push order: catalogue 1, page tree 2, page 3, Illustrator
    // piece 4, Private dictionary 5, then the streams and then the referenced lengths.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back(std::string("<< /Type /Pages /Count 1 /Kids") +
                      (options.kidsWithoutBlank ? "[" : " [") + "3 0 R] >>");
    objects.push_back("<< /Type /Page /Parent 2 0 R /PieceInfo << /Illustrator 4 0 R >> >>");
    objects.push_back("<< /LastModified (D:20200101) /Private 5 0 R >>");
    // With three streams, the streams take objects 6 to 8 and any referenced lengths start at 9.
    int firstStream = 6;
    int firstLength = firstStream + static_cast<int>(streams.size());
    std::string keys;
    // Keys count from 1, giving /AIPrivateData1 6 0 R, /AIPrivateData2 7 0 R and so on, and
    // /NumBlock gives how many there are.
    for (size_t i = 0; i < streams.size(); ++i) {
        keys += " /AIPrivateData" + std::to_string(i + 1) + " " + std::to_string(firstStream + i) +
                " 0 R";
    }
    objects.push_back("<< /CreatorVersion 24 /AIMetaData 3 0 R" + keys + " /NumBlock " +
                      std::to_string(streams.size()) + " >>");
    std::vector<std::string> lengths;
    for (const Stream& s : streams) {
        std::string data = s.compressed ? deflated(s.text) : s.text;
        std::string length = std::to_string(data.size());
        if (s.lengthByReference) {
            // The next object after the streams and the earlier lengths. With threeStreams only
            // the third stream is referenced, so its /Length becomes "9 0 R" and object 9 holds
            // the byte count.
            int object = firstLength + static_cast<int>(lengths.size());
            lengths.push_back(length);
            length = std::to_string(object) + " 0 R";
        }
        // before and after surround /Length inside the dictionary, which lets a case push /Filter
        // further from the opening "<<".
        objects.push_back("<<" + s.before + " /Length " + length + s.after +
                          (s.compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\r\n" + data +
                          "\nendstream");
    }
    for (const std::string& l : lengths) objects.push_back(l);

    std::string file = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each offset is the byte position of "i+1 0 obj", taken before the object is appended,
        // for the cross-reference table.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The table's own start; startxref names it unless the offset is shifted.
    size_t xref = file.size();
    // The default count is the number of objects plus the free entry 0.
    std::string count =
        options.xrefCount.empty() ? std::to_string(objects.size() + 1) : options.xrefCount;
    file += "xref\n0 " + count + "\n0000000000 65535 f\r\n";
    for (size_t offset : offsets) {
        char entry[32];
        // Ten zero-padded digits plus " 00000 n\r\n" make each entry 20 bytes.
        // DamagedPdfTablesAreRefused edits that ten-digit field.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        file += entry;
    }
    // startxrefShift makes the stated offset point that many bytes past the real "xref"; afterEof
    // lengthens the tail after %%EOF.
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref + options.startxrefShift) +
            "\n%%EOF\n" + options.afterEof;
    return file;
}

// What a parse gave, in a form tests compare.
struct Parsed {
    bool ok = false;
    int status = -1;
    int colors = 0;
    std::vector<AIPathEntry> entries;
};

// Every parse in one case writes the same art.ai, overwriting the last one, and adds its objects
// to the one shared scene, so generated names keep counting across parses.
class AIReaderTest : public testing::Test {
protected:
    Parsed parse(const std::string& bytes, bool layers = false, const char* layer = nullptr,
                 bool single = false, bool dismantle = false) {
        std::string path = folder / "art.ai";
        writeTestFile(path, bytes);
        return parsePath(path, layers, layer, single, dismantle);
    }
    Parsed parsePath(const std::string& path, bool layers = false, const char* layer = nullptr,
                     bool single = false, bool dismantle = false) {
        // A fresh parser for each call; only the scene outlives it.
        AIParser parser(&scene);
        parser.setInputFile(path.c_str());
        Parsed out;
        // The flags pass straight through. layers reads by layer, layer names the one wanted,
        // single merges everything into one entry and dismantle splits groups, as the cases below
        // show.
        out.ok = parser.parse(layers, layer, single, dismantle);
        out.status = parser.status();
        out.colors = parser.colorCount();
        out.entries = parser.names();
        return out;
    }
    static std::vector<std::string> names(const Parsed& p) {
        std::vector<std::string> out;
        for (const AIPathEntry& e : p.entries) out.push_back(e.name);
        return out;
    }
    static int shapeCount(const AIPathEntry& e) {
        // -1 marks an entry without a profile, so withPaths further down counts only entries that
        // hold shapes.
        return e.profile != nullptr ? e.profile->outline().shapes.count : -1;
    }
    // Every anchor of every shape of the entry, in order.
    static std::vector<Vector2D> anchors(const AIPathEntry& e) {
        // Needs a profile. Handle points of curve runs are skipped, so only positions on the path
        // remain.
        std::vector<Vector2D> out;
        for (const CompositeCurve2& shape : e.profile->outline().shapes)
            for (const Curve2& run : shape.runs)
                for (const CurvePoint& p : run.points())
                    if (!p.isHandle()) out.push_back(p.position());
        return out;
    }

    // Declared first, so it is constructed before scene and destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

void expectPoint(const Vector2D& expected, const Vector2D& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-6);
    EXPECT_NEAR(expected.y, actual.y, 1e-6);
}

void expectPoints(const std::vector<Vector2D>& expected, const std::vector<Vector2D>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) expectPoint(expected[i], actual[i]);
}

void expectColor(const AIColor& color, float r, float g, float b) {
    // The ASSERT stops before the channels of an absent colour are read.
    ASSERT_FALSE(color.absent);
    EXPECT_NEAR(r, color.rgba[0], 1e-6);
    EXPECT_NEAR(g, color.rgba[1], 1e-6);
    EXPECT_NEAR(b, color.rgba[2], 1e-6);
    EXPECT_EQ(1.0f, color.rgba[3]);
}

TEST_F(AIReaderTest, FilesThatCannotBeReadReportWhy) {
    Parsed missing = parsePath(folder / "none.ai");
    EXPECT_FALSE(missing.ok);
    // A file that cannot be opened gets its own status, separate from the unreadable cases below.
    EXPECT_EQ(AIParser::kStatusNotOpened, missing.status);

    // Each case has one clear flaw: a PostScript file with no %%EndSetup, a header of neither
    // kind, no bytes at all, and a PDF whose page lacks the Illustrator piece.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no EndSetup", std::string("%!PS-Adobe-3.0\n") + square(0, 0, 10, "f") + kTail},
        {"neither kind", "%!FontType1\n%%EndSetup\n" + square(0, 0, 10, "f")},
        {"empty", ""},
        {"PDF without the Illustrator piece", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.bytes);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(AIParser::kStatusUnreadable, p.status);
        EXPECT_TRUE(p.entries.empty());
    }
}

TEST_F(AIReaderTest, PathsBecomeNamedObjectsWithTheirColours) {
    // Numbering continues after the existing Object 7, so the three paths become 8, 9 and 10.
    new ProfileI(&scene, "Illustrator Object 7");
    // k sets a CMYK fill, g a gray fill, Xa an RGB fill and XA an RGB stroke. The paint operators
    // f, S and B choose Filled, Stroked and FilledAndStroked.
    std::string body = "0.2 0.3 0.4 0.1 k\n0 0 1 RG\n" + square(10, 20, 30, "f") + "0.25 g\n" +
                       square(100, 0, 5, "S") + "1 0 0 Xa\n0 0 1 XA\n" + square(0, 0, 1, "B");
    Parsed p = parse(aiFile(body));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(AIParser::kStatusRead, p.status);
    EXPECT_EQ((std::vector<std::string>{"Illustrator Object 8", "Illustrator Object 9",
                                        "Illustrator Object 10"}),
              names(p));

    const AIPathEntry& filled = p.entries[0];
    EXPECT_EQ(AIPaintMode::Filled, filled.paintMode);
    // CMYK 0.2 0.3 0.4 0.1 gives 1 - (0.2 + 0.1) = 0.7, 1 - 0.4 = 0.6 and 1 - 0.5 = 0.5.
    expectColor(filled.fill, 0.7f, 0.6f, 0.5f);
    EXPECT_TRUE(filled.stroke.absent);  // RG is no operator of the format
    ASSERT_EQ(1, shapeCount(filled));
    EXPECT_TRUE(filled.profile->outline().shapes[0].isClosed());
    std::vector<Vector2D> a = anchors(filled);
    // square(10, 20, 30) gives the anchors (10,20), (40,20), (40,50), (10,50) and back to (10,20).
    ASSERT_EQ(5u, a.size());
    expectPoint(Vector2D(40, 20), a[1]);
    expectPoint(Vector2D(10, 50), a[3]);
    EXPECT_EQ(folder / "art.ai", filled.profile->filename());

    EXPECT_EQ(AIPaintMode::Stroked, p.entries[1].paintMode);
    // The stroked path still carries the gray fill set before it. Its stroke stays absent because
    // no stroke operator ran.
    expectColor(p.entries[1].fill, 0.25f, 0.25f, 0.25f);
    EXPECT_TRUE(p.entries[1].stroke.absent);

    EXPECT_EQ(AIPaintMode::FilledAndStroked, p.entries[2].paintMode);
    expectColor(p.entries[2].fill, 1, 0, 0);
    expectColor(p.entries[2].stroke, 0, 0, 1);
    // The fill after each colour operator: CMYK, gray, red twice (a stroke
    // colour enters the fill colour too).
    EXPECT_EQ(3, p.colors);
}

TEST_F(AIReaderTest, CurvesKeepTheirControlPoints) {
    // c: both control points given; v: the first is the current point; y:
    // the second is the end point.
    std::string body = "0 0 m\n10 0 20 10 20 20 c\n20 30 0 30 v\n-10 20 0 0 y\n0 0 l\nb\n";
    Parsed p = parse(aiFile(body));
    ASSERT_EQ(1u, p.entries.size());
    ASSERT_EQ(1, shapeCount(p.entries[0]));
    const CompositeCurve2& shape = p.entries[0].profile->outline().shapes[0];
    ASSERT_EQ(4, shape.runs.count);
    // The v run's first control repeats its start (20,20), and the y run's second control repeats
    // its end (0,0). The final l from (0,0) to (0,0) stays a linear run even though it has no
    // length.
    struct Expected {
        int kind;
        std::vector<Vector2D> points;
    } expected[] = {
        {kCurveBezier, {{0, 0}, {10, 0}, {20, 10}, {20, 20}}},
        {kCurveBezier, {{20, 20}, {20, 20}, {20, 30}, {0, 30}}},
        {kCurveBezier, {{0, 30}, {-10, 20}, {0, 0}, {0, 0}}},
        {kCurveLinear, {{0, 0}, {0, 0}}},
    };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const Curve2& run = shape.runs[r];
        EXPECT_EQ(expected[r].kind, run.kind());
        ASSERT_EQ(static_cast<int>(expected[r].points.size()), run.pointCount());
        for (int i = 0; i < run.pointCount(); ++i) {
            expectPoint(expected[r].points[i], run.point(i)->position());
        }
    }
}

TEST_F(AIReaderTest, ShortLinesAreIgnoredAndLongLinesReadWhole) {
    // Without the operand checks "Xa" and the short "c" would take the
    // numbers of the line before; a 300-character line cut after 259
    // characters would end in "0.5 g" there.
    std::string longLine = "(" + std::string(252, 'a') + " 0.5 g";
    // 1 + 252 + 6 characters put "0.5 g" exactly at the end of the first 259.
    ASSERT_EQ(259u, longLine.size());
    // 1 + 36 + 4 more make 300. The "0.5 g" sits inside the parenthesised string and must not
    // count.
    longLine += " " + std::string(36, 'b') + ") Tx";
    ASSERT_EQ(300u, longLine.size());
    // After the long line come a valid Xa, a bare Xa and a c with four of its six operands. Both
    // short lines add nothing, leaving the anchors from m and the three l.
    std::string body =
        longLine + "\n0 0 m\n0.1 0.2 0.3 Xa\n5 5 l\nXa\n1 2 3 4 c\n0 5 l\n0 0 l\nf\n";
    Parsed p = parse(aiFile(body));
    ASSERT_EQ(1u, p.entries.size());
    // Only the three-operand Xa entered a colour.
    EXPECT_EQ(1, p.colors);
    expectColor(p.entries[0].fill, 0.1f, 0.2f, 0.3f);
    std::vector<Vector2D> a = anchors(p.entries[0]);
    expectPoints({{0, 0}, {5, 5}, {0, 5}, {0, 0}}, a);
}

TEST_F(AIReaderTest, RgbOperatorsTakeThreeOrSevenOperands) {
    // Seven operands are a CMYK quadruple followed by the RGB triple, and the fill takes the last
    // three. Two or eight operands leave the fill absent.
    struct Case {
        const char* line;
        bool applies;
    } cases[] = {
        {"0.5 0.25 1 Xa", true},
        {"0 0 0 1 0.5 0.25 1 Xa", true},
        {"0.5 0.25 Xa", false},
        {"0 0 0 1 0.5 0.25 1 0 Xa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Parsed p = parse(aiFile(std::string(c.line) + "\n" + square(0, 0, 4, "f")));
        ASSERT_EQ(1u, p.entries.size());
        if (c.applies)
            expectColor(p.entries[0].fill, 0.5f, 0.25f, 1.0f);
        else
            EXPECT_TRUE(p.entries[0].fill.absent);
    }
}

// Three layers. Front has a CMYK fill and two filled paths. Hidden's Lb differs only in its first
// operand, 0 instead of 1. The third layer's escaped name decodes to aA'b, and it holds one b path
// and one n path.
const char kLayered[] =
    "%AI5_BeginLayer\n1 1 1 1 0 0 0 79 128 255 Lb\n(Front) Ln\n"
    "0 0 1 0 k\n0 0 m\n10 0 L\n10 10 L\n0 0 L\nf\n"
    "0 0 m\n20 0 L\n20 20 L\n0 0 L\nf\nLB\n%AI5_EndLayer--\n"
    "%AI5_BeginLayer\n0 1 1 1 0 0 0 79 128 255 Lb\n(Hidden) Ln\n"
    "0 1 0 0 k\n0 0 m\n30 0 L\n30 30 L\n0 0 L\nf\nLB\n%AI5_EndLayer--\n"
    "%AI5_BeginLayer\n1 1 1 1 0 0 0 79 128 255 Lb\n(a\\101\\\"b) Ln\n"
    "0 0 m\n40 0 L\n40 40 L\n0 0 L\nb\n0 0 m\n50 0 L\n50 50 L\n0 0 L\nn\nLB\n%AI5_EndLayer--\n";

TEST_F(AIReaderTest, LayersGiveOneObjectEachAndInvisibleOnesNothing) {
    // The second argument turns on reading by layer.
    Parsed p = parse(aiFile(kLayered), true);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ((std::vector<std::string>{"Front", "aA'b"}), names(p));
    // Only the visible layer's colour was entered.
    EXPECT_EQ(1, p.colors);
    EXPECT_EQ(2, shapeCount(p.entries[0]));
    EXPECT_EQ("Front", p.entries[0].profile->layer());
    EXPECT_EQ(AIPaintMode::Filled, p.entries[0].paintMode);
    // CMYK 0 0 1 0 gives 1, 1 and 1 - 1 = 0.
    expectColor(p.entries[0].fill, 1, 1, 0);
    EXPECT_EQ(1, shapeCount(p.entries[1]));  // the unpainted path is left out
    EXPECT_EQ("aA'b", p.entries[1].profile->layer());
    EXPECT_EQ(AIPaintMode::FilledAndStroked, p.entries[1].paintMode);

    // Naming a layer keeps only that layer. It has no colour operator, so no colour is entered.
    Parsed wanted = parse(aiFile(kLayered), true, "aA'b");
    ASSERT_EQ(1u, wanted.entries.size());
    EXPECT_EQ(1, shapeCount(wanted.entries[0]));
    // anchors[2] of the 40-sided square is its corner (40,40), which tells it apart from the
    // 50-sided unpainted one.
    expectPoint(Vector2D(40, 40), anchors(wanted.entries[0])[2]);
    EXPECT_EQ(0, wanted.colors);

    // Asking for the invisible layer by name still gives nothing.
    Parsed gone = parse(aiFile(kLayered), true, "Hidden");
    EXPECT_TRUE(gone.entries.empty());
}

TEST_F(AIReaderTest, UnpaintedPathsCountOnlyInFilesWithoutLayerNames) {
    // In the layered file every path is an object of its own, but the
    // unpainted one leaves nothing; without layer names it is kept as
    // filled and stroked.
    Parsed layered = parse(aiFile(kLayered));
    ASSERT_EQ(3u, layered.entries.size());
    // With layers off, each of the three entries holds exactly one shape.
    for (const AIPathEntry& e : layered.entries) EXPECT_EQ(1, shapeCount(e));

    // A lone square painted with n.
    Parsed plain = parse(aiFile(square(0, 0, 3, "n")));
    ASSERT_EQ(1u, plain.entries.size());
    EXPECT_EQ(1, shapeCount(plain.entries[0]));
    EXPECT_EQ(AIPaintMode::FilledAndStroked, plain.entries[0].paintMode);
}

TEST_F(AIReaderTest, GroupsBecomeObjectsUnlessDismantled) {
    // A group of two squares, then an empty group, then a compound path (*u ... *U) of two
    // squares.
    std::string body = "u\n" + square(0, 0, 1, "f") + square(5, 0, 1, "f") + "U\n" + "u\nU\n" +
                       "*u\n" + square(0, 0, 9, "f") + square(3, 3, 2, "f") + "*U\n";
    Parsed grouped = parse(aiFile(body));
    // The empty group leaves no record.
    EXPECT_EQ((std::vector<std::string>{"Illustrator Group 1", "Illustrator Object 1"}),
              names(grouped));
    // The group keeps both shapes and takes the Filled mode of its members.
    EXPECT_EQ(2, shapeCount(grouped.entries[0]));
    EXPECT_EQ(AIPaintMode::Filled, grouped.entries[0].paintMode);
    EXPECT_EQ(2, shapeCount(grouped.entries[1]));

    // Dismantling splits the group into one object per square.
    Parsed dismantled = parse(aiFile(body), false, nullptr, false, true);
    ASSERT_EQ(3u, dismantled.entries.size());
    EXPECT_EQ(1, shapeCount(dismantled.entries[0]));
    EXPECT_EQ(1, shapeCount(dismantled.entries[1]));
    EXPECT_EQ(2, shapeCount(dismantled.entries[2]));  // the compound path stays whole

    // single puts all four squares into one entry.
    Parsed single = parse(aiFile(body), false, nullptr, true);
    ASSERT_EQ(1u, single.entries.size());
    EXPECT_EQ(4, shapeCount(single.entries[0]));
}

TEST_F(AIReaderTest, CropMarksAndTheTextAfterThePageAreIgnored) {
    // Only the 2-sided square lies between the crop block and %%PageTrailer, and anchors[2] =
    // (2,2) shows it is the one kept.
    std::string body = "%AI3_BeginCrops\n" + square(0, 0, 1, "f") + "%AI3_EndCrops\n" +
                       square(0, 0, 2, "f") + "%%PageTrailer\n" + square(0, 0, 3, "f");
    Parsed p = parse(aiFile(body));
    ASSERT_EQ(1u, p.entries.size());
    expectPoint(Vector2D(2, 2), anchors(p.entries[0])[2]);
}

// A minimal PostScript file that gives three entries: a square filled by Xa, a square stroked by
// XA, and a group of two b squares.
const std::string kArt = "%!PS-Adobe-3.0\n%%EndSetup\n0 1 0 Xa\n" + square(0, 0, 4, "f") +
                         "0 0 1 XA\n" + square(10, 0, 4, "S") + "u\n" + square(0, 10, 2, "b") +
                         square(5, 10, 2, "b") + "U\n" + kTail;

// The text cut into three pieces that each end in the middle of a line.
std::vector<Stream> threeStreams(const std::string& text) {
    // For 300 bytes, a = 101 and b = 202. The three pieces are deflated, plain, and deflated with
    // a referenced length, so each kind of stream is covered.
    size_t a = text.size() / 3 + 1, b = 2 * text.size() / 3 + 2;
    return {{text.substr(0, a), true, false, "", ""},
            {text.substr(a, b - a), false, false, "", ""},
            {text.substr(b), true, true, "", ""}};
}

void expectSameObjects(const Parsed& expected, const Parsed& actual) {
    ASSERT_EQ(expected.entries.size(), actual.entries.size());
    for (size_t i = 0; i < expected.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const AIPathEntry& e = expected.entries[i];
        const AIPathEntry& a = actual.entries[i];
        // Both parses share one scene, so the generated numbers differ. "Illustrator Object 12" is
        // cut to "Illustrator Object " by keeping everything up to the last non-digit.
        auto withoutNumber = [](const std::string& name) {
            return name.substr(0, name.find_last_not_of("0123456789") + 1);
        };
        EXPECT_EQ(withoutNumber(e.name), withoutNumber(a.name));
        EXPECT_EQ(e.paintMode, a.paintMode);
        EXPECT_EQ(e.fill.absent, a.fill.absent);
        EXPECT_EQ(e.stroke.absent, a.stroke.absent);
        // Fill channels are compared exactly; the stroke is compared only by absence.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(e.fill.rgba[k], a.fill.rgba[k]);
        ASSERT_TRUE(e.profile != nullptr && a.profile != nullptr);
        EXPECT_TRUE(e.profile->outline().equals(a.profile->outline()));
    }
}

TEST_F(AIReaderTest, PdfStreamsReadAsOneText) {
    // The same art as plain PostScript gives the reference result.
    Parsed plain = parse(kArt);
    ASSERT_EQ(3u, plain.entries.size());
    std::vector<Stream> streams = threeStreams(kArt);
    for (bool kidsWithoutBlank : {false, true}) {
        SCOPED_TRACE(kidsWithoutBlank);
        PdfOptions options;
        options.kidsWithoutBlank = kidsWithoutBlank;
        Parsed pdf = parse(pdfFile(streams, options));
        EXPECT_TRUE(pdf.ok);
        EXPECT_EQ(plain.colors, pdf.colors);
        expectSameObjects(plain, pdf);
    }
}

TEST_F(AIReaderTest, PdfTrailerAndFilterPlacement) {
    std::vector<Stream> streams = threeStreams(kArt);
    // "/Filter" past the first 32 bytes after "<" marks no compressed
    // stream: plain text with it there still reads.
    std::vector<Stream> lateFilter = {
        {kArt, false, false, " /Note (" + std::string(14, 'x') + ")", " /Filter /FlateDecode"}};
    // Forty bytes after %%EOF push "startxref" out of the last 32 bytes. A stated offset 30 bytes
    // past the real "xref" is still found, but one 70 bytes past is not.
    struct Case {
        const char* what;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"startxref beyond the last 32 bytes",
         pdfFile(streams, {0, std::string(40, '%'), "", false}), false},
        {"xref 30 bytes before the offset", pdfFile(streams, {30, "", "", false}), true},
        {"xref 70 bytes before the offset", pdfFile(streams, {70, "", "", false}), false},
        {"late Filter", pdfFile(lateFilter), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.bytes);
        EXPECT_EQ(c.reads, p.ok);
        EXPECT_EQ(c.reads ? AIParser::kStatusRead : AIParser::kStatusUnreadable, p.status);
        EXPECT_EQ(c.reads ? 3u : 0u, p.entries.size());
    }
}

TEST_F(AIReaderTest, DamagedPdfTablesAreRefused) {
    std::string good = pdfFile(threeStreams(kArt));
    // Only the middle, uncompressed stream has a direct /Length followed at once by ">>", so this
    // text finds that stream alone.
    std::string plainLength =
        "/Length " + std::to_string(threeStreams(kArt)[1].text.size()) + " >>";
    // The first "n" entry after the table start is object 1, the catalogue. Its ten offset digits
    // plus " 00000 n" make the 18 characters taken.
    size_t entry = good.find(" 00000 n", good.find("\nxref"));
    std::string rootEntry = good.substr(entry - 10, 18);
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        size_t at = bytes.find(from);
        // A pattern that is not found is flagged, so no case quietly parses the untouched file.
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        return bytes;
    };
    // Counts of 2000000000 and -3; Root pointing at the free entry 0 or at an object the table
    // lacks; AIPrivateData2 redirected to the catalogue, which has no /Length; a length of 99999;
    // an offset of 999999999; and 9999999999, which is above 4294967295.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a count far past the file", pdfFile(threeStreams(kArt), {0, "", "2000000000", false})},
        {"a negative count", pdfFile(threeStreams(kArt), {0, "", "-3", false})},
        {"the Root is a free entry", replaced("/Root 1 0 R", "/Root 0 0 R")},
        {"the Root is no entry", replaced("/Root 1 0 R", "/Root 99 0 R")},
        {"a stream object without a length",
         replaced("/AIPrivateData2 7 0 R", "/AIPrivateData2 1 0 R")},
        {"a length past the file's end", replaced(plainLength, "/Length 99999 >>")},
        {"an object offset past the file's end", replaced(rootEntry, "0999999999 00000 n")},
        {"an object offset past 32 bits", replaced(rootEntry, "9999999999 00000 n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.bytes);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(AIParser::kStatusUnreadable, p.status);
    }
}

TEST_F(AIReaderTest, ADamagedCompressedStreamEndsTheTextThere) {
    // The first stream holds the first two objects whole; the second is
    // compressed and damaged in the middle.
    size_t cut = kArt.find("0 0 1 XA");
    std::string second = kArt.substr(cut);
    std::vector<Stream> streams = {{kArt.substr(0, cut), false, false, "", ""},
                                   {second, true, false, "", ""}};
    std::string bytes = pdfFile(streams);
    std::string packed = deflated(second);
    size_t at = bytes.find(packed);
    ASSERT_NE(std::string::npos, at);
    // Only the first four bytes of the packed data stay; every later byte becomes 0xFF.
    for (size_t i = 4; i < packed.size(); ++i) bytes[at + i] = static_cast<char>(0xFF);
    Parsed p = parse(bytes);
    // Reading still succeeds with what came before the damage: at least the filled square and at
    // most two entries.
    EXPECT_TRUE(p.ok);
    ASSERT_GE(p.entries.size(), 1u);
    EXPECT_EQ(AIPaintMode::Filled, p.entries[0].paintMode);
    EXPECT_LE(p.entries.size(), 2u);
}

TEST_F(AIReaderTest, DamagedFilesReadWithoutFault) {
    std::vector<std::string> files = {aiFile(kLayered), kArt, pdfFile(threeStreams(kArt))};
    uint32_t seed = 4711;
    // A linear congruential step from a fixed seed, so every run changes the same bytes.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Entries with paths: a cut file may end in an object it only began.
    auto withPaths = [](const Parsed& p) {
        return std::count_if(p.entries.begin(), p.entries.end(),
                             [](const AIPathEntry& e) { return shapeCount(e) > 0; });
    };
    for (const std::string& whole : files) {
        // The whole file's count bounds every cut.
        auto most = withPaths(parse(whole));
        // Cuts every 7 bytes from empty upward. Each must either read or be refused as unreadable,
        // and never gives more entries with paths than the whole file.
        for (size_t length = 0; length < whole.size(); length += 7) {
            Parsed p = parse(whole.substr(0, length));
            EXPECT_TRUE(p.ok || p.status == AIParser::kStatusUnreadable);
            EXPECT_LE(withPaths(p), most);
        }
        for (int round = 0; round < 150; ++round) {
            std::string changed = whole;
            // Three bytes at pseudo-random places get the upper bits of the next value. Only that
            // parsing ends without a fault is checked, both with and without layers.
            for (int k = 0; k < 3; ++k) changed[next() % changed.size()] = char(next() >> 16);
            for (bool layers : {false, true}) parse(changed, layers);
        }
    }
}

}  // namespace
