// Files and folders on disk: existence, creation, moving, copying, listing and deletion.
//
// Paths are the program's paths ('/' separators, at most kMaxPathLength characters); a longer
// path is refused, never shortened. Deletion never follows symbolic links: a link inside a
// deleted folder is removed itself and what it points to is left alone.
#pragma once

#include <memory>
#include <string>

#include "core/path_name.h"

// The file or folder exists.
bool pathExists(const char* path);
// The path names a regular file (after links): not a folder, a device or a pipe, whose
// opening could block or never end.
bool isRegularFile(const char* path);
// Creates the folder path + "/" + name, or path itself when name is null. True when it was
// created; false when it exists already or cannot be made.
bool createFolder(const char* path, const char* name);
// Renames or moves a file or folder. The destination text (kPathCapacity bytes) is normalised
// to '/' separators in place. An existing destination is not replaced. 0, or -1.
int movePath(const char* from, char* to);
// Deletes a file or folder tree without asking. Unless permanent is set the item goes to a
// trash by the freedesktop rules: the trash in the user's data folder for items of its file
// system, the top-folder trash of the item's mount (.Trash/<uid> or .Trash-<uid>) for others.
// Where no trash can take it the item is kept and false returned. True when the item is gone.
bool deleteWithShell(const char* path, bool permanent);
// The trash folder that the top folder of a mount holds for this user (.Trash/<uid> in a
// shared .Trash, else .Trash-<uid>), made ready with files and info inside; "" when it holds
// none that may be used. A trash folder must be a real folder of this user, never a link:
// nothing is made in one that is not.
std::string topFolderTrash(const char* topFolder);
// Deletes the item as deleteWithShell does, then removes an empty folder still left at the
// path. 0 when nothing is left at the path; -1 otherwise (an item no trash could take is kept).
int deleteWithShellAndFolder(const char* path, bool permanent);
// The system-wide library folder of the hosts that keep one: "/Library".
const char* systemLibraryFolder();
// Deletes a file, a link or a folder with everything in it. 0 when nothing is left of it
// (including when it did not exist), -1 when something could not be deleted.
int deletePath(const char* path);
// Deletes everything inside folder but keeps the folder. A folder that cannot be listed is
// left alone. 0, or -1 when something could not be deleted.
int deleteFolderContents(const char* folder);
// The path of the n-th entry (n from 1) of the folder's listing: "." and ".." first, then the
// other names in byte order. Null when the folder cannot be listed or has fewer entries;
// found (when given) tells whether the folder could be listed. Entries whose path would be
// longer than kMaxPathLength are not listed.
std::unique_ptr<PathName> folderEntryPath(const char* folder, int n, bool* found = nullptr);
// Copies the file from to to. The copy is written to a temporary file beside to and renamed
// over it only once every byte is written, so a failed copy leaves no partial file and keeps
// an earlier file at to. False when from cannot be opened or the copy cannot be made.
bool copyFile(const char* from, const char* to);
