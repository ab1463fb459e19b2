/*
 * Exercises PathName, a path value of bounded length, and free helpers that read and write char
 * buffers of kPathCapacity. Throughout, a result longer than kMaxPathLength is refused rather than
 * cut: helpers writing to an output buffer leave it empty, while in-place helpers leave their
 * buffer unchanged. Backslashes become slashes, and colon-separated Mac paths become paths under
 * /Volumes. The remaining tests cover splitting, shortening for display and making names safe for
 * files.
 */
#include "core/path_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A path buffer holding text.
struct PathBuffer {
    // Holds the text in a full kPathCapacity buffer so in-place helpers have the room a real path
    // buffer gives; the check flags texts over kMaxPathLength before strcpy.
    explicit PathBuffer(const std::string& text) {
        EXPECT_LE(text.size(), static_cast<size_t>(kMaxPathLength));
        std::strcpy(data, text.c_str());
    }
    char data[kPathCapacity];
};

}  // namespace

TEST(PathName, ConstructionAndAssignment) {
    EXPECT_TRUE(PathName().isEmpty());
    EXPECT_STREQ("C:\\kept\\as is", PathName("C:\\kept\\as is").c_str());
    // The one-argument form keeps the text as given, false converts backslashes, and true converts
    // a Mac colon path.
    EXPECT_STREQ("C:/dir/file", PathName("C:\\dir\\file", false).c_str());
    EXPECT_STREQ("/Volumes/Disk/dir/file", PathName("Disk:dir:file", true).c_str());

    PathName path;
    path = "/a/b";
    EXPECT_EQ(PathName("/a/b"), path);
    std::string longest(kMaxPathLength, 'x');
    EXPECT_TRUE(path.assign(longest.c_str()));
    EXPECT_EQ(longest, path.c_str());
    // A longer text would be a different path once cut: it is refused.
    EXPECT_FALSE(path.assign((longest + "y").c_str()));
    // A refused assign empties the path instead of keeping its previous value.
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(PathName((longest + "y").c_str()).isEmpty());
}

TEST(PathName, CopyToRefusesABufferTooSmall) {
    PathName path("/a/file");
    char buffer[8] = "garbage";
    // "/a/file" has 7 characters and needs an eighth byte for the terminator, so a 7-byte buffer
    // is refused and left empty.
    EXPECT_TRUE(path.copyTo(buffer, 8));
    EXPECT_STREQ("/a/file", buffer);
    EXPECT_FALSE(path.copyTo(buffer, 7));
    EXPECT_STREQ("", buffer);
}

TEST(PathName, StripFileName) {
    PathName path("/folder/sub/file.txt");
    // In "/folder/sub/file.txt" the last '/' is at index 11, and that index is returned; true
    // keeps the slash, and the second call finds the trailing slash at 11 again and drops it.
    EXPECT_EQ(11, path.stripFileName(true));
    EXPECT_STREQ("/folder/sub/", path.c_str());
    EXPECT_EQ(11, path.stripFileName(false));
    EXPECT_STREQ("/folder/sub", path.c_str());
    PathName bare("file.txt");
    EXPECT_EQ(-1, bare.stripFileName(false));
    EXPECT_STREQ("file.txt", bare.c_str());
}

TEST(PathHelpers, AppendPathComponent) {
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    };
    // A null name leaves the path unchanged yet still succeeds; an empty path yields the bare name
    // with no leading slash.
    const Case cases[] = {
        {"/folder", "file", "/folder/file"},
        {"/folder/", "file", "/folder/file"},  // no second slash
        {"", "file", "file"},
        {"C:\\dir", "sub\\file", "C:/dir/sub/file"},
        {"/folder", nullptr, "/folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + (c.name ? c.name : "(null)"));
        PathBuffer path(c.path);
        EXPECT_TRUE(appendPathComponent(path.data, c.name));
        EXPECT_STREQ(c.expected, path.data);
    }
}

