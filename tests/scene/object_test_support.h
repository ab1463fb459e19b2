// Small fixtures shared by the object tests: meshes built from lists,
// keyword text run on a scene, and a flat-coloured image.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/mem_cmd_io.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/sampled_image.h"
#include "scene/model/scene_x.h"

// A packed mesh of the positions (normal +z, texture coordinate (x, y)
// unless given) and one face per index list, each of part 0 and tag -1.
inline PackedObjDB meshOf(const std::vector<Vector3D>& positions,
                          const std::vector<std::vector<int>>& faces,
                          const std::vector<int>& tags = {}) {
    PackedObjDB mesh;
    for (const Vector3D& p : positions)
        mesh.appendVertex(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                          static_cast<float>(p.x), static_cast<float>(p.y), 0, 0, 1);
    for (size_t f = 0; f < faces.size(); ++f) {
        int tag = f < tags.size() ? tags[f] : -1;
        mesh.addFace(static_cast<int>(faces[f].size()), faces[f].data(), 0, 0, tag);
    }
    mesh.setFlags(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
    return mesh;
}

// The axis-aligned box from lo to hi as six quads facing outwards.
inline PackedObjDB boxMesh(const Vector3D& lo, const Vector3D& hi) {
    std::vector<Vector3D> p;
    for (int i = 0; i < 8; ++i)
        p.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    return meshOf(
        p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

// Runs keyword text with the scene as the stream's target; the first
// non-zero status.
inline int readSceneText(SceneX& scene, const std::string& text) {
    MemoryBlock input(text.size());
    std::copy(text.begin(), text.end(), input.data());
    MemCmdIO io(&scene);
    io.setInput(&input, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result == kStreamEnd ? 0 : result;
}

// An image of one colour everywhere.
class FlatImage : public SampledImage {
public:
    FlatImage(float r, float g, float b, float a) : rgba_{r, g, b, a} {}
    int width() const override { return 4; }
    int height() const override { return 4; }
    void sampleRect(double, double, double, double, float rgba[4]) const override {
        std::copy(rgba_, rgba_ + 4, rgba);
    }

private:
    float rgba_[4];
};
