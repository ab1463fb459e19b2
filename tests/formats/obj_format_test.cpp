#include "formats/obj_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "test_support/temp_folder.h"

namespace {

struct Element {
    int kind;
    std::vector<int> positions, texCoords, normals;
};

Element elementOf(const ObjDB& db, int i) {
    Element e;
    int part;
    GrowArray<int> p, t, n;
    db.readElement(i, e.kind, part, p, t, n, nullptr);
    e.positions.assign(p.begin(), p.end());
    e.texCoords.assign(t.begin(), t.end());
    e.normals.assign(n.begin(), n.end());
    return e;
}

ObjDB readText(const std::string& text) {
    ObjDB db;
    EXPECT_EQ(0, readObjGeometryText(db, text.data(), text.size()));
    return db;
}

const char kSquare[] =
    "# a unit square and its corners\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1 0.5\n"
    "vn 0 0 2\n"
    "g square\ns 1\nusemtl red\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";

TEST(ObjGeometry, ReadsPositionsTexturesNormalsAndFaces) {
    ObjDB db = readText(kSquare);
    ASSERT_EQ(4, db.positionCount());
    ASSERT_EQ(4, db.texCoordCount());
    ASSERT_EQ(1, db.normalCount());
    ASSERT_EQ(1, db.elementCount());
    EXPECT_EQ(1.0, db.getPosition(2).y);
    EXPECT_EQ(0.0, db.getTexCoord(1).z);  // a missing w reads as 0
    EXPECT_EQ(0.5, db.getTexCoord(3).z);
    EXPECT_EQ(1.0, db.getNormal(0).z);  // normals are stored at unit length
    Element e = elementOf(db, 0);
    EXPECT_EQ(kMeshFace, e.kind);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), e.positions);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), e.texCoords);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), e.normals);
}

