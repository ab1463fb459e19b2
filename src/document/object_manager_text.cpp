// The object manager's side of 3D text: one extruded object per character
// of a text block, its face a ProfileT with the character's glyph, all hung
// below the null that stands for the block. Objects are kept when their
// character survives an edit, so names, styles and tracks stay.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/track_manager.h"
#include "core/busy_cursor.h"
#include "core/matrix4x4.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "scene/container/scene_utilities.h"
#include "scene/container/scene_x.h"
#include "scene/objects/text_characters.h"
#include "scene/primitives/object_p.h"
#include "text/fonts/font.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

constexpr double kLinkTolerance = 0.001;

ProfileT* characterFace(Object* object) {
    if (object == nullptr || object->kind() != ObjectKind::Extruded) return nullptr;
    Profile* face = static_cast<ObjectX*>(object)->faceProfile();
    return face != nullptr && face->profileKind() == ProfileKind::Text
               ? static_cast<ProfileT*>(face)
               : nullptr;
}

// Every character object of the block, by its character index (the first
// object met for an index), over count indices.
std::vector<ObjectX*> charObjectsByIndex(SceneX& scene, const TextBlock* block, int count) {
    std::vector<ObjectX*> byIndex(static_cast<size_t>(std::max(count, 0)), nullptr);
    for (int i = 0; i < scene.objectCount(); ++i) {
        Object* object = scene.objectAt(i);
        ProfileT* face = characterFace(object);
        if (face == nullptr || face->textBlock() != block) continue;
        int index = face->charIndex();
        if (index >= 0 && index < count && byIndex[index] == nullptr)
            byIndex[index] = static_cast<ObjectX*>(object);
    }
    return byIndex;
}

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
    transformPoint(turned, turn.matrix(), d);
    Vector3D move = t.translate();
    t.setRotate(rotate);
    t.setScale(scale);
    t.setOrigin(newOrigin);
    t.setTranslate(
        Vector3D(move.x + d.x - turned.x, move.y + d.y - turned.y, move.z + d.z - turned.z));
}

bool nearlyEqual(const Vector3D& a, const Vector3D& b) {
    return std::fabs(a.x - b.x) <= kLinkTolerance && std::fabs(a.y - b.y) <= kLinkTolerance &&
           std::fabs(a.z - b.z) <= kLinkTolerance;
}

std::string uniqueName(SceneX& scene, const std::string& name) {
    if (!memberNameExists(scene, name.c_str(), false)) return name;
    return makeUniqueMemberName(scene, name.c_str(), nullptr);
}

// The null that stands for the block: the object named after its display
// name.
ObjectP* blockNull(SceneX& scene, const TextBlock& block) {
    Object* object = scene.findObject(block.displayName(false).c_str());
    return object != nullptr && object->kind() == ObjectKind::Primitive &&
                   static_cast<ObjectP*>(object)->isNullPrimitive()
               ? static_cast<ObjectP*>(object)
               : nullptr;
}

}  // namespace

