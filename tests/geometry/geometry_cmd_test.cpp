/*
 * Checks GeometryCmd, which writes a PackedObjDB as a text block and reads such blocks back.
 * MeshHolder roots the block one level deep: writeText drives its writeCommands through AFileIO
 * into a temp file and returns the text, and readText feeds text back through it, its begin
 * keyword pushing a fresh GeometryCmd that takes the body lines. readLine skips the holder and
 * sends one body line straight to a GeometryCmd on a given mesh. The tests cover the written form
 * (used vertices renumbered in first-use order, numbers matching printf), a byte-exact round trip,
 * corner token parsing, unpacked lines drawn from staged lists, bad lines that change nothing, and
 * end lines that pop only their own class.
 */
#include "geometry/geometry_cmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/afile_io.h"
#include "geometry/packed_obj_db.h"
#include "test_support/temp_folder.h"

namespace {

// A root that holds one mesh and stores it as a GeometryCmd block (one
// level deep, so the block's lines are indented by one space and its body by
// two).
class MeshHolder : public CommandEnabler {
public:
    // The mesh the block is written from and read into.
    PackedObjDB mesh;

    // A GeometryCmd wrapped around the mesh writes the whole begin/end block, and its status is
    // returned.
    int writeCommands(CommandIO& io) override {
        GeometryCmd cmd(&mesh);
        return cmd.writeBlock(io);
    }
    const char* className() const override { return "MeshHolder"; }
    const KeywordTable& commandTable() const override {
        // Built once; begin is the holder's only keyword, so any other command at its level fails.
        static const KeywordTable table(
            {{"begin", keywordHandler<MeshHolder, &MeshHolder::readBegin>}});
        return table;
    }

private:
    // Reads the class name after begin; any name but GeometryCmd is refused with −1.
    int readBegin(CommandIO& io) {
        char name[CommandIO::kTokenSize];
        if (io.readToken(name, sizeof name) != 0 || std::strcmp(name, "GeometryCmd") != 0)
            return -1;
        // The pushed reader must outlive this call, so the holder owns it; io then sends the body
        // lines to it until its end line.
        reader_ = std::make_unique<GeometryCmd>(&mesh);
        io.pushObject(reader_.get());
        return 0;
    }

