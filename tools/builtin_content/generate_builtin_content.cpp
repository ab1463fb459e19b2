// Writes the built-in scene as keyword text compiled into the program, and
// the grey levels of the built-in pictures, from the simple designs in this
// folder:
// - the 107 bevel profiles of profile_designs.cpp;
// - "sphere", a UV sphere of radius 50 (20 bands of 40 cells: 800 faces);
// - "lightIcon", a bulb on a cone-shaped socket, 135 to 157 out along y;
// - "directionIcon", an arrow along +z: a shaft and a cone-shaped head;
// - the default materials and style, and the style's sample object: an
//   extruded ring (the face "ProfileT.1") with the library bevel "Basic,
//   Highlight Edges";
// - the pictures: a checkerboard, a grey ramp and a radial ramp, and the
//   material preview of C4D files: a 64 x 64 JPEG of a shaded ball (made
//   with libjpeg), padded to its fixed size with a comment segment.
//
// The members are built with the program's own classes and written with
// their own writers, so the text is what the program reads.
//
//   generate_builtin_content <folder>   writes builtin_scene_text.cpp and
//                                       builtin_pictures.cpp into the folder
//
// The build runs it and compiles its output into the library builtin_content;
// the generator itself links empty stand-ins (no_builtin_content.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// libjpeg needs stdio first.
#include <jpeglib.h>

#include "animation/animation_members.h"
#include "core/mem_cmd_io.h"
#include "core/strings_io.h"
#include "extrusion/extrusion_members.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "materials/materials_members.h"
#include "profile_designs.h"
#include "render/render_members.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "services/builtin_pictures.h"
#include "text/profile_t.h"
#include "text/text_members.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Outlines ---

CurvePoint pointAt(const Vector2D& p, int16_t type) {
    return curvePointAt(Vector2D(std::round(p.x * 10000) / 10000, std::round(p.y * 10000) / 10000),
                        type);
}

void fillShape(CompositeCurve2& shape, const std::vector<DesignRun>& runs, bool closed) {
    for (const DesignRun& r : runs) {
        Curve2 run;
        run.setKind(r.bezier ? kCurveBezier : kCurveLinear);
        for (size_t i = 0; i < r.points.size(); ++i) {
            bool handle = r.bezier && i != 0 && i + 1 != r.points.size();
            run.appendPoint(pointAt(r.points[i], handle ? kHandleBroken : kAnchor));
        }
        shape.runs.append(run);
    }
    shape.closed = closed ? kShapeClosed : 0;
    shape.updateClosure();
}

// A closed rounded rectangle from (x0, y0) to (x1, y1), counter-clockwise
// (clockwise for a hole).
std::vector<DesignRun> roundedRectangle(double x0, double y0, double x1, double y1, double r,
                                        bool hole) {
    const double k = 0.5523 * r;
    std::vector<Vector2D> corners[4] = {
        {{x1 - r, y0}, {x1 - r + k, y0}, {x1, y0 + r - k}, {x1, y0 + r}},
        {{x1, y1 - r}, {x1, y1 - r + k}, {x1 - r + k, y1}, {x1 - r, y1}},
        {{x0 + r, y1}, {x0 + r - k, y1}, {x0, y1 - r + k}, {x0, y1 - r}},
        {{x0, y0 + r}, {x0, y0 + r - k}, {x0 + r - k, y0}, {x0 + r, y0}},
    };
    std::vector<DesignRun> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(DesignRun{false, {corners[(i + 3) % 4][3], corners[i][0]}});
        runs.push_back(DesignRun{true, corners[i]});
    }
    if (hole) {
        std::vector<DesignRun> reversed;
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            DesignRun run = *it;
            std::reverse(run.points.begin(), run.points.end());
            reversed.push_back(run);
        }
        return reversed;
    }
    return runs;
}

// --- Meshes ---

