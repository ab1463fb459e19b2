// Helpers of the binary model file tests: byte building, a scene to import into, and checks on
// the objects made.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

// The assimp test models, where Debian's assimp-testmodels installs them.
inline std::string assimpModel(const std::string& name) {
    return "/usr/share/assimp/models/" + name;
}

using Bytes = std::vector<std::uint8_t>;

inline void putBE(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        b.push_back(i < 8 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
}
inline void putLE(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(i < 8 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
}
inline std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline void putText(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
}
inline void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

inline PackedObjDB& meshOf(Object* object) {
    return static_cast<ObjectP*>(object)->customMesh();
}

// How many of the object's faces have a normal pointing away from the centre of its positions.
inline int facesFacingOut(Object* object) {
    PackedObjDB& mesh = meshOf(object);
    Vector3D centre(0, 0, 0);
    for (int i = 0; i < mesh.positionCount(); ++i) {
        Vector3D p = mesh.getPosition(i);
        centre = Vector3D(centre.x + p.x, centre.y + p.y, centre.z + p.z);
    }
    double n = mesh.positionCount();
    centre = Vector3D(centre.x / n, centre.y / n, centre.z / n);
    int out = 0;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        Vector3D normal = mesh.elementNormal(e);
        const int* c = mesh.elementIndices(e);
        Vector3D p = mesh.getPosition(c[0]);
        double d =
            normal.x * (p.x - centre.x) + normal.y * (p.y - centre.y) + normal.z * (p.z - centre.z);
        if (d > 0) ++out;
    }
    return out;
}

// Runs read over the bytes cut at many lengths and with bytes changed at random; each run gets a
// fresh scene. A crash, hang or sanitizer report fails the test; read's answer is not checked.
inline void mutateAndRead(
    const Bytes& original,
    const std::function<void(const Bytes&, SceneX&, GrowArray<Object*>&)>& read, int cuts = 60,
    int mutations = 60) {
    MemberClassesRegistered registered;
    std::mt19937 random(12345);
    auto run = [&](const Bytes& bytes) {
        SceneX scene;
        GrowArray<Object*> created;
        read(bytes, scene, created);
    };
    for (int i = 0; i < cuts; ++i) {
        std::size_t length = original.size() * static_cast<std::size_t>(i) / cuts;
        run(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    for (int i = 0; i < mutations && !original.empty(); ++i) {
        Bytes bytes = original;
        for (int k = 0; k < 8; ++k)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        run(bytes);
    }
}

inline Bytes fileBytes(const std::string& path) {
    std::string text = readTestFile(path);
    return Bytes(text.begin(), text.end());
}

// An extruded object whose face is a sequence of three square profiles; the sequence frames are
// set to 3 with frame 1 current. Call ProfileM::resetFrames() when done.
inline ObjectX* sequenceObject(SceneX& scene, const char* name) {
    if (scene.findMaterial("defaultMtl") == nullptr) new MaterialX(&scene, "defaultMtl");
    auto* sequence = new ProfileM(&scene, "Cycle");
    for (int k = 0; k < 3; ++k) {
        std::string faceName = "Face" + std::to_string(k);
        auto* face = new ProfileI(&scene, faceName.c_str());
        InputProfile2 outline;
        outline.shapes.append(CompositeCurve2());
        Curve2 run;
        double side = 10 + 5 * k;
        for (Vector2D p : {Vector2D(0, 0), Vector2D(side, 0), Vector2D(side, side),
                           Vector2D(0, side), Vector2D(0, 0)})
            run.appendAnchor(p);
        outline.shapes[0].runs.append(run);
        outline.shapes[0].updateClosure();
        face->setInputProfile(outline);
        sequence->appendProfile(*face);
    }
    auto* bevel = new ProfileI(&scene, "Bevel");
    InputProfile2 side;
    side.shapes.append(CompositeCurve2());
    Curve2 edge;
    for (Vector2D p : {Vector2D(0, 0), Vector2D(1, 1), Vector2D(1, 5)}) edge.appendAnchor(p);
    side.shapes[0].runs.append(edge);
    side.shapes[0].updateClosure();
    bevel->setInputProfile(side);
    auto* style = new ObjectXStyle(&scene, "S", 15);
    style->setPerimeterProfileByName("Bevel");
    auto* object = new ObjectX(&scene, name);
    object->setFaceByName("Cycle");
    object->setStyleByName("S");
    ProfileM::resetFrames();
    ProfileM::setTotalFrames(3);
    ProfileM::setCurrentFrame(1);
    sequence->linkPorts();
    return object;
}

// An IFF chunk: a tag, the big-endian length of data, data.
inline Bytes iffChunk(const char* tag, const Bytes& data) {
    Bytes b;
    putText(b, std::string(tag, 4));
    putBE(b, data.size(), 4);
    append(b, data);
    return b;
}
inline Bytes iffForm(const char* type, const Bytes& chunks) {
    Bytes data;
    putText(data, std::string(type, 4));
    append(data, chunks);
    return iffChunk("FORM", data);
}

// The chunks of an IFF file walked flat, entering every form: tag (or form type), offset of
// the data and its length.
struct IffEntry {
    std::string tag;
    std::size_t offset;
    std::size_t length;
};
inline std::vector<IffEntry> iffWalk(const Bytes& b, std::size_t start = 0) {
    std::vector<IffEntry> out;
    std::size_t p = start;
    while (p + 8 <= b.size()) {
        std::string tag(b.begin() + static_cast<std::ptrdiff_t>(p),
                        b.begin() + static_cast<std::ptrdiff_t>(p) + 4);
        std::size_t length =
            (std::size_t{b[p + 4]} << 24) | (b[p + 5] << 16) | (b[p + 6] << 8) | b[p + 7];
        if (tag == "FORM") {
            std::string type(b.begin() + static_cast<std::ptrdiff_t>(p) + 8,
                             b.begin() + static_cast<std::ptrdiff_t>(p) + 12);
            out.push_back({"FORM " + type, p + 12, length - 4});
            p += 12;
            continue;
        }
        out.push_back({tag, p + 8, length});
        p += 8 + length;
    }
    return out;
}
inline std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
