// The objects of a text block's characters.
//
// Each character of a text block is shown by one extruded object whose face
// is a ProfileT holding the character's glyph outline, placed at the
// character's layout position, with a style of its own; all of them hang
// below the null that stands for the block. Objects are kept when their
// character survives an edit, so that names, styles and tracks stay.
//
// TextObjectBuilder makes, keeps and deletes those objects for one edit.
// What the document adds around it (the track the characters join, the
// alerts, the busy cursor) stays with the object manager.
#pragma once

#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"

class BusyCursor;
class CompositeCurve2;
class InputProfile2;
class Object;
class ObjectP;
class ObjectX;
class ObjectXStyle;
class ProfileT;
class SceneMember;
class SceneX;
class TextBlock;

// The text face of a character object, or null for any other object.
ProfileT* characterFace(Object* object);
// Every character object of the block by its character index (the first
// object met for an index), over count indices.
std::vector<ObjectX*> charObjectsByIndex(SceneX& scene, const TextBlock* block, int count);
// The null that stands for the block: the null primitive named after the
// block's display name, or null.
ObjectP* blockNull(SceneX& scene, const TextBlock& block);

// Where a character's glyph outline went in the block's layout.
struct CharacterPlacement {
    // The layout position relative to the block's origin, and the scale of
    // the glyph (its font units to scene units).
    double x = 0.0, y = 0.0;
    double scaleX = 0.0, scaleY = 0.0;
    // The font lacks the character: the outline is the placeholder.
    bool placeholder = false;
};

// The outline of character index of the laid-out block with its fonts
// loaded, placed in the scene: the glyph (or a placeholder for a printable
// code the font lacks; nothing for a return) scaled, moved to its layout
// position, turned about z by angle and moved by the block's origin. False
// for an index or style outside the block.
bool placeCharacterOutline(const TextBlock& block, int index, double angle, InputProfile2& outline,
                           CharacterPlacement& placed);
// Appends the shapes of the placed outlines of the block's characters,
// blanks left out, to out: the text as outlines; a centred block's
// outlines are moved so that the middle of their bounds is its origin. The
// number appended.
int appendTextOutlines(const TextBlock& block, GrowArray<CompositeCurve2>& out);

struct TextObjectOptions {
    // The style the first new character's own style copies (later ones copy
    // their neighbour's); null for a default style.
    ObjectXStyle* styleTemplate = nullptr;
    // Where new objects hang when the block has no null: below this
    // object's parent.
    Object* parent = nullptr;
    // Make every object anew, keeping none.
    bool rebuildAll = false;
    // Select the new objects (the selection is cleared first).
    bool select = false;
    // Make and place objects; without it only the layout values of the
    // characters are set.
    bool create = true;
    // Place kept objects again: about their new centre with the first
    // object's turn and scale in set mode, from scratch otherwise.
    bool replace = false;
    bool setMode = false;
};

class TextObjectBuilder {
public:
    // block as laid out now; previous is the block before the edit (null
    // for a new block), whose whitespace setting is kept in step. With whitespace, blanks get
    // objects too (as they do when the block's objects already include them).
    TextObjectBuilder(TextBlock& block, TextBlock* previous, bool whitespace);

    // The first character object before the edit, or null.
    ObjectX* firstPresent() const { return firstPresent_; }

    // Deletes the objects whose character went, then makes or updates one
    // object per character (busy, when given, steps once a character).
    // False, deleting the block, when it has no characters left.
    bool build(const TextObjectOptions& options, BusyCursor* busy);

    // After build: the objects made, and those kept.
    const GrowArray<SceneMember*>& newObjects() const { return newObjects_; }
    const GrowArray<SceneMember*>& reusedObjects() const { return reusedObjects_; }
    // After build: a character missing in its font got a placeholder.
    bool placeholderUsed() const { return placeholderUsed_; }

private:
    TextBlock& block_;
    const TextBlock& reference_;
    SceneX& scene_;
    ObjectP* null_;
    std::vector<ObjectX*> present_;
    bool makeBlanks_ = false;
    ObjectX* firstPresent_ = nullptr;
    Vector3D firstRotate_;
    Vector3D firstScale_{1, 1, 1};
    double angle_ = 0.0;
    GrowArray<SceneMember*> newObjects_;
    GrowArray<SceneMember*> reusedObjects_;
    bool placeholderUsed_ = false;
};
