/*
 * Exercises the file-system helpers on real files inside temporary folders: deleting with and
 * without following links, moving items to a home or per-mount trash, copying, moving, listing and
 * creating folders. Each test builds its own tree in a TempFolder, calls one helper, then checks
 * the return value and what is left on disk with exists(), which looks at an entry itself rather
 * than where a link leads. Trash tests first point XDG_DATA_HOME at the temporary folder through a
 * DataHomeOverride, so the home trash is folder/Trash, and the override must outlive every trash
 * call in its scope.
 */
#include "core/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Points the user's data folder (where the trash lives) somewhere for the test's duration.
class DataHomeOverride {
public:
    // The old value is copied into old_ before setenv runs, because the pointer getenv returned
    // may no longer be valid once the variable changes.
    explicit DataHomeOverride(const std::string& folder) {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // Restoring the previous value, or unsetting the variable if there was none, keeps one test's
    // data folder from leaking into later tests; overrides in nested scopes unwind in reverse
    // order.
    ~DataHomeOverride() {
        if (hadOld_)
            ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    // Tells an unset variable apart from one that was set to an empty string, which the destructor
    // must restore differently.
    bool hadOld_;
    std::string old_;
};

// A folder tree: tree/a.txt, tree/sub/b.txt, tree/sub/deeper/c.txt.
void makeTree(const std::string& tree) {
    // create_directories makes tree, sub and deeper in one call, so the files below can be written
    // straight away.
    fs::create_directories(tree + "/sub/deeper");
    writeTestFile(tree + "/a.txt", "a");
    writeTestFile(tree + "/sub/b.txt", "b");
    writeTestFile(tree + "/sub/deeper/c.txt", "c");
}

// symlink_status does not follow links, so a dangling link still counts as existing; the
// error_code overload reports a missing path as not found instead of throwing.
bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

TEST(DeletePath, DeletesFilesAndFolderTrees) {
    TempFolder folder;
    std::string file = folder / "file.txt";
    writeTestFile(file, "x");
    EXPECT_EQ(0, deletePath(file.c_str()));
    EXPECT_FALSE(exists(file));

    std::string tree = folder / "tree";
    makeTree(tree);
    EXPECT_EQ(0, deletePath(tree.c_str()));
    EXPECT_FALSE(exists(tree));

    // A path that is not there also gives 0, so nothing left to delete counts as success.
    EXPECT_EQ(0, deletePath((folder / "missing").c_str()));
}

TEST(DeletePath, NeverFollowsLinks) {
    TempFolder folder;
    std::string outside = folder / "outside";
    makeTree(outside);
    std::string outsideFile = folder / "outside.txt";
    writeTestFile(outsideFile, "keep");

    std::string tree = folder / "tree";
    makeTree(tree);
    // Links inside the tree must be removed as links; if deletePath followed them, the files under
    // outside would be lost.
    fs::create_directory_symlink(outside, tree + "/sub/link-to-folder");
    fs::create_symlink(outsideFile, tree + "/link-to-file");
    // A link to a target that does not exist must be removed too, or the tree could not go away.
    fs::create_symlink(folder / "nowhere", tree + "/dangling");

    EXPECT_EQ(0, deletePath(tree.c_str()));
    EXPECT_FALSE(exists(tree));
    EXPECT_EQ("a", readTestFile(outside + "/a.txt"));
    EXPECT_EQ("b", readTestFile(outside + "/sub/b.txt"));
    EXPECT_EQ("c", readTestFile(outside + "/sub/deeper/c.txt"));
    EXPECT_EQ("keep", readTestFile(outsideFile));

    // A link named directly (with or without a trailing slash) is removed itself.
    for (const char* suffix : {"", "/"}) {
        SCOPED_TRACE(suffix);
        std::string link = folder / "link";
        fs::create_directory_symlink(outside, link);
        // With a trailing slash, a path resolves through the link to its target folder, yet the
        // link itself is expected to go and the target's files to stay.
        EXPECT_EQ(0, deletePath((link + suffix).c_str()));
        EXPECT_FALSE(exists(link));
        EXPECT_EQ("c", readTestFile(outside + "/sub/deeper/c.txt"));
    }
}

TEST(DeletePath, ReportsATreeNestedTooDeeply) {
    TempFolder folder;
    std::string tree = folder / "tree";
    std::string deepest = tree;
    // Each pass adds "/d", so the deepest folder lies 300 levels and 600 characters below tree.
    for (int level = 0; level < 300; ++level) deepest += "/d";
    fs::create_directories(deepest);
    writeTestFile(deepest + "/file.txt", "x");
    // The test only shows that deletePath stops and reports -1 somewhere above 300 levels, not at
    // which depth.
    EXPECT_EQ(-1, deletePath(tree.c_str()));
    EXPECT_EQ("x", readTestFile(deepest + "/file.txt"));  // the deepest levels stay
}

TEST(DeleteFolderContents, KeepsTheFolderAndLinkedFolders) {
    TempFolder folder;
    std::string outside = folder / "outside";
    makeTree(outside);
    std::string tree = folder / "tree";
    makeTree(tree);
    fs::create_directory_symlink(outside, tree + "/link");

    // The folder itself stays; only what is inside is removed, and the link inside goes without
    // touching what it points at.
    EXPECT_EQ(0, deleteFolderContents(tree.c_str()));
    EXPECT_TRUE(fs::is_directory(tree));
    EXPECT_TRUE(fs::is_empty(tree));
    EXPECT_EQ("c", readTestFile(outside + "/sub/deeper/c.txt"));

    // A link to a folder is not a folder whose contents are deleted.
    std::string link = folder / "link";
    fs::create_directory_symlink(outside, link);
    // Called on a link to a folder, deleteFolderContents still returns 0, but nothing under the
    // link's target is removed.
    EXPECT_EQ(0, deleteFolderContents(link.c_str()));
    EXPECT_EQ("a", readTestFile(outside + "/a.txt"));
}

TEST(DeleteWithShell, MovesItemsToTheTrash) {
    TempFolder folder;
    DataHomeOverride dataHome(folder.path());
    std::string tree = folder / "work/tree";
    makeTree(tree);
    std::string secondTree = folder / "other/tree";
    makeTree(secondTree);

    // A false second argument moves the item to the trash; the permanent case is the true argument
    // in a later test.
    EXPECT_TRUE(deleteWithShell(tree.c_str(), false));
    EXPECT_FALSE(exists(tree));
    EXPECT_EQ("c", readTestFile(folder / "Trash/files/tree/sub/deeper/c.txt"));
    std::string info = readTestFile(folder / "Trash/info/tree.trashinfo");
    // The Path line holds the canonical absolute path, because the temporary folder may be reached
    // through a link; find returning 0 means the file starts with this text, and the date itself
    // is not checked.
    EXPECT_EQ(0u, info.find("[Trash Info]\nPath=" + fs::canonical(folder.path()).string() +
                            "/work/tree\nDeletionDate="))
        << info;

    // The same name again gets a number.
    EXPECT_TRUE(deleteWithShell(secondTree.c_str(), false));
    // A second item named tree must not overwrite the first, so both its files entry and its info
    // file carry the suffix .2.
    EXPECT_EQ("a", readTestFile(folder / "Trash/files/tree.2/a.txt"));
    EXPECT_TRUE(exists(folder / "Trash/info/tree.2.trashinfo"));
}

TEST(DeleteWithShell, TrashPathsAreEncoded) {
    TempFolder folder;
    DataHomeOverride dataHome(folder.path());
    std::string file = folder / "my file%.txt";
    writeTestFile(file, "x");
    EXPECT_TRUE(deleteWithShell(file.c_str(), false));
    std::string info = readTestFile(folder / "Trash/info/my file%.txt.trashinfo");
    // A space is stored as %20 and the percent sign as %25, while the info file's own name keeps
    // the raw characters.
    EXPECT_NE(std::string::npos, info.find("/my%20file%25.txt\n")) << info;
}

TEST(DeleteWithShell, PermanentDeletesForGoodAndWithoutTrashNothingIsDeleted) {
    TempFolder folder;
    {
        DataHomeOverride dataHome(folder.path());
        std::string tree = folder / "tree";
        makeTree(tree);
        // A permanent deletion must not create a trash folder at all.
        EXPECT_TRUE(deleteWithShell(tree.c_str(), true));
        EXPECT_FALSE(exists(tree));
        EXPECT_FALSE(exists(folder / "Trash"));
    }
    {
        // Without a trash the item is kept and the deletion reported as failed.
        DataHomeOverride dataHome(folder / "no-such-folder");
        std::string tree = folder / "tree";
        makeTree(tree);
        // A data folder that does not exist is not created on demand, so the move fails and the
        // item is left whole.
        EXPECT_FALSE(deleteWithShell(tree.c_str(), false));
        EXPECT_EQ("c", readTestFile(tree + "/sub/deeper/c.txt"));
        EXPECT_FALSE(exists(folder / "no-such-folder"));
    }
    // Unlike deletePath, a missing path here gives false, even for a permanent deletion.
    EXPECT_FALSE(deleteWithShell((folder / "missing").c_str(), true));
}

TEST(DeleteWithShell, AnItemOfAnotherMountGoesToThatMountsTrash) {
    // /dev/shm is a memory file system of its own, apart from the home
    // trash: its item goes to /dev/shm/.Trash-<uid>, never deleted for good.
    TempFolder home;
    DataHomeOverride dataHome(home.path());
    struct stat shm, tmp;
    ASSERT_EQ(0, ::stat("/dev/shm", &shm));
    ASSERT_EQ(0, ::stat(home.path().c_str(), &tmp));
    // Without a separate device the item would go to the home trash, so the test stops here
    // instead of passing for the wrong reason.
    ASSERT_NE(shm.st_dev, tmp.st_dev) << "the test needs /dev/shm on a file system of its own";
    char pattern[] = "/dev/shm/qvtest-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the path of the folder it
    // created.
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    std::string item = pattern;
    // name is the folder's last component, which becomes its name inside the mount's trash.
    std::string name = item.substr(std::strlen("/dev/shm/"));
    writeTestFile(item + "/a.txt", "a");

    EXPECT_TRUE(deleteWithShell(item.c_str(), false));
    EXPECT_FALSE(exists(item));
    std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
    EXPECT_EQ("a", readTestFile(trash + "/files/" + name + "/a.txt"));
    std::string info = readTestFile(trash + "/info/" + name + ".trashinfo");
    // The path is stored relative to the mount's top folder.
    EXPECT_EQ(0u, info.find("[Trash Info]\nPath=" + name + "\nDeletionDate=")) << info;
    // The item must not also be recorded in the home trash.
    EXPECT_FALSE(exists(home / "Trash/info/" + name + ".trashinfo"));

    // /dev/shm lies outside any TempFolder, so the test removes its own trash entries; rmdir only
    // removes folders that are empty, so a trash holding other items is left in place.
    std::error_code ignored;
    fs::remove_all(trash + "/files/" + name, ignored);
    fs::remove(trash + "/info/" + name + ".trashinfo", ignored);
    for (const char* sub : {"/files", "/info", ""}) ::rmdir((trash + sub).c_str());
}

TEST(TopFolderTrash, OnlyARealFolderOfTheUserIsUsedAndNothingIsMadeThroughALink) {
    // A top folder of a mount, and a folder elsewhere that links lead to:
    // nothing may be made there. The shared trash needs the sticky bit.
    const std::string uid = std::to_string(::getuid());
    // trash selects the expected result: ".Trash-" means top/.Trash-<uid>, ".Trash/" means
    // top/.Trash/<uid>, and "" means topFolderTrash must return an empty string.
    struct Case {
        const char* name;
        void (*setUp)(const std::string& top, const std::string& elsewhere);
        const char* trash;  // relative to the top folder; "" none
    };
    const Case cases[] = {
        {"no trash yet", [](const std::string&, const std::string&) {}, ".Trash-"},
        {"own trash a link",
         [](const std::string& top, const std::string& elsewhere) {
             // The lambdas capture nothing so they convert to the plain function pointer in Case,
             // which is why each one computes the uid again.
             fs::create_symlink(elsewhere, top + "/.Trash-" + std::to_string(::getuid()));
         },
         ""},
        {"own trash a file",
         [](const std::string& top, const std::string&) {
             writeTestFile(top + "/.Trash-" + std::to_string(::getuid()), "x");
         },
         ""},
        {"shared trash",
         [](const std::string& top, const std::string&) {
             fs::create_directory(top + "/.Trash");
             ::chmod((top + "/.Trash").c_str(), 01777);
         },
         ".Trash/"},
        {"shared trash without the sticky bit",
         [](const std::string& top, const std::string&) { fs::create_directory(top + "/.Trash"); },
         ".Trash-"},
        {"shared trash a link",
         [](const std::string& top, const std::string& elsewhere) {
             ::chmod(elsewhere.c_str(), 01777);
             fs::create_symlink(elsewhere, top + "/.Trash");
         },
         ".Trash-"},
        {"user's folder in the shared trash a link",
         [](const std::string& top, const std::string& elsewhere) {
             fs::create_directory(top + "/.Trash");
             ::chmod((top + "/.Trash").c_str(), 01777);
             // A shared trash that is valid but holds a link as the user's folder is refused as
             // well, falling back to .Trash-<uid>.
             fs::create_symlink(elsewhere, top + "/.Trash/" + std::to_string(::getuid()));
         },
         ".Trash-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case keep one case's setup from affecting the next.
        TempFolder top, elsewhere;
        c.setUp(top.path(), elsewhere.path());
        const std::string trash = topFolderTrash(top.path().c_str());
        std::string expected;
        // A trash of "" matches neither string, so expected stays empty.
        if (std::strcmp(c.trash, ".Trash-") == 0) expected = top / (".Trash-" + uid);
        if (std::strcmp(c.trash, ".Trash/") == 0) expected = top / (".Trash/" + uid);
        EXPECT_EQ(expected, trash);
        if (!trash.empty()) {
            for (const char* inside : {"", "/files", "/info"}) {
                struct stat info;
                // lstat is used so that the trash and its files and info folders count only when
                // they are real folders, not links to folders.
                ASSERT_EQ(0, ::lstat((trash + inside).c_str(), &info)) << inside;
                EXPECT_TRUE(S_ISDIR(info.st_mode)) << inside;
            }
        }
        // Whatever the case, nothing may have been created in the folder that the links lead to.
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    }
}

TEST(IsRegularFile, OnlyPlainFilesCount) {
    TempFolder folder;
    writeTestFile(folder / "file.txt", "x");
    ASSERT_EQ(0, ::mkfifo((folder / "pipe").c_str(), 0600));
    fs::create_symlink(folder / "file.txt", folder / "link");
    EXPECT_TRUE(isRegularFile((folder / "file.txt").c_str()));
    // A link to a plain file counts, so isRegularFile follows links, while a pipe, a folder, a
    // missing path and a device do not.
    EXPECT_TRUE(isRegularFile((folder / "link").c_str()));
    EXPECT_FALSE(isRegularFile((folder / "pipe").c_str()));
    EXPECT_FALSE(isRegularFile(folder.path().c_str()));
    EXPECT_FALSE(isRegularFile((folder / "missing").c_str()));
    EXPECT_FALSE(isRegularFile("/dev/null"));
}

TEST(CopyFile, CopiesAndReplacesOnlyWhenComplete) {
    TempFolder folder;
    std::string source = folder / "source.bin";
    // 3 << 20 is 3,145,728 bytes, filled with i * 7 cut to a char, so a block that was dropped,
    // repeated or shifted would make the contents differ.
    std::string contents(3 << 20, '\0');
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7);
    writeTestFile(source, contents);
    std::string target = folder / "target.bin";
    writeTestFile(target, "older contents");

    EXPECT_TRUE(copyFile(source.c_str(), target.c_str()));
    EXPECT_EQ(contents, readTestFile(target));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Only source.bin and target.bin may remain, so any temporary file used while copying must be
    // gone.
    EXPECT_EQ(2u, names.size());  // no temporary file left behind

    // A source that cannot be read leaves the target as it was.
    writeTestFile(target, "older contents");
    EXPECT_FALSE(copyFile((folder / "missing").c_str(), target.c_str()));
    EXPECT_EQ("older contents", readTestFile(target));
}

TEST(CopyFile, DestinationThatCannotBeCreatedLeavesNoFile) {
    TempFolder folder;
    std::string source = folder / "source.txt";
    writeTestFile(source, "x");
    std::string target = folder / "no-folder/target.txt";
    EXPECT_FALSE(copyFile(source.c_str(), target.c_str()));
    // A failed copy must not create the missing parent folder.
    EXPECT_FALSE(exists(folder / "no-folder"));
    // One separator plus kMaxPathLength characters after the folder path puts the target past the
    // path limit.
    std::string overlong = folder.path() + "/" + std::string(kMaxPathLength, 'n');
    EXPECT_FALSE(copyFile(source.c_str(), overlong.c_str()));
}

TEST(MovePath, MovesWithoutReplacing) {
    TempFolder folder;
    std::string from = folder / "from.txt";
    writeTestFile(from, "moved");
    char to[kPathCapacity];
    // The buffer has kPathCapacity bytes because movePath rewrites it; the backslash before to.txt
    // is expected to come back as a slash.
    std::snprintf(to, sizeof to, "%s\\to.txt", folder.path().c_str());

    EXPECT_EQ(0, movePath(from.c_str(), to));
    EXPECT_EQ(folder / "to.txt", to);  // normalised in place
    EXPECT_EQ("moved", readTestFile(to));
    EXPECT_FALSE(exists(from));

    writeTestFile(from, "second");
    // A move onto an existing file fails with -1 and leaves the existing file's contents.
    EXPECT_EQ(-1, movePath(from.c_str(), to));  // an existing file is not replaced
    EXPECT_EQ("moved", readTestFile(to));
    EXPECT_EQ(-1, movePath((folder / "missing").c_str(), to));

    std::string tree = folder / "tree";
    makeTree(tree);
    char newTree[kPathCapacity];
    std::snprintf(newTree, sizeof newTree, "%s", (folder / "renamed").c_str());
    // movePath also renames a whole folder tree.
    EXPECT_EQ(0, movePath(tree.c_str(), newTree));
    EXPECT_EQ("c", readTestFile(folder / "renamed/sub/deeper/c.txt"));
}

TEST(FolderEntryPath, ListsDotEntriesFirstThenNamesInOrder) {
    TempFolder folder;
    for (const char* name : {"b.txt", "a.txt", "C.txt"}) writeTestFile(folder / name, "x");
    fs::create_directory(folder / "sub");

    std::vector<std::string> entries;
    bool found = false;
    // Entries are numbered from 1, and the loop ends at the first number that returns no entry.
    for (int n = 1;; ++n) {
        std::unique_ptr<PathName> entry = folderEntryPath(folder.path().c_str(), n, &found);
        // found stays true even for the number past the last entry, because the folder itself
        // could be read.
        EXPECT_TRUE(found);
        if (!entry) break;
        entries.push_back(entry->c_str());
    }
    // "." and ".." come first, then names in byte order, so C.txt sorts before a.txt.
    std::vector<std::string> expected = {folder / ".",     folder / "..",    folder / "C.txt",
                                         folder / "a.txt", folder / "b.txt", folder / "sub"};
    EXPECT_EQ(expected, entries);
    // Number 0 gives no entry; this call leaves out the found argument.
    EXPECT_EQ(nullptr, folderEntryPath(folder.path().c_str(), 0));

    // For a folder that cannot be read, found is set to false as well as no entry being returned.
    EXPECT_EQ(nullptr, folderEntryPath((folder / "missing").c_str(), 1, &found));
    EXPECT_FALSE(found);
}

TEST(FileSystem, CreateFolderAndPathExists) {
    TempFolder folder;
    // With a name, createFolder makes that name inside the given folder; with nullptr, the given
    // path itself is made.
    EXPECT_TRUE(createFolder(folder.path().c_str(), "made"));
    EXPECT_TRUE(pathExists((folder / "made").c_str()));
    EXPECT_FALSE(createFolder(folder.path().c_str(), "made"));  // exists already
    EXPECT_TRUE(createFolder((folder / "alone").c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(folder / "alone"));
    // A parent that is missing is not created, so this fails.
    EXPECT_FALSE(createFolder((folder / "no/such").c_str(), nullptr));
    EXPECT_FALSE(pathExists((folder / "missing").c_str()));
    writeTestFile(folder / "file", "x");
    EXPECT_TRUE(pathExists((folder / "file").c_str()));
}

TEST(DeleteWithShellAndFolder, ReportsWhetherAnythingIsLeft) {
    TempFolder folder;
    {
        DataHomeOverride dataHome(folder.path());
        std::string tree = folder / "tree";
        makeTree(tree);
        // deleteWithShellAndFolder reports 0 both when the item was moved to the trash and when it
        // was deleted for good.
        EXPECT_EQ(0, deleteWithShellAndFolder(tree.c_str(), false));
        EXPECT_FALSE(exists(tree));
        EXPECT_TRUE(exists(folder / "Trash/files/tree"));
        makeTree(tree);
        EXPECT_EQ(0, deleteWithShellAndFolder(tree.c_str(), true));
        EXPECT_FALSE(exists(tree));
    }
    {
        // No trash can take the item: it is kept, and the call says so.
        DataHomeOverride dataHome(folder / "no-such-folder");
        std::string tree = folder / "kept";
        makeTree(tree);
        // -1 means the item is still there.
        EXPECT_EQ(-1, deleteWithShellAndFolder(tree.c_str(), false));
        EXPECT_EQ("c", readTestFile(tree + "/sub/deeper/c.txt"));
    }
    // A path that is not there gives 0 here, unlike deleteWithShell, which gives false for it.
    EXPECT_EQ(0, deleteWithShellAndFolder((folder / "missing").c_str(), true));
    EXPECT_STREQ("/Library", systemLibraryFolder());
}
