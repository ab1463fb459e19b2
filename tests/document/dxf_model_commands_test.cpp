/*
 * Drives DXF import and export through the ObjectCommandsTest fixture. A failed import must raise
 * exactly one alert and leave the scene's object and material counts as they were, while a good
 * file must add a selected object. An exported cube must read back as six parts whose faces add up
 * to the cube's own.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/object_manager_fixture.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "test_support/temp_folder.h"

namespace {

// Sample DXF files installed with the assimp package; the import cases read them from this folder.
const std::string kAssimpDxf = "/usr/share/assimp/models/DXF/";

TEST_F(ObjectCommandsTest, DxfImportsSayWhatWentWrongAndKeepTheScene) {
    TempFolder folder;
    std::string broken = folder / "broken.dxf";
    writeTestFile(broken, "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nA\n62\n3\n10\n1\n0\nEOF\n");
    struct Case {
        std::string path;
        const char* alert;  // the start of the alert
    } cases[] = {
        {broken, "\rThis DXF file was unable to be imported."},
        {kAssimpDxf + "wuson.dxf", "\rNo valid objects were found in this file."},
        {kAssimpDxf + "issue_2229.dxf", "\rNo valid objects were found in this file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Resetting the hooks before each case makes alerts() hold only this import's alert.
        defaultUiHooks().reset();
        int objects = scene().objectCount(), materials = scene().materialCount();
        ui.nextPath = c.path;
        EXPECT_EQ(-1, manager.import3DModel());
        ASSERT_EQ(1u, alerts().size());
        // find returning 0 means the alert starts with the expected text; the rest of it may vary.
        EXPECT_EQ(0u, alerts()[0].find(c.alert)) << alerts()[0];
        EXPECT_EQ(objects, scene().objectCount());
        EXPECT_EQ(materials, scene().materialCount());
    }

    ui.nextPath = kAssimpDxf + "lineTest.dxf";
    EXPECT_EQ(0, manager.import3DModel());
    auto* imported = dynamic_cast<ObjectP*>(scene().findObject("1"));
    ASSERT_NE(nullptr, imported);
    EXPECT_EQ(4, imported->fileType());
    EXPECT_TRUE(scene().isSelected(imported));
}

TEST_F(ObjectCommandsTest, DxfExportWritesCrLfLinesThatImportBack) {
    TempFolder folder;
    ObjectP* holder = createNullPrimitive(&scene(), "Set", 0);
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 10, 10, 10);
    cube->linkUnder(holder);
    ui.nextPath = folder / "cube.dxf";
    ASSERT_EQ(0, manager.exportObjects());
    std::string text = readTestFile(ui.nextPath);
    EXPECT_EQ(0u, text.find("999\r\nCREATED_BY_QUORVANE_3D-VIVIDCASTER\r\n"));
    // Two line feeds in a row would mean some line ended without its carriage return.
    EXPECT_EQ(std::string::npos, text.find("\n\n"));

    char tag[64];
    GrowArray<Object*> created;
    // The file is read back with the same type code 4 that the imported object reported; created
    // collects the new objects.
    ASSERT_EQ(0, manager.readModelFile(4, tag, ui.nextPath.c_str(), scene().root(), created));
    // One layer per side of the cube, each its own material part.
    ASSERT_EQ(6, created.count);
    int faces = 0;
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ("Cube-Sec_" + std::to_string(k + 1), created[k]->name());
        faces += created[k]->baseGeometry(DetailLevel::Render)->elementCount();
    }
    EXPECT_EQ(cube->baseGeometry(DetailLevel::Render)->elementCount(), faces);
}

}  // namespace