int VividObjectManager::buildTextObjects(TextBlock* block, TextBlock* previous,
                                         ObjectXStyle* styleTemplate, bool updateTracks,
                                         bool whitespace, int row, Object* parent,
                                         bool rowOnlyInSetMode, bool rebuildAll, bool select,
                                         bool create, bool replace) {
    if (block == nullptr) return -1;
    auto* scene = static_cast<SceneX*>(block->scene());
    BusyCursor busy;
    const double origin[3] = {block->Origin[0], block->Origin[1], block->Origin[2]};
    ObjectP* null = blockNull(*scene, *block);

    block->updateTopBaseline();
    double topBase = block->TopBaseline;
    // The alignment of the block's first style: 0 left, 1 centred, 2 right.
    TextAttr* firstStyle = block->charStyle(0);
    int alignment = firstStyle != nullptr ? firstStyle->Alignment : 0;
    double alignOffset = alignment == 1   ? 0.5 * block->maxWidth()
                         : alignment == 2 ? -0.5 * block->maxWidth()
                                          : 0.0;

    // The objects of the block as it was, by the character index they show.
    const TextBlock* reference = previous != nullptr ? previous : block;
    std::vector<ObjectX*> present = charObjectsByIndex(*scene, block, reference->charCount());
    int presentCount = static_cast<int>(
        std::count_if(present.begin(), present.end(), [](ObjectX* o) { return o != nullptr; }));
    int visible = reference->countVisibleChars();
    int blanks = reference->countBreaksAndSpaces();
    bool makeBlanks = whitespace || block->CreateWhitespaces;
    if (presentCount != visible && presentCount == visible + blanks) makeBlanks = true;
    if (presentCount == visible && blanks > 0) makeBlanks = false;
    block->CreateWhitespaces = makeBlanks;
    if (previous != nullptr) previous->CreateWhitespaces = makeBlanks;

    // Placement of the first present character before the edit, for
    // re-placing in set mode.
    ObjectX* firstPresent = nullptr;
    for (ObjectX* object : present) {
        if (object != nullptr) {
            firstPresent = object;
            break;
        }
    }
    Vector3D firstRotate =
        firstPresent != nullptr ? firstPresent->transform().rotate() : Vector3D();
    Vector3D firstScale =
        firstPresent != nullptr ? firstPresent->transform().scale() : Vector3D(1, 1, 1);
    double angle = 0.0;
    if (ProfileT* face = characterFace(firstPresent)) angle = face->outline().rotAngle;

    // The track of the characters (taken before any object goes): the given
    // one, else the selection's (in set mode, or unless asked to take it in
    // set mode only), else the one that holds the block's first character.
    bool setMode = inSetMode();
    int trackIndex = row;
    if (trackIndex < 0 && tracks_ != nullptr && (setMode || !rowOnlyInSetMode)) {
        trackIndex =
            tracks_->trackIndexOfRow(tracks_->findRowForSelection(nullptr, nullptr, false, false));
    }
    if (trackIndex < 0 && tracks_ != nullptr && firstPresent != nullptr)
        trackIndex = tracks_->findTrackIndexOfObject(firstPresent);

    // Objects whose character no longer exists (or, without objects for
    // blanks, shows a blank) go.
    std::vector<bool> keep(present.size(), false);
    for (int i = 0; i < block->charCount(); ++i) {
        TextChar* c = block->charAt(i);
        if (!c->isNew && c->origIndex >= 0 && c->origIndex < static_cast<int>(keep.size()))
            keep[c->origIndex] = true;
    }
    for (size_t j = 0; j < present.size(); ++j) {
        if (present[j] == nullptr) continue;
        TextChar* old = reference->charAt(static_cast<int>(j));
        bool blank = old != nullptr && isBlankCode(old->code);
        if (keep[j] && !rebuildAll && (makeBlanks || !blank)) continue;
        ProfileT* face = characterFace(present[j]);
        deleteMember(present[j]);
        deleteMember(face);
        present[j] = nullptr;
    }
    if (block->charCount() == 0) {
        deleteMember(block);
        restoreArrowCursor();
        return -1;
    }
    GrowArray<SceneMember*> newObjects;
    GrowArray<SceneMember*> reusedObjects;
    if (select) scene->clearSelection(true);

    bool placeholderNote = false;
    double smoothPreview = 20.0, smoothRender = 50.0;
    ObjectX* previousObject = nullptr;
    std::vector<ProfileT*> placedFaces;
    std::vector<TextChar*> placedChars;
    Box2D bounds;
    bool haveBounds = false;
    for (int i = 0; i < block->charCount(); ++i) {
        busy.step();
        TextChar* c = block->charAt(i);
        bool blank = isBlankCode(c->code);
        if (blank && !makeBlanks) {
            if (create) c->origIndex = -1;
            continue;
        }
        TextAttr* style = block->charStyle(i);
        if (style == nullptr) continue;
        quorvane::Font* font = block->fontAt(style->Index);
        double advance = font != nullptr ? font->glyphAdvance(c->code) : 0.0;
        if (advance <= 0.0 && c->code >= 32 && c->code <= 126) placeholderNote = true;

        // The outline, placed at the character's layout position.
        InputProfile2 outline;
        double stretch = 1.0;
        if (advance > 0.0 && c->code != 13) {
            if (InputProfile2* glyph = font->glyphProfile(c->code)) outline.assign(*glyph);
        } else if (advance <= 0.0 && c->code != 13) {
            outline = InputProfile2::sample();
            stretch = style->Size > 0.0 ? c->charWidth / style->Size : 1.0;
        }
        double x = alignOffset + c->charPosX;
        double y = topBase - c->charPosY;
        double sx = stretch * style->Size * style->WidthScale / 100.0;
        double sy = style->Size * style->HeightScale / 100.0;
        outline.scale(sx, sy);
        outline.translate(x, y);
        if (angle != 0.0) {
            Matrix4x4 turn;
            turn.setEulerRotation(0.0, 0.0, angle);
            outline.transform(turn, false, false);
        }
        outline.translate(origin[0], origin[1]);
        outline.rotAngle = angle;
        c->profileOffset[0] = origin[0] + x;
        c->profileOffset[1] = origin[1] + y;
        c->profileOffset[2] = 0.0;
        c->profileScale[0] = sx;
        c->profileScale[1] = sy;
        c->profileScale[2] = 1.0;
        c->charBaseY = y;
        if (!create) continue;

        ObjectX* object = nullptr;
        ProfileT* face = nullptr;
        bool reused = false;
        if (!rebuildAll && !c->isNew && c->origIndex >= 0 &&
            c->origIndex < static_cast<int>(present.size()) && present[c->origIndex] != nullptr) {
            object = present[c->origIndex];
            present[c->origIndex] = nullptr;  // one object per character
            face = characterFace(object);
            face->setCharIndex(i);
            smoothPreview = object->smoothness(DetailLevel::Preview);
            smoothRender = object->smoothness(DetailLevel::Render);
            reused = true;
        } else {
            std::string name;
            block->charMemberName(c->code, name);
            object = new ObjectX(scene, uniqueName(*scene, name).c_str());
            object->setPreviewSmoothness(smoothPreview);
            object->setRenderSmoothness(smoothRender);
            std::string styleName = uniqueName(*scene, std::string(object->name()) + "-style.1");
            ObjectXStyle* neighbour = previousObject != nullptr ? previousObject->style() : nullptr;
            ObjectXStyle* source = neighbour != nullptr ? neighbour : styleTemplate;
            auto* own = source != nullptr ? new ObjectXStyle(scene, styleName.c_str(), *source)
                                          : new ObjectXStyle(scene, styleName.c_str(), 15u);
            if (previousObject != nullptr) {
                object->setOption(kObjectAnimateFragments,
                                  previousObject->hasOption(kObjectAnimateFragments));
            }
            object->setStyleByName(own->name());
            DAGNode* under = null != nullptr     ? null
                             : parent != nullptr ? parent->parent()
                                                 : nullptr;
            if (under != nullptr) object->linkUnder(under);
            face = new ProfileT(scene, uniqueName(*scene, "ProfileT").c_str(), block, i);
            object->setFaceByName(face->name());
            if (previousObject != nullptr) {
                int after = scene->objectIndex(previousObject);
                std::unique_ptr<Object> taken = scene->takeObject(object->name());
                scene->insertObject(std::move(taken), after);
            }
        }
        // A kept character whose outline comes out the same keeps its
        // geometry: typing one letter rebuilds only that letter's object.
        if (!reused || !face->outline().equals(outline)) face->setGlyphOutline(outline);
        placedFaces.push_back(face);
        placedChars.push_back(c);
        Box2D faceBox = face->bounds(false);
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
            if (select) scene->addToSelection(object, 1, false, false);
            newObjects.append(object);
        } else {
            reusedObjects.append(object);
        }
        if (reused && replace) {
            if (setMode) {
                replaceAboutPivot(*object, firstRotate, firstScale);
            } else {
                resetPlacement(*object);
            }
        }
        previousObject = object;
    }

    if (block->CenterTextBlock && create && haveBounds) {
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
        block->LastCenterOffset[0] = dx;
        block->LastCenterOffset[1] = dy;
        block->LastCenterOffset[2] = origin[2];
    }
    if (tracks_ != nullptr && (updateTracks || replace)) {
        if (newObjects.count > 0 && trackIndex >= 0) {
            tracks_->addObjectsToTrack(trackIndex, newObjects, nullptr, true, true);
        } else if (newObjects.count > 0) {
            tracks_->createTrack("Object Track.1", newObjects, AnimTrackType::Object, true, false,
                                 true, 0, true, -1);
        }
        if (reusedObjects.count > 0)
            tracks_->storeCurrentPositions(false, true, false, &reusedObjects, -1, false);
    }
    if (placeholderNote) {
        showAlert(
            "\rOne or more objects cannot be created because their characters are missing in "
            "the font file.  Placeholder objects will be substituted.");
    }
    // The new objects' geometry and bounds are built before the track
    // manager reads them: it moves each character's element position to
    // the centre of its bounds and updates the row of the block's null.
    for (SceneMember* made : newObjects) static_cast<Object*>(made)->bounds(DetailLevel::Preview2D);
    if (tracks_ != nullptr) tracks_->recenterTextBlockInTracks(*block);
    restoreArrowCursor();
    return 0;
}