TEST(PathHelpers, ResultsTooLongAreRefusedNotCut) {
    // The folder has 251 characters: adding "/a-long-name" makes 263 and is refused, while
    // "/1234567" makes 251 + 1 + 7 = 259.
    std::string folder = "/" + std::string(250, 'f');
    PathBuffer path(folder);
    EXPECT_FALSE(appendPathComponent(path.data, "a-long-name"));
    EXPECT_EQ(folder, path.data);                            // unchanged
    EXPECT_TRUE(appendPathComponent(path.data, "1234567"));  // exactly 259 characters

    // Starting from "previous" shows that a refused result clears the output buffer.
    char out[kPathCapacity] = "previous";
    EXPECT_FALSE(joinPath(folder.c_str(), out, "a-long-name"));
    EXPECT_STREQ("", out);
    EXPECT_FALSE(normalizeSlashes(out, std::string(kMaxPathLength + 1, 'n').c_str()));
    EXPECT_STREQ("", out);
    EXPECT_FALSE(parentFolderOf(std::string(kMaxPathLength + 5, 'n').c_str(), out));
    EXPECT_STREQ("", out);

    PathBuffer file(folder + "/x");
    // An in-place helper refuses the 263-character result and leaves its buffer as it was, unlike
    // the helpers with an output buffer.
    EXPECT_FALSE(replaceFileName(file.data, "a-long-name"));
    EXPECT_EQ(folder + "/x", file.data);
}

TEST(PathHelpers, SplitAndJoin) {
    char out[kPathCapacity];
    EXPECT_TRUE(normalizeSlashes(out, "C:\\a\\b/c"));
    EXPECT_STREQ("C:/a/b/c", out);

    // The last '/' and everything after it are dropped; with no '/', the input is copied
    // unchanged.
    EXPECT_TRUE(parentFolderOf("/a/b/file.txt", out));
    EXPECT_STREQ("/a/b", out);
    EXPECT_TRUE(parentFolderOf("file.txt", out));
    EXPECT_STREQ("file.txt", out);  // no '/': unchanged

    EXPECT_TRUE(joinPath("/a", out, "b"));
    EXPECT_STREQ("/a/b", out);

    PathBuffer path("/a/b/old.txt");
    EXPECT_TRUE(replaceFileName(path.data, "new.png"));
    EXPECT_STREQ("/a/b/new.png", path.data);
    PathBuffer bare("old.txt");
    EXPECT_TRUE(replaceFileName(bare.data, "new.png"));
    EXPECT_STREQ("new.png", bare.data);

    // Eight bytes hold up to 7 characters, so "file.tx" fits, "file.txt" is refused with the
    // buffer emptied, and a null buffer is refused.
    char name[8];
    EXPECT_TRUE(fileNameOfPath("/a/b/file.tx", name, sizeof name));
    EXPECT_STREQ("file.tx", name);
    EXPECT_TRUE(fileNameOfPath("bare", name, sizeof name));
    EXPECT_STREQ("bare", name);
    EXPECT_FALSE(fileNameOfPath("/a/b/file.txt", name, sizeof name));  // does not fit
    EXPECT_STREQ("", name);
    EXPECT_FALSE(fileNameOfPath("/a/b", nullptr, 8));
}

TEST(PathHelpers, SmallTests) {
    // Only a lowercase ".mov" suffix counts, and "mov" without the dot fails.
    EXPECT_TRUE(isMovPath("/movies/clip.mov"));
    EXPECT_FALSE(isMovPath("/movies/clip.MOV"));
    EXPECT_FALSE(isMovPath("mov"));
    EXPECT_TRUE(isLineBreak(7));
    EXPECT_TRUE(isLineBreak('\n'));
    EXPECT_TRUE(isLineBreak('\r'));
    EXPECT_FALSE(isLineBreak('\t'));
    EXPECT_TRUE(textEquals("abc", "abc"));
    EXPECT_FALSE(textEquals("abc", "abd"));
    EXPECT_FALSE(textEquals("abc", nullptr));
}

