/*
 * Builds and updates the scene objects that show a text block's characters: one extruded ObjectX
 * per character, with a text ProfileT face naming the block and a character index.
 * TextObjectBuilder's constructor records the objects that existed, indexed by the reference
 * block's character indices, and decides whether blanks get objects. build then deletes objects
 * whose characters are gone, reuses the object an unchanged character's origIndex points at,
 * creates the rest, and writes each character's profile placement back into the block.
 * placeCharacterOutline does the glyph placement shared by build and appendTextOutlines.
 */
#include "text/text_objects.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/busy_cursor.h"
#include "core/matrix4x4.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"
#include "text/fonts/font.h"
#include "text/profile_t.h"
#include "text/text_block.h"

ProfileT* characterFace(Object* object) {
    // Only extruded objects can carry a character face.
    if (object == nullptr || object->kind() != ObjectKind::Extruded) return nullptr;
    Profile* face = static_cast<ObjectX*>(object)->faceProfile();
    return face != nullptr && face->profileKind() == ProfileKind::Text
               ? static_cast<ProfileT*>(face)
               : nullptr;
}

std::vector<ObjectX*> charObjectsByIndex(SceneX& scene, const TextBlock* block, int count) {
    // One slot per character index; a negative count gives an empty vector.
    std::vector<ObjectX*> byIndex(static_cast<size_t>(std::max(count, 0)), nullptr);
    for (int i = 0; i < scene.objectCount(); ++i) {
        Object* object = scene.objectAt(i);
        ProfileT* face = characterFace(object);
        if (face == nullptr || face->textBlock() != block) continue;
        int index = face->charIndex();
        // The first object found for an index wins. Later duplicates and out-of-range indices are
        // ignored.
        if (index >= 0 && index < count && byIndex[index] == nullptr)
            byIndex[index] = static_cast<ObjectX*>(object);
    }
    return byIndex;
}

ObjectP* blockNull(SceneX& scene, const TextBlock& block) {
    // The block's null is the null primitive named like the block's display name.
    Object* object = scene.findObject(block.displayName(false).c_str());
    return object != nullptr && object->kind() == ObjectKind::Primitive &&
                   static_cast<ObjectP*>(object)->isNullPrimitive()
               ? static_cast<ObjectP*>(object)
               : nullptr;
}

