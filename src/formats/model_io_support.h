// What the binary model readers and writers share: turning a staging mesh into scene objects,
// and walking the frames of the objects to export.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Object;
class ObjectP;
class PackedObjDB;
class Scene;
class SceneMember;

// The name a new member takes for a name read from a file: cut to the scene's longest name, and,
// when a member of the scene already has it, made unique, with "." appended first when the name
// ends in a digit and dotAfterDigit is set.
std::string importedMemberName(Scene* scene, std::string name, bool dotAfterDigit);

// The settings of one imported object.
struct ImportedPart {
    const char* path = "";         // the file's path, the object's file name
    std::string name;              // the name as read (the original name); made unique here
    std::string material;          // the material of part 0, empty for none
    double smoothingAngle = 40.0;  // degrees for the normals built; negative: the file's normals
};

// Makes the polygon object of one part of a staging mesh below parent: the part's faces,
// cut into triangles, with normals by the smoothing angle, its pivot at the centre of its world
// bounds. Null, creating nothing, when the part has no face with an area.
ObjectP* importMeshPart(const PackedObjDB& mesh, int part, const ImportedPart& settings,
                        SceneMember* parent);

// Calls write once for an object, with frame -1, or, for an extruded object whose face is a
// profile sequence, once per frame of the sequences (0 .. total - 1) with that frame selected; the
// selected frame is restored afterwards.
void forEachExportFrame(Object* object, const std::function<void(int frame)>& write);
// How many times forEachExportFrame writes the object.
int exportFrameCount(Object* object);

// The place of name in a table of tag or material names, or -1.
int findTagName(const std::vector<std::string>& table, const std::string& name);
