// What an extruded object does differently when it is a character of a 3D text: its face is a
// character profile of a text block, and its bounds, renaming, conversion and copying follow
// the laid-out character. The text code answers through the scene's text-character seam.
#include <string>

#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "scene/model/scene.h"
#include "scene/model/text_characters.h"

void ObjectX::setText(const char* text) {
    // Only a text character forwards the text to the scene's text code. Any other object ignores
    // the call.
    if (isTextCharacter(this)) setTextCharacterText(this, text);
}

// A character whose index lies outside its block counts as one of width 0.
Box3D ObjectX::previewBounds() {
    // Y and Z keep the local preview extent, while X is replaced by 0 to the laid-out character
    // width.
    Box3D box = localBounds(DetailLevel::Preview);
    if (!isTextCharacter(this)) return box;
    TextCharacterLayout layout;
    textCharacterLayout(this, &layout);
    box.minX = 0;
    box.maxX = layout.width;
    return box;
}

void ObjectX::centeredBounds(Box3D* box, Vector3D* point) {
    if (!isTextCharacter(this)) {
        Object::centeredBounds(box, point);
        return;
    }
    Box3D b = localBounds(DetailLevel::Preview);
    TextCharacterLayout layout;
    textCharacterLayout(this, &layout);
    // A zero-width character gets a fixed box one unit wide and deep and half a unit high. The
    // point is still the centre of the preview bounds.
    if (layout.width == 0) {
        box->minX = box->minZ = -0.5;
        box->maxX = box->maxZ = 0.5;
        box->minY = 0;
        box->maxY = 0.5;
        if (point != nullptr)
            *point = Vector3D((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, (b.minZ + b.maxZ) / 2);
        return;
    }
    // For example, with preview X from 2 to 6 (w = 4) and layout width 10, X runs from -2 to 8, so
    // the glyph's left half falls before the origin.
    double w = b.maxX - b.minX;
    double depth = b.maxZ - b.minZ;
    box->minX = -w / 2;
    box->maxX = layout.width - w / 2;
    // A preview box flat at Y zero spans 0 to baseShift. Otherwise, with Y from 1 to 5, baseY 1
    // and baseShift 2, the box spans 0 to 6.
    if (b.minY == 0 && b.maxY == 0) {
        box->minY = 0;
        box->maxY = layout.baseShift;
    } else {
        box->minY = b.minY - layout.baseY;
        box->maxY = b.maxY - layout.baseY + layout.baseShift;
    }
    box->minZ = -depth / 2;
    box->maxZ = depth / 2;
    // The point sits at the origin in X and Z. With the numbers above, its height is 2 + (5 - 1) /
    // 2 = 4.
    if (point != nullptr) *point = Vector3D(0, layout.baseShift + (b.maxY - b.minY) / 2, 0);
}

bool ObjectX::canConvert() const {
    auto* self = const_cast<ObjectX*>(this);
    TextCharacterLayout layout;
    // A text character whose layout code is one of these four is never convertible, whatever its
    // outline holds.
    if (isTextCharacter(self) && textCharacterLayout(self, &layout) &&
        (layout.code == 1 || layout.code == 10 || layout.code == 13 || layout.code == 32))
        return false;
    Profile* outline = outlineProfile();
    InputProfile2* shapes = outline != nullptr ? outline->inputProfile() : nullptr;
    if (shapes == nullptr || shapes->shapes.count == 0) return true;
    const CompositeCurve2& first = shapes->shapes[0];
    return !(first.runs.count > 0 && first.runs[0].pointCount() > 0);
}

void ObjectX::convertTextToProfile() {
    if (!isTextCharacter(this)) return;
    Profile* face = faceProfile();
    // The new profile is named "Converted " plus the face's name, cut to 255 characters. It is
    // made unique through the scene when the name table already holds that name.
    std::string profileName = std::string("Converted ") + (face != nullptr ? face->name() : "");
    if (profileName.size() > 255) profileName.resize(255);
    if (scene()->nameTable().find(profileName.c_str()) != nullptr)
        scene()->makeUniqueName(profileName);
    auto* converted = new ProfileI(scene(), profileName.c_str());
    if (face != nullptr)
        if (InputProfile2* outline = face->inputProfile()) converted->outline().assign(*outline);
    converted->outlineEdited();
    // The face is set from converted->name(), so it follows whatever name the new profile finally
    // took.
    setFaceByName(converted->name());
    // The object's own name is built the same way: "Converted " plus its name, cut to 255
    // characters and made unique before the rename.
    std::string objectName = std::string("Converted ") + name();
    if (objectName.size() > 255) objectName.resize(255);
    if (scene()->nameTable().find(objectName.c_str()) != nullptr)
        scene()->makeUniqueName(objectName);
    rename(objectName.c_str());
}
