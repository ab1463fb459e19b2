// Small meshes shared by the geometry tests.
#pragma once

#include <map>

#include "geometry/packed_obj_db.h"
#include "geometry/part_material_styles.h"

namespace mesh_fixtures {

// Corner (x, y, z) of the unit cube, each 0 or 1, is position x + 2y + 4z.
inline Vector3D cubeCorner(int i) {
    return {double(i & 1), double((i >> 1) & 1), double(i >> 2)};
}

// The six faces of the unit cube, counter-clockwise seen from outside:
// -z, +z, -y, +y, -x, +x.
constexpr int kCubeFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// The unit cube with its eight corners shared by three faces each, parts 0-5.
inline void buildSharedCube(PackedObjDB& mesh) {
    for (int i = 0; i < 8; ++i) {
        Vector3D p = cubeCorner(i);
        mesh.appendVertex(float(p.x), float(p.y), float(p.z), 0, 0, 0, 0, 0);
    }
    for (int f = 0; f < 6; ++f) mesh.addFace(4, kCubeFaces[f], f, f, -1);
}

// An object whose parts use the material styles a test gives them.
class FakeMaterials : public PartMaterialStyles {
public:
    explicit FakeMaterials(int parts) : parts_(parts) {}
    // Gives the part a stack that uses the style (0 for a plain stack).
    void setStyle(int part, int style) { styles_[part] = style; }

    int materialPartCount() const override { return parts_; }
    bool hasMaterialStack(int part) const override { return styles_.count(part) > 0; }
    bool partUsesMaterialStyle(int part, int style) const override {
        auto it = styles_.find(part);
        return it != styles_.end() && it->second == style;
    }

private:
    int parts_;
    std::map<int, int> styles_;
};

}  // namespace mesh_fixtures
