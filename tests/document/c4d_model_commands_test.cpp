/*
 * Exports a cube placed under a null object to a C4D file and imports it back, then imports a
 * damaged copy of the file. The round trip is checked by the file's first four bytes and by the
 * objects the import adds. The damaged import must return -1, raise exactly one alert and leave
 * the scene's object count unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/object_manager_fixture.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "test_support/temp_folder.h"

namespace {

TEST_F(ObjectCommandsTest, C4DExportImportsBackAndADamagedFileSaysSo) {
    TempFolder folder;
    ObjectP* holder = createNullPrimitive(&scene(), "Set", 0);
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 10, 10, 10);
    cube->linkUnder(holder);
    // exportObjects and import3DModel both take their file from ui.nextPath.
    ui.nextPath = folder / "cube.c4d";
    ASSERT_EQ(0, manager.exportObjects());
    std::string file = readTestFile(ui.nextPath);
    ASSERT_GE(file.size(), 16u);
    // At least 16 bytes are required above, because the damaged copy below reuses the export from
    // byte 12 on.
    EXPECT_EQ("MC50", file.substr(0, 4));

    int objects = scene().objectCount();
    EXPECT_EQ(0, manager.import3DModel());
    // One object per side of the cube, each its own material part.
    EXPECT_EQ(objects + 6, scene().objectCount());
    EXPECT_NE(nullptr, scene().findObject("Cube-Section 6"));

    std::string damaged = folder / "damaged.c4d";
    writeTestFile(damaged, "MC50\0\0\0\0DOK4" + file.substr(12));
    ui.nextPath = damaged;
    // Clears the recorded calls so that only the failing import's alert is counted.
    defaultUiHooks().reset();
    objects = scene().objectCount();
    EXPECT_EQ(-1, manager.import3DModel());
    ASSERT_EQ(1u, alerts().size());
    // The message must begin the alert text, leading carriage return included.
    EXPECT_EQ(0u, alerts()[0].find("\rThis C4D file was unable to be imported.")) << alerts()[0];
    // A failed import adds no objects.
    EXPECT_EQ(objects, scene().objectCount());
}

}  // namespace