    std::unique_ptr<GeometryCmd> reader_;
};

std::string writeText(MeshHolder& holder, const TempFolder& folder) {
    std::string path = folder / "out.txt";
    {
        AFileIO io(&holder);
        EXPECT_EQ(0, io.openOutput(path.c_str()));
        holder.writeCommands(io);
    }
    return readTestFile(path);
}

// Reads text into the holder; the status of the last command.
int readText(MeshHolder& holder, const TempFolder& folder, const std::string& text) {
    std::string path = folder / "in.txt";
    writeTestFile(path, text);
    AFileIO io(&holder);
    EXPECT_EQ(0, io.openInput(path.c_str()));
    int status = 0;
    // Keeps reading while the file is open, the object stack is not empty and each command returns
    // 0; the loop body is empty because the condition does all the work.
    while (io.isOpen() && io.depth() > 0 && (status = io.readNextCommand()) == 0) {
    }
    return status;
}

// Reads the body lines straight into a GeometryCmd on mesh; the status of
// the first command.
int readLine(PackedObjDB& mesh, const TempFolder& folder, const std::string& line) {
    std::string path = folder / "line.txt";
    writeTestFile(path, line);
    GeometryCmd cmd(&mesh);
    AFileIO io(&cmd);
    EXPECT_EQ(0, io.openInput(path.c_str()));
    // Only the first command is read, so each call tests one line on its own.
    return io.readNextCommand();
}

TEST(GeometryCmd, EmptyMeshWritesTheTwoCounts) {
    TempFolder folder;
    MeshHolder holder;
    // With nothing used, the block holds just the two count comments.
    EXPECT_EQ(
        " begin GeometryCmd\n"
        "  # 0 packed vertices\n"
        "  # 0 elements\n"
        " end GeometryCmd\n",
        writeText(holder, folder));
}

TEST(GeometryCmd, WritesUsedVerticesInFirstUseOrder) {
    TempFolder folder;
    MeshHolder holder;
    // Ten vertices at x = 0 to 9, of which the faces use only 5, 2, 9, 7 and 1, in that first-use
    // order; those five are written and renumbered 0 to 4, so the square's 2 9 7 1 becomes 1 2 3
    // 4.
    for (int i = 0; i < 10; ++i) holder.mesh.appendVertex(float(i), 0.5f, -1, 0.25f, 1, 0, 0, 1);
    int triangle[] = {5, 2, 9};
    int square[] = {2, 9, 7, 1};
    // Part 3, second part 8 and tag 4: the pf line carries only the first part, 3, before its
    // corners.
    holder.mesh.addFace(3, triangle, 3, 8, 4);
    holder.mesh.addFace(4, square, 1, 1, -1);
    EXPECT_EQ(
        " begin GeometryCmd\n"
        "  pv 5.000000 0.500000 -1.000000 0.250000 1.000000 0.000000 0.000000 1.000000\n"
        "  pv 2.000000 0.500000 -1.000000 0.250000 1.000000 0.000000 0.000000 1.000000\n"
        "  pv 9.000000 0.500000 -1.000000 0.250000 1.000000 0.000000 0.000000 1.000000\n"
        "  pv 7.000000 0.500000 -1.000000 0.250000 1.000000 0.000000 0.000000 1.000000\n"
        "  pv 1.000000 0.500000 -1.000000 0.250000 1.000000 0.000000 0.000000 1.000000\n"
        "  # 5 packed vertices\n"
        "  pf3 3 0 1 2\n"
        "  pf4 1 1 2 3 4\n"
        "  # 2 elements\n"
        " end GeometryCmd\n",
        writeText(holder, folder));
}

// Every number of the packed lines is the C library's "%f" or "%d" text: values of every size
// and sign (negative zero, ties at the sixth decimal, the largest floats), faces of three,
// four and more corners, polylines and points.
TEST(GeometryCmd, PackedLinesAreTheCLibrarysText) {
    TempFolder folder;
    MeshHolder holder;
    // A fixed seed keeps the values the same on every run.
    std::mt19937 random(53);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<float> values = {0.0f,        -0.0f,  0.5f,      1e-7f,    -1e-7f,   0.0000005f,
                                 0.0000015f,  2.675f, 123456.5f, 3.4e38f,  -3.4e38f, 1e-38f,
                                 16777216.0f, 0.1f,   -2.5e-6f,  99999.99f};
    // Starting from the 16 chosen values, random ones up to 2^30 in size are added one at a time
    // until there are exactly 4000, a whole number of 8-float vertices: 500 of them.
    while (values.size() % 8 != 0 || values.size() < 4000)
        values.push_back(unit(random) * std::ldexp(1.0f, exponent(random)));
    const int vertices = static_cast<int>(values.size() / 8);
    for (int i = 0; i < vertices; ++i) {
        const float* f = &values[static_cast<size_t>(8 * i)];
        holder.mesh.appendVertex(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    }
    // Faces of 3 to 7 corners over consecutive vertices, then a polyline of 3 and a point.
    std::vector<std::vector<int>> faces;
    // Sizes cycle 3, 4, 5, 6, 7 over consecutive vertices, so each vertex is used at most once and
    // in order; the loop stops before a face would run past the last vertex.
    for (int first = 0, n = 3; first + n <= vertices; first += n, n = n == 7 ? 3 : n + 1) {
        std::vector<int> corners;
        for (int k = 0; k < n; ++k) corners.push_back(first + k);
        // Both parts are first % 5, and only the first appears in the text.
        holder.mesh.addFace(n, corners.data(), first % 5, first % 5, -1);
        faces.push_back(corners);
    }
    // Polylines and points go in through appendElement with both parts equal and tag −1.
    auto addOther = [&](int kind, std::vector<int> corners, int part) {
        PackedElement e;
        e.kind = static_cast<decltype(e.kind)>(kind);
        e.part = e.secondPart = static_cast<int16_t>(part);
        e.tag = -1;
        holder.mesh.appendElement(e, static_cast<int>(corners.size()), corners.data());
    };
    addOther(kMeshPolyline, {2, 1, 0}, 4);
    addOther(kMeshPoints, {1}, 6);

    std::string expected = " begin GeometryCmd\n";
    char text[512];
    int written = 0;
    // Expected vertices follow face order, which, with each vertex used once, is the first-use
    // order; they are printed with the same %f format.
    for (const std::vector<int>& face : faces)
        for (int v : face) {
            const float* f = &values[static_cast<size_t>(8 * v)];
            std::snprintf(text, sizeof text, "  pv %f %f %f %f %f %f %f %f\n", double(f[0]),
                          double(f[1]), double(f[2]), double(f[3]), double(f[4]), double(f[5]),
                          double(f[6]), double(f[7]));
            expected += text;
            ++written;
        }
    std::snprintf(text, sizeof text, "  # %d packed vertices\n", written);
    expected += text;
    int number = 0;
    for (const std::vector<int>& face : faces) {
        const int n = static_cast<int>(face.size());
        // Three and four corners use the fixed pf3 and pf4 keywords, while other counts use pfn
        // with the count first; corners are the running renumbered indices.
        if (n == 3 || n == 4)
            std::snprintf(text, sizeof text, "  pf%d %d", n, face[0] % 5);
        else
            std::snprintf(text, sizeof text, "  pfn %d %d", n, face[0] % 5);
        expected += text;
        for (int k = 0; k < n; ++k) expected += " " + std::to_string(number++);
        expected += "\n";
    }
    // The polyline and point lines use unpacked corner tokens with empty texture and normal
    // fields; vertices 2, 1 and 0 came from the first face and keep those numbers.
    expected += "  l3 4 2// 1// 0//\n";
    expected += "  p 6 1//\n";
    // The faces plus the polyline and the point.
    std::snprintf(text, sizeof text, "  # %d elements\n", static_cast<int>(faces.size()) + 2);
    expected += text;
    expected += " end GeometryCmd\n";
    EXPECT_EQ(expected, writeText(holder, folder));
}

TEST(GeometryCmd, RoundTripThroughAnEmptyMesh) {
    TempFolder folder;
    MeshHolder source;
    for (int i = 0; i < 7; ++i)
        source.mesh.appendVertex(i / 3.0f, -i * 1234.5678f, 1e-7f, 0.1f * i, 1, 0.6f, 0, -0.8f);
    // First use runs 0 to 4 from the pentagon, then 5 and 6 from the quad, so renumbering keeps
    // every index; the quad's distinct parts and tag show what survives the text.
    int pentagon[] = {0, 1, 2, 3, 4}, quad[] = {4, 3, 5, 6}, line[] = {6, 0}, dots[] = {1, 2, 5};
    source.mesh.addFace(5, pentagon, 2, 2, -1);
    source.mesh.addFace(4, quad, 7, 9, 3);
    int l = source.mesh.addFace(2, line, 4, 4, -1);
    // addFace builds faces, and the kind is then changed in place to get a polyline and a point
    // set.
    source.mesh.element(l)->kind = kMeshPolyline;
    int d = source.mesh.addFace(3, dots, 5, 5, -1);
    source.mesh.element(d)->kind = kMeshPoints;
    std::string first = writeText(source, folder);

    MeshHolder copy;
    EXPECT_EQ(0, readText(copy, folder, first));
    // Writing the copy must give the same text, byte for byte.
    EXPECT_EQ(first, writeText(copy, folder));
    ASSERT_EQ(4, copy.mesh.elementCount());
    EXPECT_EQ(7, copy.mesh.vertices().count);
    EXPECT_EQ(kMeshPolyline, copy.mesh.elements()[2].kind);
    EXPECT_EQ(kMeshPoints, copy.mesh.elements()[3].kind);
    EXPECT_EQ(7, copy.mesh.elements()[1].part);
    // Only one part reaches the text, so the reader gives the quad 7 for both parts and tag −1.
    EXPECT_EQ(7, copy.mesh.elements()[1].secondPart);
    EXPECT_EQ(-1, copy.mesh.elements()[1].tag);
    EXPECT_NEAR(1.0 / 3.0, copy.mesh.vertices()[1].px, 1e-6);
    EXPECT_EQ(0.0f, copy.mesh.vertices()[1].pz);  // six decimals
    int kind, part;
    GrowArray<int> p, t, n;
    // The polyline reads back with positions 6 and 0.
    copy.mesh.readElement(2, kind, part, p, t, n, nullptr);
    EXPECT_EQ(std::vector<int>({6, 0}), std::vector<int>(p.begin(), p.end()));
}

TEST(GeometryCmd, CornerTokens) {
    struct Case {
        const char* token;
        bool valid;
        int p, t, n;
    } cases[] = {
        {"3/7/2", true, 3, 7, 2},          {"3//2", true, 3, -1, 2},   {"3/7/", true, 3, 7, -1},
        {"3//", true, 3, -1, -1},          {"12//", true, 12, -1, -1}, {"3", false, 0, 0, 0},
        {"3/7", false, 0, 0, 0},           {"/7/2", false, 0, 0, 0},   {"x//", false, 0, 0, 0},
        {"3/x/", false, 0, 0, 0},          {"3//2x", false, 0, 0, 0},  {"-3//", false, 0, 0, 0},
        {"99999999999//", false, 0, 0, 0},
    };
    // Corners are p/t/n with both slashes required and t or n allowed empty, which reads as −1. A
    // bare or one-slash index, a leading slash, letters, trailing junk, a minus sign or a number
    // past int are refused. Outputs start at −5 and are checked only on valid tokens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        int p = -5, t = -5, n = -5;
        EXPECT_EQ(c.valid, GeometryCmd::parseCorner(c.token, &p, &t, &n));
        if (c.valid) {
            EXPECT_EQ(c.p, p);
            EXPECT_EQ(c.t, t);
            EXPECT_EQ(c.n, n);
        }
    }
}

// Three staged positions, six texture coordinates and four normals.
void stage(PackedObjDB& mesh) {
    // Staged lists that unpacked corner tokens index: positions 0–2, texture coordinates 0–5 with
    // u = 0.1·i, and normals 0–3.
    for (int i = 0; i < 3; ++i) mesh.addPosition({double(i), double(i * i), 0});
    for (int i = 0; i < 6; ++i) mesh.addTexCoord({0.1 * i, 0, 0});
    for (int i = 0; i < 4; ++i) mesh.addNormal({0, 0, 1});
}

TEST(GeometryCmd, UnpackedElementLines) {
    TempFolder folder;
    PackedObjDB mesh;
    stage(mesh);
    // f3 with part 2 and corners drawing on the staged lists adds one element and three packed
    // vertices.
    EXPECT_EQ(0, readLine(mesh, folder, "f3 2 0/1/2 1//3 2/5/\n"));
    ASSERT_EQ(1, mesh.elementCount());
    EXPECT_EQ(2, mesh.elements()[0].part);
    EXPECT_EQ(3, mesh.vertices().count);
    EXPECT_EQ(0.0f, mesh.vertices()[0].u);  // unequal lists are dropped by the store

    // ln with count 3 and part 4 builds a polyline; its first corner takes texture coordinate 1,
    // so u = 0.1.
    EXPECT_EQ(0, readLine(mesh, folder, "ln 3 4 0/1/0 1/2/0 2/3/0\n"));
    EXPECT_EQ(kMeshPolyline, mesh.elements()[1].kind);
    EXPECT_FLOAT_EQ(0.1f, mesh.vertices()[mesh.elementIndices(1)[0]].u);
    // pn with count 0 is accepted as a points element with no corners.
    EXPECT_EQ(0, readLine(mesh, folder, "pn 0 1\n"));
    EXPECT_EQ(0, mesh.elements()[2].cornerCount);
    // v stages a fourth position instead of adding an element.
    EXPECT_EQ(0, readLine(mesh, folder, "v 1 2 3\n"));
    EXPECT_EQ(4, mesh.stagedPositionCount());
}

TEST(GeometryCmd, BadLinesAddNothing) {
    const char* lines[] = {
        "f3 0 1 2 3\n",             // corners without slashes
        "f3 0 0// 1// 3//\n",       // position past the staged ones
        "f3 0 0/6/ 1// 2//\n",      // texture coordinate past the staged ones
        "f4 0 0//4 1// 2// 0//\n",  // normal past the staged ones
        "fn -1 0\n",                // negative count
        "ln 70000 0 0//\n",         // more corners than an element holds
        "f3 0 0// 1//\n",           // a corner missing
        "pf3 0 0 1 3\n",            // vertex past the packed ones
        "pf3 0 0 -1 2\n",           // negative vertex
        "pfn -2 0\n",               // negative count
        "pfn 65536 0 0\n",          // count past 16 bits
        "pf4 0 0 1 2\n",            // a vertex missing
        "pv 1 2 3 4 5 6 7\n",       // a value missing
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        TempFolder folder;
        PackedObjDB mesh;
        stage(mesh);
        // Three packed vertices exist so the pf lines have something to refer to; each bad line
        // must fail and leave the elements, the index pool and the vertices as they were.
        for (int i = 0; i < 3; ++i) mesh.appendVertex(0, 0, 0, 0, 0, 0, 0, 1);
        EXPECT_EQ(-1, readLine(mesh, folder, line));
        EXPECT_EQ(0, mesh.elementCount());
        EXPECT_EQ(0, mesh.indexPool().count);
        EXPECT_EQ(3, mesh.vertices().count);
    }
}

TEST(GeometryCmd, EndPopsOnlyItsOwnClass) {
    TempFolder folder;
    PackedObjDB mesh;
    std::string path = folder / "end.txt";
    writeTestFile(path, "end Object\nend GeometryCmd\n");
    GeometryCmd cmd(&mesh);
    AFileIO io(&cmd);
    ASSERT_EQ(0, io.openInput(path.c_str()));
    // end Object names another class, so it fails and the GeometryCmd stays on top.
    EXPECT_EQ(-1, io.readNextCommand());
    EXPECT_EQ(&cmd, io.topObject());
    // Its own end pops it, leaving the stack empty.
    EXPECT_EQ(0, io.readNextCommand());
    EXPECT_EQ(0, io.depth());
}

}  // namespace
