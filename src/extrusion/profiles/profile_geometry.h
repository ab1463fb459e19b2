// The flattened outline of a profile: polygon loops with an optional mesh
// that a consumer may keep with them.
#pragma once

#include <memory>

#include "geometry/packed_obj_db.h"
#include "geometry/shape2_db.h"

class ProfileGeometry : public Shape2DB {
public:
    ProfileGeometry() = default;
    // Copies positions, normals, texture coordinates, loops and the cached
    // mesh.
    ProfileGeometry(const ProfileGeometry& other);
    ProfileGeometry& operator=(const ProfileGeometry&) = delete;
    ~ProfileGeometry() override = default;

    PackedObjDB* cachedMesh() const { return cachedMesh_.get(); }
    void setCachedMesh(std::unique_ptr<PackedObjDB> mesh) { cachedMesh_ = std::move(mesh); }

    // Drops every loop of more than two positions whose area is below
    // minArea; later loops move down in order.
    void removeLoopsBelowArea(double minArea);

private:
    std::unique_ptr<PackedObjDB> cachedMesh_;
};

// Half the absolute shoelace sum over the loop's positions, closing back to
// its first position.
double loopArea(const Shape2DB& shape, int loop);
