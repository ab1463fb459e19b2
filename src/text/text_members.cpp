/*
 * Connects the text code to the scene model. It registers factories for TextBlock and ProfileT,
 * and fills a TextCharacterOps table of callbacks through which scene code handles character
 * objects. A character object is an ObjectX whose face profile is of the text kind, and
 * characterProfile is the shared test for that. Most callbacks do nothing, or return false or
 * null, when that test fails. installFontFileMeasure runs after the callbacks are registered.
 */
#include "text/text_members.h"

#include <cstring>

#include "extrusion/objectx/object_x.h"
#include "scene/model/member_factory.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"
#include "text/profile_t.h"
#include "text/system_font_list.h"
#include "text/text_block.h"

namespace {

SceneMember* createTextBlock(SceneX& scene, const char* name) {
    return new TextBlock(&scene, name);
}

SceneMember* createProfileT(SceneX& scene, const char* name) {
    return new ProfileT(&scene, name);
}

ProfileT* characterProfile(SceneMember* object) {
    // The test compares the class name string, so only members reporting "ObjectX" qualify.
    if (object == nullptr || std::strcmp(object->className(), "ObjectX") != 0) return nullptr;
    Profile* face = static_cast<ObjectX*>(object)->faceProfile();
    return face != nullptr && face->profileKind() == ProfileKind::Text
               ? static_cast<ProfileT*>(face)
               : nullptr;
}

SceneMember* blockOfCharacter(SceneMember* object, int* index) {
    ProfileT* profile = characterProfile(object);
    if (profile == nullptr) return nullptr;
    // The index is optional; with a null pointer only the block is returned.
    if (index != nullptr) *index = profile->charIndex();
    return profile->textBlock();
}

bool isCharacter(SceneMember* object) {
    return characterProfile(object) != nullptr;
}

std::string displayName(const SceneMember* block) {
    // The member is assumed to be a TextBlock.
    return static_cast<const TextBlock*>(block)->displayName(false);
}

// An editor block keeps the editor's form of the name, so that it never takes its object
// block's name.
void setDisplayName(SceneMember* member, const char* name) {
    auto* block = static_cast<TextBlock*>(member);
    // A block without an object block takes the name directly.
    if (block->objectBlock() == nullptr) {
        block->setNames(name);
        return;
    }
    block->setOfficialName(name);
    // For example, "Title" makes the editor block "Title Block" followed by kEditorSuffix.
    block->rename((std::string(name) + " Block" + TextBlock::kEditorSuffix).c_str());
}

bool isLinked(const SceneMember* block) {
    return static_cast<const TextBlock*>(block)->isLinked();
}

bool deleteChar(SceneMember* block, int index) {
    return static_cast<TextBlock*>(block)->deleteChar(index);
}

void setCharIndex(SceneMember* object, int index) {
    if (ProfileT* profile = characterProfile(object)) profile->setCharIndex(index);
}

// The character of a character object; null when its index lies outside its block (such a
// character acts as one of width 0 and is never dereferenced).
TextChar* characterOf(ProfileT* profile) {
    TextBlock* block = profile != nullptr ? profile->textBlock() : nullptr;
    return block != nullptr ? block->charAt(profile->charIndex()) : nullptr;
}

bool isBlank(SceneMember* object) {
    TextChar* c = characterOf(characterProfile(object));
    // An object with no character counts as not blank.
    return c != nullptr && c->isBreakOrSpace();
}

bool layout(SceneMember* object, TextCharacterLayout* out) {
    TextChar* c = characterOf(characterProfile(object));
    // On false, out is left untouched.
    if (c == nullptr) return false;
    out->code = c->code;
    out->width = c->charWidth;
    out->baseY = c->charBaseY;
    out->baseShift = c->charBaseShift;
    return true;
}

void setText(SceneMember* object, const char* text) {
    ProfileT* profile = characterProfile(object);
    TextBlock* block = profile != nullptr ? profile->textBlock() : nullptr;
    if (block == nullptr) return;
    // The block's name is set even when the object's character cannot be found.
    block->setOfficialName(text);
    TextChar* c = characterOf(profile);
    if (c == nullptr) return;
    std::string name;
    block->charMemberName(c->code, name);
    // On a clash, makeUniqueName changes name before the object is renamed.
    if (object->scene()->nameTable().find(name.c_str()) != nullptr)
        object->scene()->makeUniqueName(name);
    object->rename(name.c_str());
}

// In the source's own scene the copy gets a character of its own (a copy of the source's,
// appended to the block); in another scene it keeps the source's index when both faces have
// a block.
void copyCharacter(SceneMember* source, SceneMember* copy) {
    ProfileT* from = characterProfile(source);
    ProfileT* to = characterProfile(copy);
    // Copying a profile onto itself does nothing.
    if (from == nullptr || to == nullptr || from == to) return;
    TextBlock* block = from->textBlock();
    if (source->scene() == copy->scene()) {
        TextChar* c = characterOf(from);
        if (block == nullptr || c == nullptr) return;
        // The block gains a character, and the copy's index points at that appended character.
        block->addChar(new TextChar(*c));
        to->setCharIndex(block->charCount() - 1);
    } else if (block != nullptr && to->textBlock() != nullptr) {
        to->setCharIndex(from->charIndex());
    }
}

}  // namespace

bool isTextCharacterObject(SceneMember* object, TextBlock** block) {
    ProfileT* profile = characterProfile(object);
    // When block is given, it is set to null for an object that is not a character.
    if (block != nullptr) *block = profile != nullptr ? profile->textBlock() : nullptr;
    return profile != nullptr;
}

void registerTextMembers() {
    registerMemberClass(
        copyableMemberClass<TextBlock>("TextBlock", "text_block", false, createTextBlock));
    registerMemberClass(copyableMemberClass<ProfileT>("ProfileT", "profile", true, createProfileT));
    TextCharacterOps ops;
    ops.blockOfCharacter = blockOfCharacter;
    ops.isCharacter = isCharacter;
    ops.displayName = displayName;
    ops.setDisplayName = setDisplayName;
    ops.isLinked = isLinked;
    ops.deleteChar = deleteChar;
    ops.setCharIndex = setCharIndex;
    ops.isBlank = isBlank;
    ops.layout = layout;
    ops.setText = setText;
    ops.copyCharacter = copyCharacter;
    registerTextCharacterOps(ops);
    installFontFileMeasure();
}