struct MeshBuilder {
    PackedObjDB mesh;
    int vertex(const Vector3D& p, const Vector3D& n, double u, double v) {
        auto round4 = [](double x) { return std::round(x * 10000) / 10000; };
        return mesh.addMergedVertex(Vector3D(round4(p.x), round4(p.y), round4(p.z)),
                                    Vector3D(round4(n.x), round4(n.y), round4(n.z)),
                                    Vector3D(round4(u), round4(v), 0));
    }
    void face(std::initializer_list<int> corners) {
        std::vector<int> list(corners);
        mesh.addFace(static_cast<int>(list.size()), list.data(), 0, 0, 0);
    }
};

// A surface of revolution about the y axis through the profile points (r,
// y) with their outward normals (nr, ny), with slices around.
void revolve(MeshBuilder& b, const std::vector<Vector3D>& profile,
             const std::vector<Vector3D>& normals, int slices) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < slices; ++j) {
            double a0 = 2 * kPi * j / slices, a1 = 2 * kPi * (j + 1) / slices;
            auto at = [&](size_t k, double a) {
                Vector3D p(profile[k].x * std::cos(a), profile[k].y, profile[k].x * std::sin(a));
                Vector3D n(normals[k].x * std::cos(a), normals[k].y, normals[k].x * std::sin(a));
                return b.vertex(p, n, a / (2 * kPi), static_cast<double>(k) / (profile.size() - 1));
            };
            int v00 = at(i, a0), v01 = at(i, a1), v10 = at(i + 1, a0), v11 = at(i + 1, a1);
            if (profile[i].x == 0.0)
                b.face({v00, v11, v10});
            else if (profile[i + 1].x == 0.0)
                b.face({v00, v01, v10});
            else
                b.face({v00, v01, v11, v10});
        }
    }
}

// The mesh with every position and normal moved by a rigid motion (which
// keeps the faces' winding): move gives the new position and normal.
template <typename Move>
PackedObjDB movedMesh(const PackedObjDB& mesh, Move move) {
    MeshBuilder b;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        int kind = 0, part = 0;
        GrowArray<int> corners;
        mesh.elementVertexIndices(e, kind, part, corners);
        std::vector<int> moved;
        for (int v : corners) {
            const PackedVertex& p = mesh.vertices()[v];
            const auto [position, normal] =
                move(Vector3D(p.px, p.py, p.pz), Vector3D(p.nx, p.ny, p.nz));
            moved.push_back(b.vertex(position, normal, p.u, p.v));
        }
        b.mesh.addFace(static_cast<int>(moved.size()), moved.data(), 0, 0, 0);
    }
    b.mesh.setFlags(PackedObjDB::kHasNormals | PackedObjDB::kHasTexCoords);
    return b.mesh;
}

PackedObjDB sphereMesh() {
    MeshBuilder b;
    const int bands = 20, slices = 40;
    const double radius = 50;
    std::vector<Vector3D> profile, normals;
    for (int i = 0; i <= bands; ++i) {
        double t = kPi * i / bands;
        Vector3D n(std::sin(t), -std::cos(t), 0);
        normals.push_back(n);
        profile.push_back(Vector3D(i == 0 || i == bands ? 0.0 : radius * n.x, radius * n.y, 0));
    }
    revolve(b, profile, normals, slices);
    b.mesh.setFlags(PackedObjDB::kHasNormals | PackedObjDB::kHasTexCoords);
    return b.mesh;
}

PackedObjDB lightIconMesh() {
    MeshBuilder b;
    std::vector<Vector3D> profile, normals;
    // The bulb: most of a sphere of radius 10 about y = 12.
    for (int i = 0; i <= 8; ++i) {
        double t = kPi * (1.0 - 0.8 * i / 8);
        Vector3D n(std::sin(t), -std::cos(t), 0);
        profile.push_back(Vector3D(i == 0 ? 0.0 : 10 * n.x, 12 + 10 * n.y, 0));
        normals.push_back(n);
    }
    // The socket: a cone down to the base.
    profile.push_back(Vector3D(4, 0, 0));
    normals.push_back(Vector3D(0.9, -0.4, 0));
    profile.push_back(Vector3D(0, 0, 0));
    normals.push_back(Vector3D(0, -1, 0));
    std::reverse(profile.begin(), profile.end());
    std::reverse(normals.begin(), normals.end());
    MeshBuilder upright;
    revolve(upright, profile, normals, 12);
    // The lighting ball draws the icon at 0.008 of its size along the
    // light's axis, about a ball of radius 1: turned half a turn about z
    // and moved out to y 135 .. 157, the bulb faces the ball from just
    // outside it, the socket away from it.
    const double outer = 157;
    return movedMesh(upright.mesh, [outer](const Vector3D& p, const Vector3D& n) {
        return std::pair{Vector3D(-p.x, outer - p.y, p.z), Vector3D(-n.x, -n.y, n.z)};
    });
}