namespace {

Vector3D boxCentre(const Box3D& box) {
    return Vector3D((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                    (box.minZ + box.maxZ) / 2);
}

// A fresh placement: origin at the centre of the object's own bounds, no
// move, turn or scale.
void resetPlacement(ObjectX& object) {
    Transform fresh("trs", "xyz");
    fresh.setOrigin(boxCentre(object.localBounds(DetailLevel::Preview)));
    object.transform() = fresh;
}

// Keeps the object's world placement while its origin moves to the new
// centre of its bounds, turned and scaled as given: translate' = translate
// + (o - o') - RS (o - o').
void replaceAboutPivot(ObjectX& object, const Vector3D& rotate, const Vector3D& scale) {
    Transform& t = object.transform();
    Vector3D oldOrigin = t.origin();
    Vector3D newOrigin = boxCentre(object.localBounds(DetailLevel::Preview));
    Transform turn("trs", "xyz");
    turn.setRotate(rotate);
    turn.setScale(scale);
    Vector3D d(oldOrigin.x - newOrigin.x, oldOrigin.y - newOrigin.y, oldOrigin.z - newOrigin.z);
    Vector3D turned;
    // turned is RS·d. If the origin moves from (0,0,0) to (2,0,0) with scale 2 and no turn, d is
    // (-2,0,0) and turned is (-4,0,0), so translate grows by +2 in x.
    transformPoint(turned, turn.matrix(), d);
    Vector3D move = t.translate();
    t.setRotate(rotate);
    t.setScale(scale);
    t.setOrigin(newOrigin);
    t.setTranslate(
        Vector3D(move.x + d.x - turned.x, move.y + d.y - turned.y, move.z + d.z - turned.z));
}

}  // namespace

// Records the state before the edit: the reference block is previous when given, otherwise the
// block itself. It also records the first existing object's rotate, scale and outline angle, which
// build reuses.
TextObjectBuilder::TextObjectBuilder(TextBlock& block, TextBlock* previous, bool whitespace)
    : block_(block),
      reference_(previous != nullptr ? *previous : block),
      scene_(*static_cast<SceneX*>(block.scene())),
      null_(blockNull(scene_, block)) {
    // placeCharacterOutline reads TopBaseline during build.
    block_.updateTopBaseline();
    // The objects of the block as it was, by the character index they show.
    present_ = charObjectsByIndex(scene_, &block_, reference_.charCount());
    int presentCount = static_cast<int>(
        std::count_if(present_.begin(), present_.end(), [](ObjectX* o) { return o != nullptr; }));
    int visible = reference_.countVisibleChars();
    int blanks = reference_.countBreaksAndSpaces();
    makeBlanks_ = whitespace || block_.CreateWhitespaces;
    // Objects existed for blanks, so blanks keep getting them. For example, 5 visible characters,
    // 2 blanks and 7 objects force this on.
    if (presentCount != visible && presentCount == visible + blanks) makeBlanks_ = true;
    // Exactly one object per visible character means blanks had none, whatever was asked.
    if (presentCount == visible && blanks > 0) makeBlanks_ = false;
    // The decision is stored on both blocks so the next edit starts from it.
    block_.CreateWhitespaces = makeBlanks_;
    if (previous != nullptr) previous->CreateWhitespaces = makeBlanks_;

    // Placement of the first present character before the edit, for
    // re-placing in set mode.
    for (ObjectX* object : present_) {
        if (object != nullptr) {
            firstPresent_ = object;
            break;
        }
    }
    if (firstPresent_ != nullptr) {
        firstRotate_ = firstPresent_->transform().rotate();
        firstScale_ = firstPresent_->transform().scale();
    }
    // All characters are turned by this one angle, taken from the first existing face.
    if (ProfileT* face = characterFace(firstPresent_)) angle_ = face->outline().rotAngle;
}

namespace {

// The x offset of the block's lines: the alignment of its first style, 0
// left, 1 centred, 2 right.
double alignmentOffset(const TextBlock& block) {
    // Only the style of character 0 decides the alignment of the whole block.
    const TextAttr* firstStyle = block.charStyle(0);
    const int alignment = firstStyle != nullptr ? firstStyle->Alignment : 0;
    // With maxWidth 10, a centred block shifts by 5 and a right-aligned block shifts by -5.
    return alignment == 1 ? 0.5 * block.maxWidth() : alignment == 2 ? -0.5 * block.maxWidth() : 0.0;
}

}  // namespace

// Fills outline with character index's glyph, scaled, placed at its layout position, turned by
// angle about the block origin, then moved to the block's Origin. It returns false with an empty
// outline when the character or its style is missing. A return (13) gets an empty outline but
// still a placement. A character without a glyph advance gets the sample outline instead.
bool placeCharacterOutline(const TextBlock& block, int index, double angle, InputProfile2& outline,
                           CharacterPlacement& placed) {
    outline.clear();
    placed = CharacterPlacement();
    const TextChar* c = block.charAt(index);
    const TextAttr* style = block.charStyle(index);
    if (c == nullptr || style == nullptr) return false;
    quorvane::Font* font = block.fontAt(style->Index);
    const double advance = font != nullptr ? font->glyphAdvance(c->code) : 0.0;
    // Flags printable ASCII codes from 32 to 126 that the font has no advance for.
    placed.placeholder = advance <= 0.0 && c->code >= 32 && c->code <= 126;
    double stretch = 1.0;
    if (advance > 0.0 && c->code != 13) {
        // advance > 0 implies font is not null. A missing glyph profile leaves the outline empty.
        if (InputProfile2* glyph = font->glyphProfile(c->code)) outline.assign(*glyph);
    } else if (advance <= 0.0 && c->code != 13) {
        outline = InputProfile2::sample();
        // The sample is stretched to the character's width: charWidth 6 at Size 12 gives 0.5.
        stretch = style->Size > 0.0 ? c->charWidth / style->Size : 1.0;
    }
    placed.x = alignmentOffset(block) + c->charPosX;
    // Layout y grows downward from the top baseline, so it is subtracted.
    placed.y = block.TopBaseline - c->charPosY;
    // Size 12 with WidthScale 100 gives scaleX 12.
    placed.scaleX = stretch * style->Size * style->WidthScale / 100.0;
    placed.scaleY = style->Size * style->HeightScale / 100.0;
    outline.scale(placed.scaleX, placed.scaleY);
    outline.translate(placed.x, placed.y);
    if (angle != 0.0) {
        Matrix4x4 turn;
        turn.setEulerRotation(0.0, 0.0, angle);
        outline.transform(turn, false, false);
    }
    outline.translate(block.Origin[0], block.Origin[1]);
    outline.rotAngle = angle;
    return true;
}

// Appends the placed outlines of every non-blank character to out, without turning them, and
// returns how many shapes were appended. Only the shapes added by this call are centred.
int appendTextOutlines(const TextBlock& block, GrowArray<CompositeCurve2>& out) {
    const int before = out.count;
    InputProfile2 outline;
    CharacterPlacement placed;
    for (int i = 0; i < block.charCount(); ++i) {
        const TextChar* c = block.charAt(i);
        if (c == nullptr || isBlankCode(c->code)) continue;
        if (!placeCharacterOutline(block, i, 0.0, outline, placed)) continue;
        for (const CompositeCurve2& shape : outline.shapes) out.append(shape);
    }
    // A centred block stands with the middle of its outlines on its origin,
    // as the character objects of a centred block do.
    if (block.CenterTextBlock && out.count > before) {
        Box2D box;
        for (int s = before; s < out.count; ++s)
            for (const Curve2& run : out[s].runs)
                for (int k = 0; k < run.pointCount(); ++k)
                    box.extend(run.point(k)->x, run.point(k)->y);
        // The shift is skipped when the new shapes have no points.
        if (!box.empty()) {
            const double dx = block.Origin[0] - (box.minX + box.maxX) / 2;
            const double dy = block.Origin[1] - (box.minY + box.maxY) / 2;
            for (int s = before; s < out.count; ++s) out[s].translate(dx, dy);
        }
    }
    return out.count - before;
}

// Brings the character objects in line with the block. It returns false, after deleting the block
// itself, when the block has no characters left; block_ must not be used after that. Without
// options.create, only the characters' profile placements are written.
bool TextObjectBuilder::build(const TextObjectOptions& options, BusyCursor* busy) {
    const double origin[3] = {block_.Origin[0], block_.Origin[1], block_.Origin[2]};

    // Objects whose character no longer exists (or, without objects for
    // blanks, shows a blank) go.
    std::vector<bool> keep(present_.size(), false);
    for (int i = 0; i < block_.charCount(); ++i) {
        TextChar* c = block_.charAt(i);
        // Marks the old indices that some unchanged character still refers to.
        if (!c->isNew && c->origIndex >= 0 && c->origIndex < static_cast<int>(keep.size()))
            keep[c->origIndex] = true;
    }
    for (size_t j = 0; j < present_.size(); ++j) {
        if (present_[j] == nullptr) continue;
        TextChar* old = reference_.charAt(static_cast<int>(j));
        bool blank = old != nullptr && isBlankCode(old->code);
        // An object goes when its old character is unreferenced, when everything is rebuilt, or
        // when it shows a blank and blanks get no objects.
        if (keep[j] && !options.rebuildAll && (makeBlanks_ || !blank)) continue;
        ProfileT* face = characterFace(present_[j]);
        deleteMember(present_[j]);
        // The face is deleted along with its object.
        deleteMember(face);
        present_[j] = nullptr;
    }
    if (block_.charCount() == 0) {
        deleteMember(&block_);
        return false;
    }
    if (options.select) scene_.clearSelection(true);

    // New objects take the smoothness of the latest reused object, or 20 and 50 before any.
    double smoothPreview = 20.0, smoothRender = 50.0;
    ObjectX* previousObject = nullptr;
    std::vector<ProfileT*> placedFaces;
    std::vector<TextChar*> placedChars;
    Box2D bounds;
    bool haveBounds = false;
    for (int i = 0; i < block_.charCount(); ++i) {
        if (busy != nullptr) busy->step();
        TextChar* c = block_.charAt(i);
        bool blank = isBlankCode(c->code);
        if (blank && !makeBlanks_) {
            // A blank without an object loses its link to an old index.
            if (options.create) c->origIndex = -1;
            continue;
        }
        // The outline, placed at the character's layout position.
        InputProfile2 outline;
        CharacterPlacement placed;
        if (!placeCharacterOutline(block_, i, angle_, outline, placed)) continue;
        if (placed.placeholder) placeholderUsed_ = true;
        // The stored offset is the block origin plus the layout position, before any centring.
        c->profileOffset[0] = origin[0] + placed.x;
        c->profileOffset[1] = origin[1] + placed.y;
        c->profileOffset[2] = 0.0;
        c->profileScale[0] = placed.scaleX;
        c->profileScale[1] = placed.scaleY;
        c->profileScale[2] = 1.0;
        c->charBaseY = placed.y;
        if (!options.create) continue;

        ObjectX* object = nullptr;
        ProfileT* face = nullptr;
        bool reused = false;
        // Reuse needs an unchanged character whose old index still has an object.
        if (!options.rebuildAll && !c->isNew && c->origIndex >= 0 &&
            c->origIndex < static_cast<int>(present_.size()) && present_[c->origIndex] != nullptr) {
            object = present_[c->origIndex];
            present_[c->origIndex] = nullptr;  // one object per character
            face = characterFace(object);
            // The reused face now points at the character's new index.
            face->setCharIndex(i);
            smoothPreview = object->smoothness(DetailLevel::Preview);
            smoothRender = object->smoothness(DetailLevel::Render);
            reused = true;
        } else {
            std::string name;
            block_.charMemberName(c->code, name);
            object = new ObjectX(&scene_, unusedMemberName(scene_, name).c_str());
            object->setPreviewSmoothness(smoothPreview);
            object->setRenderSmoothness(smoothRender);
            std::string styleName =
                unusedMemberName(scene_, std::string(object->name()) + "-style.1");
            // The new style copies the previous object's style, else options.styleTemplate, else
            // it is made fresh from 15u.
            ObjectXStyle* neighbour = previousObject != nullptr ? previousObject->style() : nullptr;
            ObjectXStyle* source = neighbour != nullptr ? neighbour : options.styleTemplate;
            auto* own = source != nullptr ? new ObjectXStyle(&scene_, styleName.c_str(), *source)
                                          : new ObjectXStyle(&scene_, styleName.c_str(), 15u);
            if (previousObject != nullptr) {
                object->setOption(kObjectAnimateFragments,
                                  previousObject->hasOption(kObjectAnimateFragments));
            }
            object->setStyleByName(own->name());
            // The object goes under the block's null, else under the parent of options.parent,
            // else nowhere.
            DAGNode* under = null_ != nullptr            ? null_
                             : options.parent != nullptr ? options.parent->parent()
                                                         : nullptr;
            if (under != nullptr) object->linkUnder(under);
            face = new ProfileT(&scene_, unusedMemberName(scene_, "ProfileT").c_str(), &block_, i);
            object->setFaceByName(face->name());
            // Moves the new object just after the previous one, keeping the scene order the same
            // as the text order.
            if (previousObject != nullptr) {
                int after = scene_.objectIndex(previousObject);
                std::unique_ptr<Object> taken = scene_.takeObject(object->name());
                scene_.insertObject(std::move(taken), after);
            }
        }
        // A kept character whose outline comes out the same keeps its
        // geometry: typing one letter rebuilds only that letter's object.
        if (!reused || !face->outline().equals(outline)) face->setGlyphOutline(outline);
        placedFaces.push_back(face);
        placedChars.push_back(c);
        Box2D faceBox = face->bounds(false);
        // An empty face box (min above max) is left out of the bounds.
        if (faceBox.minX <= faceBox.maxX) {
            if (haveBounds) {
                bounds.unite(faceBox);
            } else {
                bounds = faceBox;
                haveBounds = true;
            }
        }
        if (!reused) {
            resetPlacement(*object);
            if (options.select) scene_.addToSelection(object, 1, false, false);
            newObjects_.append(object);
        } else {
            reusedObjects_.append(object);
        }
        // Set mode keeps each reused object where it stands about its new pivot, with the first
        // object's turn and scale. Otherwise the placement is reset.
        if (reused && options.replace) {
            if (options.setMode) {
                replaceAboutPivot(*object, firstRotate_, firstScale_);
            } else {
                resetPlacement(*object);
            }
        }
        previousObject = object;
    }

    // Centres the created outlines on the block origin, as appendTextOutlines does, and shifts
    // each stored offset by the same amount.
    if (block_.CenterTextBlock && options.create && haveBounds) {
        double dx = origin[0] - (bounds.minX + bounds.maxX) / 2;
        double dy = origin[1] - (bounds.minY + bounds.maxY) / 2;
        for (ProfileT* face : placedFaces) {
            InputProfile2 moved = face->outline();
            moved.translate(dx, dy);
            face->setGlyphOutline(moved);
        }
        for (TextChar* c : placedChars) {
            c->profileOffset[0] += dx;
            c->profileOffset[1] += dy;
        }
        block_.LastCenterOffset[0] = dx;
        block_.LastCenterOffset[1] = dy;
        // The z entry holds the block origin's z, not a shift.
        block_.LastCenterOffset[2] = origin[2];
    }
    return true;
}
