// Extruded and bevelled objects: a face profile swept by an extrusion style.
//
// This is the part of the extruded object that the scene container, its
// file block and the member copies need: its kind, the face profile and
// style it references, and their keyword lines.
#pragma once

#include "core/grow_array.h"
#include "scene/objects/object.h"

class ObjectXStyle;
class Profile;

class ObjectX : public Object {
public:
    // For reading and for new objects: change flags 7.
    ObjectX(Scene* scene, const char* name);
    // A copy of source within a scene copy: its face and style by the same
    // names.
    ObjectX(Scene* scene, const char* name, const ObjectX& source);
    // A copy into a scene by copy mode; the face and style are found,
    // overwritten or copied there by the mode (see object_x.cpp).
    ObjectX(Scene* scene, const ObjectX& source, int mode);

    // Overwrites this object from source: mode 0 settles face and style as
    // a mode-0 copy does, any other mode reuses members of the same names.
    void assignFrom(const ObjectX& source, int mode);

    const char* className() const override { return "ObjectX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // Marks the object, its face profile and its style.
    void markForWrite() override;
    // The node lines, then "face" and "style".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The face profile, or null.
    Profile* faceProfile() const;
    // The extrusion style, or null.
    ObjectXStyle* style() const;
    void setFaceByName(const char* name);
    void setStyleByName(const char* name);
    // Whether the style revolves the profile (a lathe) or sweeps a noodle.
    bool usesLongExtrusion() const;
    bool isNoodle() const;

private:
    void settleReferences(const ObjectX& source, int mode, bool assigning);

    int faceCommand(CommandIO& io);
    int styleCommand(CommandIO& io);

    NameHandle face_;
    NameHandle style_;
};

// Empties out, then appends the style of every extruded object among members
// and among the children of the groups among them (one level down), each
// style name once.
void collectObjectStyles(const GrowArray<SceneMember*>& members, GrowArray<ObjectXStyle*>& out);

// Whether an object style can be applied to member: a 3D text object
// ("ObjectT"), or an extruded object that is neither a lathe nor a noodle.
bool acceptsObjectStyle(const SceneMember* member);
