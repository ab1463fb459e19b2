// Appending packed vertices and faces straight into a mesh, as the cap and
// side builders do (no vertex merging: smoothing is decided by which
// vertices faces share).
#pragma once

#include "core/vector.h"
#include "geometry/packed_obj_db.h"

// Appends a vertex and returns its index.
int appendPackedVertex(PackedObjDB& mesh, const Vector3D& position, const Vector3D& normal,
                       double u, double v);
// Appends a face (kind 0) over the vertex indices with part as part and
// second part; nothing for fewer than 3 corners. The element's index, or -1.
int appendPackedFace(PackedObjDB& mesh, const int* corners, int count, int part, int tag);
