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
#include "geometry/packed_obj_db.h"
#include "scene/container/scene_x.h"
#include "scene/primitives/object_p.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

// The assimp test models, where Debian's assimp-testmodels installs them.
inline std::string assimpModel(const std::string& name) {
    return "/usr/share/assimp/models/" + name;
}

using Bytes = std::vector<std::uint8_t>;

inline void putBE(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void putLE(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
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
