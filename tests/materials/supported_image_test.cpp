/*
 * Checks isSupportedImageFile: names ending ".MOV", ".Mov" or ".mov" after a base name pass by
 * name alone, and anything else goes to the picture library, which tries the content first and the
 * extension second.
 */
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>

#include "materials/thumbnail.h"
#include "test_support/temp_folder.h"

TEST(SupportedImageFile, MoviesByNameAndPicturesByContentThenExtension) {
    TempFolder folder;
    initialisePictureLibrary();
    FIBITMAP* picture = FreeImage_Allocate(2, 2, 24, 0, 0, 0);
    // PNG content under a ".dat" name can only be accepted by its content.
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture, (folder / "png.dat").c_str(), 0));
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture, (folder / "png.mOv").c_str(), 0));
    FreeImage_Unload(picture);
    // Plain text under movie-like names shows that those endings are accepted without reading the
    // file.
    for (const char* name : {"text.MOV", "text.Mov", "text.mov", "text.mOv", "text.txt"})
        writeTestFile(folder / name, "plain words");
    struct Case {
        std::string path;
        bool supported;
    };
    const Case cases[] = {
        // Movies by their ending, whatever the file holds.
        {folder / "text.MOV", true},
        {folder / "text.Mov", true},
        {folder / "text.mov", true},
        {".MOV", true},
        // Other capitals, and ".mov" alone, go through the picture library.
        {folder / "text.mOv", false},
        {folder / "png.mOv", true},
        {".mov", false},
        // The content decides first, then the extension.
        {folder / "png.dat", true},
        {folder / "text.txt", false},
        {folder / "absent.png", true},
        {folder / "absent.dat", false},
        {"", false},
        {std::string(300, 'a') + ".png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.supported, isSupportedImageFile(c.path.c_str()));
    }
    EXPECT_FALSE(isSupportedImageFile(nullptr));
}