int VividObjectManager::rebuildTextObjects(TextBlock* block, bool updateTracks, bool create) {
    if (block == nullptr) return -1;
    auto* scene = static_cast<SceneX*>(block->scene());
    // The copy lives in a scratch scene: its own editor copy must not take
    // (and so steal) the name of the block's editor block.
    SceneX scratch("TextScratch");
    TextBlock before(&scratch, *block, 2);
    ui().layoutTextBlock(*block);
    GrowArray<ObjectX*> objects;
    collectAllCharObjects(block, objects);
    bool whitespace = objects.count == block->charCount() && block->countBreaksAndSpaces() > 0;
    ui().reloadTextBlockFonts(*block);
    auto* styleTemplate = dynamic_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    // The track of the current object.
    int row = -1;
    if (tracks_ != nullptr && currentObject() != nullptr)
        row = tracks_->findTrackIndexOfObject(currentObject());
    int result = buildTextObjects(block, &before, styleTemplate, updateTracks, whitespace, row,
                                  nullptr, false, false, false, create, false);
    return result;
}

void VividObjectManager::rebuildAllTextObjects() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    std::vector<TextBlock*> blocks;
    for (int i = 0; i < scene->textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(i));
        if (block->hasEditorBlock()) blocks.push_back(block);
    }
    for (TextBlock* block : blocks) {
        block->renumberChars();
        rebuildTextObjects(block, false, true);
    }
}