PackedObjDB directionIconMesh() {
    MeshBuilder b;
    // Built about y, then turned so that the arrow points along +z.
    std::vector<Vector3D> profile = {{0, 0, 0}, {6, 0, 0}, {6, 64, 0}, {17, 64, 0}, {0, 96, 0}};
    std::vector<Vector3D> normals = {{0, -1, 0}, {1, 0, 0}, {1, 0, 0}, {0.88, 0.47, 0}, {0, 1, 0}};
    MeshBuilder upright;
    revolve(upright, profile, normals, 16);
    return movedMesh(upright.mesh, [](const Vector3D& p, const Vector3D& n) {
        return std::pair{Vector3D(p.x, -p.z, p.y), Vector3D(n.x, -n.z, n.y)};
    });
}

// --- Writing ---

// The lines that the members write as blocks (no empty lines).
std::vector<std::string> blockLines(const std::vector<SceneMember*>& members) {
    MemoryBlock block;
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    for (SceneMember* member : members) member->writeBlock(io);
    io.finishOutput();
    std::string text(block.data(), static_cast<size_t>(io.outputOffset()));
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.find("**EndOfStream**") != std::string::npos) continue;
        lines.push_back(line);
    }
    return lines;
}

void appendArray(std::string& out, const char* name, const std::vector<std::string>& lines) {
    out += "const char* const ";
    out += name;
    out += "[] = {\n";
    for (const std::string& line : lines) out += "    \"" + toCStringLiteral(line) + "\",\n";
    out += "    nullptr,\n};\n";
}

std::string sceneSource() {
    registerExtrusionMembers();
    registerTextMembers();
    registerMaterialsMembers();
    registerRenderMembers();
    registerAnimationMembers();

    SceneX library("BuiltinScene");
    std::vector<SceneMember*> profiles;
    int highlightIndex = -1;
    std::vector<ProfileDesign> designs = bevelProfileDesigns();
    for (size_t i = 0; i < designs.size(); ++i) {
        auto* profile = new ProfileI(&library, designs[i].name.c_str());
        profile->setFilename(",0,0");
        profile->outline().shapes.append(CompositeCurve2());
        fillShape(profile->outline().shapes[0], designs[i].runs, false);
        profiles.push_back(profile);
        if (designs[i].name == "Basic, Highlight Edges") highlightIndex = static_cast<int>(i);
    }
    auto* sphere = new ObjectP(&library, "sphere", sphereMesh());
    auto* lightIcon = new ObjectP(&library, "lightIcon", lightIconMesh());
    auto* directionIcon = new ObjectP(&library, "directionIcon", directionIconMesh());
    // The arrow is rendered in the scenes it is copied into, which all hold
    // "defaultMtl": it names that material, as an object without one is not
    // drawn. The material itself is written with the defaults below.
    new MaterialX(&library, "defaultMtl");
    directionIcon->setMaterial(0, "defaultMtl", true);

    // The defaults live in a scene of their own while they are written: the
    // library profile of the style sample shares its name with a file
    // profile above (the reader renames it when it reads the scene).
    SceneX defaults("BuiltinDefaults");
    auto* defaultMaterial = new MaterialX(&defaults, "defaultMtl");
    auto* black7 = new MaterialX(&defaults, "Black.7");
    auto* black2 = new MaterialX(&defaults, "Black.2");
    auto* style =
        new ObjectXStyle(&defaults, "defaultObjXStyle",
                         kStylePartFront | kStylePartBack | kStylePartPerimeter | kStylePartHole);
    style->setPerimeterProfileByName("Basic, Highlight Edges");
    auto* sample = new ObjectX(&defaults, "defaultObjXStyleObject");
    sample->setFaceByName("ProfileT.1");
    sample->setStyleByName("defaultObjXStyle");
    auto* bevel = new ProfileL(&defaults, "Basic, Highlight Edges");
    bevel->setLibIndex(highlightIndex);
    auto* glyph = new ProfileT(&defaults, "ProfileT.1");
    InputProfile2& outline = glyph->outline();
    outline.shapes.append(CompositeCurve2());
    fillShape(outline.shapes[0], roundedRectangle(0, 0, 60, 80, 18, false), true);
    outline.shapes.append(CompositeCurve2());
    fillShape(outline.shapes[1], roundedRectangle(16, 16, 44, 64, 8, true), true);

    std::string out =
        "// The built-in scene, written by tools/builtin_content/generate_builtin_content from\n"
        "// the designs in that folder when the program is built.\n"
        "// clang-format off\n"
        "#include \"scene/files/builtin_scene_text.h\"\n\n";
    appendArray(out, "kBuiltinProfileLines", blockLines(profiles));
    out += "\n";
    appendArray(out, "kBuiltinSphereLines", blockLines({sphere}));
    out += "\n";
    appendArray(out, "kBuiltinLightIconLines", blockLines({lightIcon}));
    out += "\n";
    appendArray(out, "kBuiltinDirectionIconLines", blockLines({directionIcon}));
    out += "\n";
    appendArray(out, "kBuiltinDefaultsLines",
                blockLines({defaultMaterial, black7, black2, style, sample, bevel, glyph}));
    return out;
}

