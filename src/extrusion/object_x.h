// Extruded and bevelled objects: a face profile swept by an extrusion style.
//
// This is the part of the extruded object that the scene container and its
// file block need: its kind, the face profile and style it references, and
// their keyword lines.
#pragma once

#include "core/grow_array.h"
#include "scene/object.h"

class ObjectXStyle;
class Profile;

class ObjectX : public Object {
public:
    // For reading and for new objects: change flags 7.
    ObjectX(Scene* scene, const char* name);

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

private:
    int faceCommand(CommandIO& io);
    int styleCommand(CommandIO& io);

    NameHandle face_;
    NameHandle style_;
};

// Empties out, then appends the style of every extruded object among members
// and among the children of the groups among them (one level down), each
// style name once.
void collectObjectStyles(const GrowArray<SceneMember*>& members, GrowArray<ObjectXStyle*>& out);