TEST(ObjGeometry, CornerForms) {
    const std::string head = "v 0 0\nv 1 0\nv 1 1\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n";
    struct Case {
        const char* line;
        Element expected;
    } cases[] = {
        {"f 1 2 3", {kMeshFace, {0, 1, 2}, {}, {}}},
        {"f 1/1 2/2 3/3", {kMeshFace, {0, 1, 2}, {0, 1, 2}, {}}},
        {"f 1//1 2//1 3//1", {kMeshFace, {0, 1, 2}, {}, {0, 0, 0}}},
        {"f 1/3/1/9 2/2/1/9 3/1/1", {kMeshFace, {0, 1, 2}, {2, 1, 0}, {0, 0, 0}}},
        {"l 1 3", {kMeshPolyline, {0, 2}, {}, {}}},
        {"p 2", {kMeshPoints, {1}, {}, {}}},
        {"f\t1  2\t 3 ", {kMeshFace, {0, 1, 2}, {}, {}}},
        // References outside the file's entries lose that corner's reference.
        {"f 1 2 4", {kMeshFace, {0, 1}, {}, {}}},
        {"f 0 1 2", {kMeshFace, {0, 1}, {}, {}}},
        {"f -3 -2 -1", {kMeshFace, {}, {}, {}}},
        {"f 1/7 2/2 3/3", {kMeshFace, {0, 1, 2}, {}, {}}},
        {"f 1 2 99999999999999999999", {kMeshFace, {0, 1}, {}, {}}},
        {"f x 2 3", {kMeshFace, {1, 2}, {}, {}}},
        // Empty and extra fields, leading zeros, text after the digits (a
        // list without one index per corner is not kept).
        {"f 1/ 2/2/ 3//1/", {kMeshFace, {0, 1, 2}, {}, {}}},
        {"f 001/0003 2a/2 3/1//", {kMeshFace, {0, 1, 2}, {2, 1, 0}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ObjDB db = readText(head + c.line + "\n");
        ASSERT_EQ(1, db.elementCount());
        Element e = elementOf(db, 0);
        EXPECT_EQ(c.expected.kind, e.kind);
        EXPECT_EQ(c.expected.positions, e.positions);
        EXPECT_EQ(c.expected.texCoords, e.texCoords);
        EXPECT_EQ(c.expected.normals, e.normals);
    }
}

TEST(ObjGeometry, IgnoresOtherLinesAndReadsNumbersInTheCLocale) {
    ObjDB db = readText(
        "fo 1 2 3\n#v 9 9 9\nvx 1 1 1\nv 1.5 -2.25\nv 3e2 abc 7\n"
        "v 1.5x 0.12345678901234567890 -.5\nv 12345678901234567890 - 5.\n");
    ASSERT_EQ(4, db.positionCount());
    EXPECT_EQ(0, db.elementCount());
    EXPECT_EQ(1.5, db.getPosition(0).x);
    EXPECT_EQ(-2.25, db.getPosition(0).y);
    EXPECT_EQ(0.0, db.getPosition(0).z);
    EXPECT_EQ(300.0, db.getPosition(1).x);
    EXPECT_EQ(0.0, db.getPosition(1).y);
    EXPECT_EQ(7.0, db.getPosition(1).z);
    // A number followed by text reads as the number; digits past what one
    // integer holds are read by the general reader, correctly rounded.
    EXPECT_EQ(1.5, db.getPosition(2).x);
    EXPECT_EQ(0.12345678901234567890, db.getPosition(2).y);
    EXPECT_EQ(-0.5, db.getPosition(2).z);
    EXPECT_EQ(12345678901234567890.0, db.getPosition(3).x);
    EXPECT_EQ(0.0, db.getPosition(3).y);
    EXPECT_EQ(5.0, db.getPosition(3).z);
}

TEST(ObjGeometry, LineEndsAndLongLines) {
    ObjDB crlf = readText("v 0 0 0\r\nv 1 0 0\r\n\r\nv 0 1 0\rf 1 2 3");
    EXPECT_EQ(3, crlf.positionCount());
    EXPECT_EQ(1, crlf.elementCount());

    // A long line is read whole: nothing past its 4,096th character starts
    // a line of its own.
    std::string padded = "v 1 2 3" + std::string(4096 - 7, ' ') + "v 5 6 7\n";
    ObjDB longLine = readText(padded);
    ASSERT_EQ(1, longLine.positionCount());
    EXPECT_EQ(3.0, longLine.getPosition(0).z);

    // A face of 1,100 corners (a line of about 5,000 characters) keeps every
    // corner, the last one too.
    std::string big;
    for (int i = 0; i < 1100; ++i) big += "v " + std::to_string(i) + " 0 0\n";
    big += "f";
    for (int i = 1; i <= 1100; ++i) big += " " + std::to_string(i);
    big += "\n";
    ObjDB many = readText(big);
    ASSERT_EQ(1, many.elementCount());
    std::vector<int> corners = elementOf(many, 0).positions;
    ASSERT_EQ(1100u, corners.size());
    EXPECT_EQ(1099, corners.back());
}

TEST(ObjGeometry, IndicesFollowWhatTheMeshAlreadyHolds) {
    ObjDB db;
    db.addPosition({9, 9, 9});
    db.addPosition({8, 8, 8});
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    readObjGeometryText(db, text.data(), text.size());
    ASSERT_EQ(5, db.positionCount());
    EXPECT_EQ((std::vector<int>{2, 3, 4}), elementOf(db, 0).positions);
}

TEST(ObjGeometry, EveryPrefixReadsWithoutFault) {
    std::string text = kSquare;
    for (size_t n = 0; n <= text.size(); ++n) {
        ObjDB db;
        EXPECT_EQ(0, readObjGeometryText(db, text.data(), n));
        for (int i = 0; i < db.elementCount(); ++i)
            for (int p : elementOf(db, i).positions) EXPECT_LT(p, db.positionCount());
    }
}

TEST(ObjGeometry, LinesAcrossAReadChunkReadWhole) {
    // Files are read in pieces of 64 KiB: lines that straddle a piece's
    // end, at every offset around it, read as if whole.
    TempFolder dir;
    const std::string vertex = "v 1.25 -2.5 3.75\n";
    for (int shift = 0; shift < static_cast<int>(vertex.size()); ++shift) {
        SCOPED_TRACE(shift);
        std::string text;
        std::string comment = "# " + std::string(60, 'x') + "\n";
        while (text.size() + comment.size() < 65536 - vertex.size() + shift) text += comment;
        text += std::string(65536 - vertex.size() + shift - text.size(), ' ');
        text += vertex + "v 0 0 0\nv 1 0 0\nf 1 2 3\n";
        writeTestFile(dir / "big.obj", text);
        ObjDB db;
        ASSERT_EQ(0, readObjGeometry(db, (dir / "big.obj").c_str()));
        ASSERT_EQ(3, db.positionCount());
        Vector3D p = db.getPosition(0);
        EXPECT_DOUBLE_EQ(1.25, p.x);
        EXPECT_DOUBLE_EQ(-2.5, p.y);
        EXPECT_DOUBLE_EQ(3.75, p.z);
        EXPECT_EQ(1, db.elementCount());
    }
}

TEST(ObjGeometry, ReadsFiles) {
    TempFolder dir;
    writeTestFile(dir / "shape.obj", kSquare);
    ObjDB db;
    EXPECT_EQ(0, readObjGeometry(db, (dir / "shape.obj").c_str()));
    EXPECT_EQ(1, db.elementCount());
    EXPECT_EQ(4, db.positionCount());
    ObjDB none;
    EXPECT_EQ(-1, readObjGeometry(none, (dir / "missing.obj").c_str()));
    EXPECT_EQ(0, none.positionCount());
}

TEST(ObjGeometry, LinesAcrossReadChunksReadWhole) {
    // Files are read 64 KiB at a time. Numbers and faces of every length
    // cross a chunk's end somewhere in this file: it must read as the same
    // bytes from memory.
    std::string text;
    for (int i = 0; text.size() < 3 * 65536; ++i) {
        text += "v " + std::to_string(i) + ".5 " + std::to_string(i % 7) + " -1e-3\r\n";
        if (i % 50 == 49) {
            text += "f";
            for (int c = i; c > i - 3 - i % 40; --c) text += " " + std::to_string(c + 1);
            text += "\n";
        }
    }
    text += std::string(70000, ' ') + "v 1 2 3";  // a last line longer than a chunk
    TempFolder dir;
    writeTestFile(dir / "long.obj", text);
    ObjDB fromFile;
    ASSERT_EQ(0, readObjGeometry(fromFile, (dir / "long.obj").c_str()));
    ObjDB fromText = readText(text);
    ASSERT_EQ(fromText.positionCount(), fromFile.positionCount());
    ASSERT_EQ(fromText.elementCount(), fromFile.elementCount());
    EXPECT_GT(fromFile.elementCount(), 50);
    for (int i = 0; i < fromText.positionCount(); ++i) {
        EXPECT_EQ(fromText.getPosition(i).x, fromFile.getPosition(i).x) << i;
        EXPECT_EQ(fromText.getPosition(i).y, fromFile.getPosition(i).y) << i;
    }
    for (int i = 0; i < fromText.elementCount(); ++i)
        EXPECT_EQ(elementOf(fromText, i).positions, elementOf(fromFile, i).positions) << i;
    EXPECT_EQ(2.0, fromFile.getPosition(fromFile.positionCount() - 1).y);
}

TEST(ObjGeometry, APackedMeshGetsEveryCorner) {
    // A packed mesh counts packed vertices as its positions; the file's
    // references name the entries its lines staged.
    PackedObjDB mesh;
    std::string text = kSquare;
    ASSERT_EQ(0, readObjGeometryText(mesh, text.data(), text.size()));
    ASSERT_EQ(1, mesh.elementCount());
    ASSERT_EQ(4, mesh.vertices().count);
    EXPECT_EQ(4, mesh.elements()[0].cornerCount);
    const int* corners = mesh.elementIndices(0);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const PackedVertex& v = mesh.vertices()[corners[c]];
        EXPECT_EQ(c == 1 || c == 2 ? 1.0f : 0.0f, v.px);
        EXPECT_EQ(c >= 2 ? 1.0f : 0.0f, v.py);
        EXPECT_EQ(c == 1 || c == 2 ? 1.0f : 0.0f, v.u);
        EXPECT_EQ(1.0f, v.nz);
    }
}

}  // namespace