// --- Pictures ---

void appendBytes(std::string& out, const char* name, int size,
                 const std::function<int(int, int)>& level) {
    out += "const std::uint8_t ";
    out += name;
    out += "[] = {\n";
    for (int row = 0; row < size; ++row) {
        out += "   ";
        for (int column = 0; column < size; ++column) {
            int v = level(column, row);
            if (v < 0) v = 0;
            if (v > 255) v = 255;
            out += " " + std::to_string(v) + ",";
        }
        out += "\n";
    }
    out += "};\n";
}

// The RGB pixels of a 64 x 64 preview: a ball lit from the upper left on a
// light background.
std::vector<unsigned char> previewPixels() {
    const int size = 64;
    std::vector<unsigned char> rgb(size * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double nx = (x - 31.5) / 28.0, ny = (y - 31.5) / 28.0;
            double r2 = nx * nx + ny * ny;
            int level = 224;
            if (r2 < 1.0) {
                double nz = std::sqrt(1.0 - r2);
                double light = (-0.5 * nx - 0.5 * ny + 0.707 * nz);
                level = 40 + static_cast<int>(180.0 * std::max(0.0, light));
            }
            for (int c = 0; c < 3; ++c)
                rgb[(y * size + x) * 3 + c] = static_cast<unsigned char>(level);
        }
    }
    return rgb;
}

// The pixels as JPEG data at a quality.
std::vector<unsigned char> compressJpeg(const std::vector<unsigned char>& rgb, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = 64;
    info.image_height = 64;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[info.next_scanline * 64 * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> out(data, data + size);
    jpeg_destroy_compress(&info);
    std::free(data);
    return out;
}

// The preview at the best quality that fits, padded to exactly
// kMaterialPreviewJpegSize bytes by a comment segment after the start of
// image; empty when no quality fits.
std::vector<unsigned char> materialPreviewJpeg() {
    std::vector<unsigned char> rgb = previewPixels();
    // Room for the comment's marker and length.
    const size_t room = kMaterialPreviewJpegSize - 4;
    for (int quality = 95; quality >= 10; quality -= 5) {
        std::vector<unsigned char> jpeg = compressJpeg(rgb, quality);
        if (jpeg.size() > room) continue;
        size_t padding = room - jpeg.size();
        size_t length = padding + 2;
        std::vector<unsigned char> comment = {0xFF, 0xFE, static_cast<unsigned char>(length >> 8),
                                              static_cast<unsigned char>(length & 0xFF)};
        comment.resize(comment.size() + padding, ' ');
        jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
        return jpeg;
    }
    return {};
}

// The share of pixel (x, y) that lies inside the circle around (cx, cy) of
// radius r, from 4 x 4 samples: smooth edges at 50 x 50.
double discCover(int x, int y, double cx, double cy, double r) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            double dx = x + (sx + 0.5) / 4 - cx, dy = y + (sy + 0.5) / 4 - cy;
            if (dx * dx + dy * dy < r * r) ++inside;
        }
    return inside / 16.0;
}