void VividObjectManager::collectTextBlockObjects(TextBlock* block, const TextBlock* reference,
                                                 GrowArray<ObjectX*>& out) {
    if (block == nullptr || reference == nullptr) return;
    for (ObjectX* object :
         charObjectsByIndex(*static_cast<SceneX*>(block->scene()), block, reference->charCount())) {
        if (object != nullptr) out.append(object);
    }
}

void VividObjectManager::collectCharObjectsByBlockName(GrowArray<ObjectX*>& out,
                                                       const SceneMember* member) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || member == nullptr) return;
    std::string name = member->name();
    for (int i = 0; i < scene->objectCount(); ++i) {
        ProfileT* face = characterFace(scene->objectAt(i));
        TextBlock* block = face != nullptr ? face->textBlock() : nullptr;
        if (block != nullptr && name == block->name())
            out.append(static_cast<ObjectX*>(scene->objectAt(i)));
    }
}

void VividObjectManager::collectAllCharObjects(TextBlock* block, GrowArray<ObjectX*>& out) {
    if (block == nullptr) return;
    Scene* scene = block->scene();
    for (int i = 0; i < scene->objectCount(); ++i) {
        ProfileT* face = characterFace(scene->objectAt(i));
        if (face != nullptr && face->textBlock() == block && face->charIndex() >= 0)
            out.append(static_cast<ObjectX*>(scene->objectAt(i)));
    }
}

bool VividObjectManager::selectWholeTextBlocks() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return false;
    std::vector<TextBlock*> blocks;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        ProfileT* face = characterFace(asObject(scene->selectedAt(i)));
        TextBlock* block = face != nullptr ? face->textBlock() : nullptr;
        if (block != nullptr && std::find(blocks.begin(), blocks.end(), block) == blocks.end())
            blocks.push_back(block);
    }
    bool added = false;
    for (TextBlock* block : blocks) {
        GrowArray<ObjectX*> objects;
        collectAllCharObjects(block, objects);
        for (ObjectX* object : objects) {
            if (scene->isSelected(object)) continue;
            scene->addToSelection(object, 1, true, false);
            added = true;
        }
    }
    return added;
}

