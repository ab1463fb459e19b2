/*
 * Round-trips a one-face mesh through the writer and reader that the format table gives each
 * binary model kind. For FACT, LWO and 3DS in turn, it builds a scene with one material and one
 * square object, writes it to a temporary file with the kind's extension, and reads it back under
 * a fresh scene's root. It expects status 0 both ways and one created object with at least one
 * mesh element.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/model_format_table.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// The binary model kinds' rows: what a kind's writer writes, its reader reads back.
TEST(ModelFormatRows, BinaryKindsWriteAndReadThroughTheTable) {
    MemberClassesRegistered registered;
    resetModelFormatTable();
    TempFolder folder;
    for (ModelFormat kind : {ModelFormat::FACT, ModelFormat::LWO, ModelFormat::ThreeDS}) {
        SCOPED_TRACE(modelFormatTag(static_cast<int>(kind)));
        SceneX scene;
        new MaterialX(&scene, "defaultMtl");
        PackedObjDB mesh;
        int c[4];
        // k & 1 and k >> 1 give the corners (0,0), (1,0), (0,1) and (1,1) for k = 0 to 3.
        for (int k = 0; k < 4; ++k) c[k] = mesh.addPosition(Vector3D(k & 1, k >> 1, 0));
        // Taking c[3] before c[2] walks the square's edge, (0,0), (1,0), (1,1), (0,1), instead of
        // crossing its diagonal.
        int quad[4] = {c[0], c[1], c[3], c[2]};
        mesh.addElement(kMeshFace, 0, 4, quad, 0, nullptr, 0, nullptr, -1);
        auto* object = new ObjectP(&scene, "Square", mesh);
        object->linkUnder(scene.root());
        ModelWriter writer = modelWriter(kind);
        ModelReader reader = modelReader(kind);
        ASSERT_TRUE(writer && reader);
        std::string path = folder / (std::string("square") + modelFormatExtension(kind));
        GrowArray<Object*> objects;
        objects.append(object);
        ASSERT_EQ(0, writer(path.c_str(), objects, ModelWriteOptions()));
        SceneX back;
        GrowArray<Object*> created;
        const float angle = 40.0f;
        ASSERT_EQ(0, reader(path.c_str(), back.root(), created, &angle));
        ASSERT_EQ(1, created.count);
        EXPECT_GE(static_cast<ObjectP*>(created[0])->customMesh().elementCount(), 1);
    }
}

}  // namespace
