// Where the program keeps its files on the user's machine.
//
// The maker's folder "Quorvane" in the user's data folder holds the
// preferences and workspace files; the maker's folder in the user's
// documents folder holds the swatch, map, environment, edge and gradient
// libraries, each in a folder named with the major version ("Quorvane
// Swatches 5"); "Support Files - Do not edit" next to the program holds the
// factory copies that are installed into those folders.
//
// On Linux the data folder is $XDG_DATA_HOME (else ~/.local/share) and the
// documents folder the XDG documents folder (else ~/Documents). Every result
// is a program path ('/' separators, at most 259 characters); a result that
// would be longer is empty and the function reports false.
#pragma once

#include <string>
#include <vector>

#include "core/grow_string.h"
#include "core/path_name.h"

constexpr int kMajorVersion = 5;
constexpr int kMinorVersion = 0;
extern const char kMakerFolderName[];    // "Quorvane"
extern const char kProductName[];        // "Solidarium"
extern const char kSupportFolderName[];  // "Support Files - Do not edit"

// The user's data and documents folders, without a trailing '/'.
bool userDataFolder(PathName& out);
bool userDocumentsFolder(PathName& out);

// The maker's folder in the data folder (created when missing), then "/" + sub
// when sub is given.
bool makerAppDataFolder(PathName& out, const char* sub);
// The program's folder, then "/" + sub and "/" + name, each when given. The
// folder is found once and remembered.
bool moduleFolder(PathName& out, const char* name, const char* sub);
// The support folder next to the program, then "/" + name when given.
bool supportFilesFolder(PathName& out, const char* name);
// The versioned library folder inside the maker's documents folder, then
// "/" + sub when given; with create, the maker folder and the library
// folder are made when missing.
bool userLibraryFolder(PathName& out, const char* folder, const char* sub, bool create);

// "Quorvane <product> 5 <suffix>", the name of a product's file.
GrowString makeProductName(const char* product, const char* suffix);
// name, then a blank and the major version when withVersion is set;
// "Libraries" never takes a version.
void versionedName(const char* name, GrowString& out, bool withVersion);
// The address of the online documentation of a topic, for this version;
// blanks become '_'.
void onlineDocsUrl(const char* topic, GrowString& out);

// Whether a file can be created in the library folder.
bool isUserLibraryWritable(const char* folder);
// Copies a factory library folder into the user's library folder: from
// defaults to the support folder's `name`, to to userLibraryFolder(folder,
// name, create). An existing destination is left unchanged unless replace is
// set: a copy made beside it then takes its place, once complete; without
// the factory folder, or when the copy cannot be made, it stays as it was
// and the answer is false. Names starting with '.' are skipped. True when
// the destination exists afterwards.
bool installLibraryFolder(const char* folder, const char* name, const char* from, const char* to,
                          bool replace);
// Installs the user's library folders and the product's workspace and
// preferences files from the support folder; each replace flag forces a
// fresh copy over what the user has. A folder is replaced only by a complete
// copy of its factory folder: where that is missing or cannot be copied,
// the user's folder stays as it was. The names of the items that were to be
// replaced and were not.
std::vector<std::string> installUserFiles(const char* product, bool replaceLibraries,
                                          bool replaceWorkspaces, bool replaceGradients,
                                          bool replacePrefs);

// Removes the user's library folder of that name: to the trash, and what the
// trash did not take is deleted. True when it is gone.
bool removeUserLibraryFolder(const char* folder);
// Creates the user's library folder of that name (with the maker's folder
// above it). True when it exists afterwards.
bool createUserLibraryFolder(const char* folder);
// Copies the support folder's file `name` into the application-data folder
// (folder null) or into the user's library folder `folder`. True when
// copied.
bool installSupportFile(const char* name, const char* folder);
// Copies the folder tree from into to (made when missing), names starting
// with '.' left out, stopping at the first copy that fails. True when
// everything was copied.
bool copyFolderTree(const char* from, const char* to);

// The system's folder of installed programs: the first of "C:/Program Files (x86)" and
// "C:/Program Files" that exists. False, with out empty, on a host that has neither.
bool programFilesFolder(PathName& out);
// The program's own folder, and its "install files" folder (remembered with the module
// folder).
bool programFolder(PathName& out);
bool installFilesFolder(PathName& out);
// The plug-in folders of two outside hosts the program can serve as a plug-in: an image
// editor's, named by its newest installed version in the system registry, and a compositor's,
// under the program-files folder. False, with out empty, where the host is not installed (a
// host without a registry never has the first).
bool imageEditorPluginFolder(PathName& out);
bool compositorPluginFolder(PathName& out);

// Forgets the remembered program folder (tests).
void resetModuleFolder();
// Names the program's folder. Under a loader (Wine runs the program inside
// its own executable) the running file is not the program's, so the
// application tells the core where it lives at start-up.
void setModuleFolder(const char* folder);