Object* VividObjectManager::currentTextBlock() {
    Object* current = currentObject();
    if (current == nullptr || !isNullPrimitiveObjectOfTypeOne(current)) return current;
    TextBlock* block = findTextBlockByLabel(*current->scene(), current->name());
    if (block == nullptr) return current;
    GrowArray<ObjectX*> objects;
    collectTextBlockObjects(block, block, objects);
    return objects.count > 0 ? objects[0] : current;
}

void VividObjectManager::redrawEditorTextBlocks() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    for (int i = 0; i < scene->textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(i));
        if (block->hasEditorBlock()) ui().layoutTextBlock(*block);
    }
}

void VividObjectManager::relinkTextBlocks() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    bool someNotLinkable = false;
    for (int b = scene->textBlockCount() - 1; b >= 0; --b) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(b));
        if (block == nullptr || !block->hasEditorBlock()) continue;
        GrowArray<ObjectX*> chars;
        collectCharObjectsByBlockName(chars, block);
        if (chars.count == 0) {
            deleteMember(block);
            continue;
        }
        // Up from the first character: a text null on the way, and the
        // top-most node below the root.
        bool nullAbove = false;
        DAGNode* top = scene->root();
        for (DAGNode* up = chars[0]->parent(); up != nullptr && !up->isRoot(); up = up->parent()) {
            nullAbove = nullAbove || isNullPrimitiveObjectOfTypeOne(up);
            top = up;
        }
        ObjectP* null = blockNull(*scene, *block);
        if (null == nullptr || !nullAbove) {
            std::string name = block->displayName(false);
            if (name.empty()) {
                name = block->name();
                block->setOfficialName(name.c_str());
                block->rename(uniqueName(*scene, name + " Block").c_str());
                name = uniqueName(*scene, name);
            }
            if (null != nullptr) {
                null->rename(name.c_str());
            } else {
                null = createObjectP(scene, uniqueName(*scene, name).c_str(), nullptr);
                null->setNullType(1);
            }
            null->setOpenHierarchy(false);
            null->transform().setOrigin(
                Vector3D(block->Origin[0], block->Origin[1], block->Origin[2]));
            DAGNode* anchor = top->isRoot() ? static_cast<DAGNode*>(chars[0]) : top;
            if (auto* anchorObject = asObject(anchor)) {
                int at = scene->objectIndex(anchorObject);
                if (at > 0) {
                    std::unique_ptr<Object> taken = scene->takeObject(null->name());
                    scene->insertObject(std::move(taken), at - 1);
                }
            }
            null->linkUnder(top);
        }
        bool madeNull = !nullAbove;
        if (block->linkState() == TextBlock::kLinkUndecided) {
            const Transform& first = chars[0]->transform();
            bool same = true;
            for (ObjectX* c : chars) {
                same = same && nearlyEqual(c->transform().rotate(), first.rotate()) &&
                       nearlyEqual(c->transform().scale(), first.scale());
            }
            for (ObjectX* c : chars) c->setParentByName(null->name());
            block->setLinkState(same ? TextBlock::kLinked : TextBlock::kNotLinked);
            if (same) {
                Transform placed("trs", "xyz");
                placed.decompose(chars[0]->worldMatrix(), null->transform().origin(), "trs", "xyz");
                placed.setOrigin(null->transform().origin());
                null->transform() = placed;
                for (ObjectX* c : chars) {
                    Transform reset("trs", "xyz");
                    reset.setOrigin(c->transform().origin());
                    c->transform() = reset;
                }
            } else {
                someNotLinkable = true;
            }
        }
        if (madeNull) hangNullOnTracks(null, chars);
    }
    if (someNotLinkable) {
        showAlert(
            "Some Quorvane Text Blocks could not be linked.\r\rEditing these text blocks may "
            "change their positions.");
    }
}