TEST(PathHelpers, SanitizeName) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Forbidden characters, a leading dot and control bytes become '_', bytes above 0x7f stay, and
    // only exact reserved names become "Pick_A_Different_Name".
    const Case cases[] = {
        {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
        {".hidden.name", "_hidden.name"},
        {"tab\there\x01", "tab_here_"},
        {"Caf\xe9", "Caf\xe9"},  // 8-bit letters are kept
        {"defaultMtl", "Pick_A_Different_Name"},
        {"defaultObjXStyle", "Pick_A_Different_Name"},
        {"defaultProfileI", "Pick_A_Different_Name"},
        {"defaultMtl2", "defaultMtl2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[64];
        std::strcpy(text, c.name);
        EXPECT_TRUE(sanitizeName(text, sizeof text));
        EXPECT_STREQ(c.expected, text);
    }
    char small[11] = "defaultMtl";
    // The 21-character replacement cannot fit in 11 bytes, so the call fails and the text is
    // untouched.
    EXPECT_FALSE(sanitizeName(small, sizeof small));  // the replacement does not fit
    EXPECT_STREQ("defaultMtl", small);
}

TEST(PathHelpers, ConvertMacPath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A volume name before the first colon goes under /Volumes, a leading colon gives a rooted
    // path, a trailing pair of numbers is a stored position that is dropped and suppresses the
    // volume folder, and other commas are kept.
    const Case cases[] = {
        {"Macintosh HD:Users:me:logo.ai", "/Volumes/Macintosh HD/Users/me/logo.ai"},
        {"", ""},
        {",0,0", ""},
        {"Disk:Art:logo.ai,12,-40", "Disk/Art/logo.ai"},  // a stored position: no volume folder
        {":Relative:file", "/Relative/file"},
        {"C:\\Art\\logo.ai", "C:/Art/logo.ai"},
        {"C:/Art/logo.ai", "C:/Art/logo.ai"},
        {"/already/a/path", "/already/a/path"},
        {"name,with,commas", "name,with,commas"},
        {"Disk:one,two", "/Volumes/Disk/one,two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[kPathCapacity] = "previous";
        EXPECT_TRUE(convertMacPath(out, c.text));
        EXPECT_STREQ(c.expected, out);
    }
}

TEST(PathHelpers, ConvertMacPathRefusesOverlongPaths) {
    char out[kPathCapacity] = "previous";
    // Fits on its own but not with the volume folder in front.
    std::string mac = "Disk:" + std::string(kMaxPathLength - 5, 'm');
    EXPECT_FALSE(convertMacPath(out, mac.c_str()));
    EXPECT_STREQ("", out);
    std::string windows = "C:\\" + std::string(kMaxPathLength, 'w');
    EXPECT_FALSE(convertMacPath(out, windows.c_str()));
    EXPECT_STREQ("", out);
    // The position suffix does not count.
    std::string withPosition = "/" + std::string(250, 'p') + ",10,20";
    EXPECT_TRUE(convertMacPath(out, withPosition.c_str()));
    EXPECT_EQ("/" + std::string(250, 'p'), out);
}

TEST(PathHelpers, SplitPathComponents) {
    struct Case {
        const char* path;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/Users/me/file.txt", {"Users", "me", "file.txt"}},
        {"relative/file", {"relative", "file"}},
        {"/a//b", {"a", "", "b"}},
        {"/a/b/", {"a", "b"}},
        {"/", {}},
        {"", {}},
        {"file", {"file"}},
    };
    // The leftover element shows that each call replaces the array's contents rather than
    // appending to them.
    GrowArray<GrowString> components;
    components.append(GrowString("left over"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // One leading slash and a trailing slash add no component, but "//" adds an empty one
        // between its slashes.
        EXPECT_EQ(static_cast<int>(c.expected.size()), splitPathComponents(c.path, components));
        std::vector<std::string> got;
        for (const GrowString& part : components) got.emplace_back(part.data, part.length);
        EXPECT_EQ(c.expected, got);
    }
}

TEST(PathHelpers, ShortenPathKeepsTheLastComponentsThatFit) {
    struct Case {
        const char* path;
        size_t width;
        const char* expected;
    } cases[] = {
        {"/home/user/Scenes/logo.scn", 40, "/home/user/Scenes/logo.scn"},
        {"/home/user/Scenes/logo.scn", 26, "/home/user/Scenes/logo.scn"},
        {"/home/user/Scenes/logo.scn", 25, ".../user/Scenes/logo.scn"},
        {"/home/user/Scenes/logo.scn", 20, ".../Scenes/logo.scn"},
        {"/home/user/Scenes/logo.scn", 12, ".../logo.scn"},
        {"/home/user/Scenes/logo.scn", 10, ".../go.scn"},
        {"/home/user/Scenes/logo.scn", 3, "..."},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " in " << c.width);
        std::string shortened = shortenPath(c.path, c.width);
        EXPECT_EQ(c.expected, shortened);
        EXPECT_LE(shortened.size(), c.width);
    }
    char text[] = "My Scene 2";
    // replaceBlanks turns each space into an underscore in place.
    replaceBlanks(text);
    EXPECT_STREQ("My_Scene_2", text);
}