// Picture 1150, of matte materials: the swatch checkerboard with a flat
// dark disc where the ball would be. A matte object hides what lies behind
// it and shows no shading of its own.
int mattePictureLevel(int x, int y) {
    const int checker = ((x / 10 + y / 10) % 2 == 0) ? 204 : 153;
    const double cover = discCover(x, y, 25, 25, 19);
    return static_cast<int>(checker * (1 - cover) + 72 * cover);
}

// Picture 1151, of shadow-catcher materials: a light floor, darker towards
// the back, with the soft shadow of a ball that is itself only outlined: the
// material shows shadows that fall on it and nothing else.
int shadowCatcherPictureLevel(int x, int y) {
    double level = 236 - 0.5 * (49 - y);
    // The shadow: an ellipse under the ball, darkest at its centre.
    const double ex = (x + 0.5 - 25) / 18, ey = (y + 0.5 - 39) / 6;
    const double e = ex * ex + ey * ey;
    if (e < 1) level -= 110 * (1 - e) * (1 - e);
    // The ball's outline: a ring one pixel wide.
    const double ring = discCover(x, y, 25, 21, 14) - discCover(x, y, 25, 21, 13);
    level = level * (1 - ring) + 120 * ring;
    return static_cast<int>(level);
}

std::string picturesSource() {
    std::string out =
        "// The grey levels of the built-in pictures, written by\n"
        "// tools/builtin_content/generate_builtin_content when the program is built.\n"
        "// clang-format off\n"
        "#include \"services/builtin_pictures.h\"\n\n";
    // Squares of 10 pixels in two light greys: transparency shows on them.
    appendBytes(out, "kMaterialBackgroundPixels", 50,
                [](int x, int y) { return ((x / 10 + y / 10) % 2 == 0) ? 204 : 153; });
    out += "\n";
    // From dark at the top to light at the bottom.
    appendBytes(out, "kLightStyleBackgroundPixels", 50,
                [](int, int y) { return 48 + (y * 160) / 49; });
    out += "\n";
    appendBytes(out, "kSpareBackgroundPixels", 45, [](int x, int y) {
        double dx = x - 22, dy = y - 22;
        return 230 - static_cast<int>(std::sqrt(dx * dx + dy * dy) * 5.0);
    });
    out += "\n";
    appendBytes(out, "kMattePicturePixels", kFixedSwatchPictureSize, mattePictureLevel);
    out += "\n";
    appendBytes(out, "kShadowCatcherPicturePixels", kFixedSwatchPictureSize,
                shadowCatcherPictureLevel);
    out += "\n";
    std::vector<unsigned char> preview = materialPreviewJpeg();
    if (preview.size() != static_cast<size_t>(kMaterialPreviewJpegSize)) return std::string();
    out += "const std::uint8_t kMaterialPreviewJpeg[kMaterialPreviewJpegSize] = {";
    for (size_t i = 0; i < preview.size(); ++i) {
        out += i % 16 == 0 ? "\n   " : "";
        out += " " + std::to_string(preview[i]) + ",";
    }
    out += "\n};\n";
    return out;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    struct Output {
        std::string path;
        std::string text;
    } outputs[] = {
        {folder + "/builtin_scene_text.cpp", sceneSource()},
        {folder + "/builtin_pictures.cpp", picturesSource()},
    };
    int status = 0;
    for (const Output& output : outputs) {
        if (output.text.empty()) {
            std::fprintf(stderr, "cannot make %s\n", output.path.c_str());
            status = 1;
            continue;
        }
        if (!writeFile(output.path, output.text)) {
            std::fprintf(stderr, "cannot write %s\n", output.path.c_str());
            status = 1;
        }
    }
    return status;
}