void VividObjectManager::hangNullOnTracks(ObjectP* null, GrowArray<ObjectX*>& chars) {
    if (tracks_ == nullptr || chars.count == 0) return;
    for (int t = 0; t < tracks_->trackCount(); ++t) {
        AnimTrack* track = tracks_->getTrack(t);
        if (track == nullptr || !track->containsObject(chars[0], nullptr, -1)) continue;
        DAGNode* node = asDAGNode(track->trackNode());
        if (node != nullptr) null->setParentByName(node->name());
        GrowArray<SceneMember*> one;
        one.append(null);
        tracks_->addObjectsToTrack(t, one, nullptr, true, true);
        // What lies between the track's node and a character goes below
        // the null, and so do characters hung on the node itself.
        GrowArray<SceneMember*> moved;
        for (ObjectX* c : chars) {
            DAGNode* up = c->parent();
            DAGNode* below = c;
            for (int depth = 0; up != nullptr && !up->isRoot() && up != node && up != null &&
                                depth < kMaxHierarchyDepth;
                 ++depth) {
                below = up;
                up = up->parent();
            }
            if (up == node && below != null) {
                below->setParentByName(null->name());
                if (std::find(moved.begin(), moved.end(), below) == moved.end())
                    moved.append(below);
            }
        }
        GrowArray<SceneMember*> members;
        for (ObjectX* c : chars) members.append(c);
        for (SceneMember* m : moved)
            if (std::find(members.begin(), members.end(), m) == members.end()) members.append(m);
        tracks_->addObjectsToTrack(t, members, null, true, true);
        tracks_->storeCurrentPositions(false, true, false, &members, -1, false);
    }
}

void VividObjectManager::purgeOrphans() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    // Objects go when no track holds them. Without a track manager no
    // track holds anything, so nothing counts as an orphan.
    if (tracks_ != nullptr) {
        for (int i = scene->objectCount() - 1; i >= 0; --i) {
            Object* object = scene->objectAt(i);
            if (object != nullptr && tracks_->findTrackOfObject(object, nullptr) == nullptr)
                deleteMember(object);
        }
    }
    for (int b = scene->textBlockCount() - 1; b >= 0; --b) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(b));
        if (block == nullptr || !block->hasEditorBlock()) continue;
        GrowArray<ObjectX*> objects;
        collectTextBlockObjects(block, block, objects);
        if (objects.count == 0) deleteMember(block);
    }
}

void VividObjectManager::deleteSelectedWithText() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    std::vector<Object*> members = selectedObjects();
    std::vector<TextBlock*> touched;
    for (Object* object : members) {
        ProfileT* face = characterFace(object);
        if (face == nullptr) continue;
        TextBlock* block = face->textBlock();
        if (block == nullptr) {
            face->setCharIndex(-1);
            continue;
        }
        int index = face->charIndex();
        if (index < 0) continue;
        if (index >= block->charCount()) {
            std::string text = "\rINTERNAL TEXT ERROR: '" + std::string(block->name()) +
                               " tried to access char index " + std::to_string(index) +
                               " when text is only " + std::to_string(block->charCount()) +
                               " chars long.";
            showAlert(text.c_str());
            continue;
        }
        GrowArray<ObjectX*> others;
        collectAllCharObjects(block, others);
        if (block->deleteChar(index)) {
            touched.erase(std::remove(touched.begin(), touched.end(), block), touched.end());
            for (ObjectX* other : others) {
                if (ProfileT* f = characterFace(other)) f->setTextBlock(nullptr);
            }
            deleteMember(block);
            continue;
        }
        for (ObjectX* other : others) {
            ProfileT* f = characterFace(other);
            if (f == face || f->charIndex() <= index) continue;
            f->setCharIndex(f->charIndex() - 1);
        }
        for (int i = 0; i < block->charCount(); ++i) {
            TextChar* c = block->charAt(i);
            if (c->origIndex > index) --c->origIndex;
        }
        face->setCharIndex(-1);
        if (std::find(touched.begin(), touched.end(), block) == touched.end())
            touched.push_back(block);
    }
    if (tracks_ != nullptr) {
        GrowArray<SceneMember*> leaving;
        for (Object* object : members) leaving.append(object);
        tracks_->detachObjectsFromTracks(leaving);
    }
    purgeOrphans();
    if (tracks_ != nullptr) {
        tracks_->refreshTracks(nullptr);
        tracks_->setCurrentFrame(-1, true, 0, true);
    }
    scene->deleteSelection(false);
    for (TextBlock* block : touched) {
        if (!block->CreateWhitespaces && block->isBlank()) {
            deleteMember(block);
        } else {
            rebuildTextObjects(block, true, true);
        }
    }
    if (tracks_ != nullptr) {
        tracks_->refreshTracks(nullptr);
        tracks_->setCurrentFrame(-1, true, 0, true);
        tracks_->removeEmptyTracks(false);
    }
}
