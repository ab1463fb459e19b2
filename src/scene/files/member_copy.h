// Copying and merging members between scenes.
//
// The object clipboard, undo, the libraries of materials, styles and lights,
// the import of scenes and objects and the thumbnails all move members from
// one scene to another through these functions, which pick each class's copy
// operations by its class name (see member_factory.h).
//
// Copy modes are those of the SceneMember copy constructor: 0 and 4 take the
// name over (an existing member of that name is overwritten), 1 reuses an
// existing member of that name, 2, 3 and 5 add a copy under a unique name;
// above 5 nothing is copied. A "ProfileL" member and the members
// "defaultMtl" and "defaultObjXStyle" are always copied with mode 1, so a
// scene that has a member of that name keeps its own. A member whose name
// begins with '|' (a standard view, a system group) is copied with mode 0:
// the scene's own member of that name takes its settings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/grow_array.h"

class Scene;
class SceneMember;
class SceneX;

// Merge decisions: what becomes of an incoming member whose name the target
// already has. With kMergeRemember added (17, 18, 20, 24) the decision
// applies to every later clash of the same merge without asking again.
enum MergeDecision : int {
    kMergeKeep = 1,     // keep the existing member, ignore the incoming one
    kMergeReplace = 2,  // overwrite the existing member's content
    kMergeAddNew = 4,   // add the incoming member under a new unique name
    kMergeStop = 8,     // ignore the incoming member and stop the current list
    kMergeRemember = 16,
};

// Asked for each clash between members of the same class, with the existing
// and the incoming member; also asked once with two null members before a
// text block is merged (answering kMergeAddNew there keeps the target's
// character objects of a block of that name).
using MergeCallback = std::function<int(SceneMember* existing, SceneMember* incoming)>;

// Whether members of the class (or of that name) are never duplicated.
bool isNeverDuplicated(const SceneMember& member);

// The scene's member of that name (of any class) when it has one; otherwise
// a new member of source's class made from source under that name. Null for
// a class that cannot be copied. Names here are member names as kept: their
// control characters, backslashes and double quotes read as '_'.
SceneMember* findOrCopyMember(SceneX& scene, const SceneMember& source, const char* name);
SceneMember* findOrCopyMemberByName(SceneX& scene, const SceneMember& source);
// findOrCopyMember under the first free name of source's stem (its name
// without trailing digits) followed by 0, 1, 2 ...
SceneMember* findOrCopyMemberWithFreeName(SceneX& scene, const SceneMember& source);

// Gives member the wanted name when the scene has no member of it; keeps a
// numbered variant the member already carries ("Sphere.2" for "Sphere");
// otherwise gives it the wanted name made unique.
void renameMemberToFit(SceneX& scene, SceneMember& member, const char* wanted);

// Copies source into scene by mode (see above) and gives the result the
// wanted name (when given; else source's name as kept). Returns the member that stands for source
// in scene, or null when nothing could be copied: a mode above 5, a class without copies, and
// (modes 0 and 4) an existing member of another class.
SceneMember* copyMemberInto(SceneX& scene, const SceneMember& source, int mode,
                            const char* wanted = nullptr);

// The member of target that stands for ref, a member that a copied member
// refers to (a material's image map, a style's bevel profile): ref itself
// within its own scene; else target's member of ref's name (overwritten from
// ref in mode 0); else, or always in mode 2, a copy of ref made with mode.
// Null for a null ref, and in mode 5 outside ref's scene (such copies keep
// no references).
SceneMember* copyReferencedMember(SceneX& target, SceneMember* ref, int mode);

// The names that a merge gave members of its source scenes while it ran,
// put back when it ends, so that a source (a swatch library, a file's scene)
// leaves the merge as it came in.
class MergeRenames {
public:
    MergeRenames() = default;
    MergeRenames(const MergeRenames&) = delete;
    MergeRenames& operator=(const MergeRenames&) = delete;
    ~MergeRenames() { restore(); }

    // Renames member and remembers its old name.
    void rename(SceneMember& member, const char* name);
    // Gives back every old name, the last rename first.
    void restore();

private:
    struct Entry {
        SceneMember* member;
        std::string oldName;
    };
    std::vector<Entry> entries_;
};

// Merges one member into target (see the decisions above). The copy mode
// for new members is 5 with keep, else 3. Returns the decision to carry on
// with: a remembered decision, kMergeStop, or decisionSoFar.
int mergeMemberInto(SceneX& target, SceneX& source, SceneX* nameSource,
                    const MergeCallback& callback, SceneMember& member, int decisionSoFar,
                    bool keep, MergeRenames* renames = nullptr);
// Merges every member of source into target: the time base when it was
// changed, text blocks, cameras, lights, image files, image maps,
// materials, profiles, object styles, objects, then tracks (which replace
// the target's). A member of the same name in nameSource (when given) is
// taken in place of source's. A kMergeStop ends the current list (in the
// track list, the merge). Returns the last decision.
int mergeSceneInto(SceneX& target, SceneX& source, const MergeCallback& callback,
                   SceneX* nameSource, bool keep);

// Renames the members of an incoming scene whose names the target holds:
// text blocks by their display name, character objects after their block,
// and the tracks, objects, object styles and materials.
void renameClashingMembers(SceneX& incoming, SceneX& target);

// The merge callback that adds every clashing member under a new name.
int alwaysAddNew(SceneMember* existing, SceneMember* incoming);
