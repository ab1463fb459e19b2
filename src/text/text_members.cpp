#include "text/text_members.h"

#include <cstring>

#include "extrusion/objectx/object_x.h"
#include "scene/container/scene_x.h"
#include "scene/members/member_factory.h"
#include "scene/objects/text_characters.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

SceneMember* createTextBlock(SceneX& scene, const char* name) {
    return new TextBlock(&scene, name);
}

SceneMember* createProfileT(SceneX& scene, const char* name) {
    return new ProfileT(&scene, name);
}

ProfileT* characterProfile(SceneMember* object) {
    if (object == nullptr || std::strcmp(object->className(), "ObjectX") != 0) return nullptr;
    Profile* face = static_cast<ObjectX*>(object)->faceProfile();
    return face != nullptr && face->profileKind() == ProfileKind::Text
               ? static_cast<ProfileT*>(face)
               : nullptr;
}

SceneMember* blockOfCharacter(SceneMember* object, int* index) {
    ProfileT* profile = characterProfile(object);
    if (profile == nullptr) return nullptr;
    if (index != nullptr) *index = profile->charIndex();
    return profile->textBlock();
}

bool isCharacter(SceneMember* object) {
    return characterProfile(object) != nullptr;
}

std::string displayName(const SceneMember* block) {
    return static_cast<const TextBlock*>(block)->displayName(false);
}

void setDisplayName(SceneMember* block, const char* name) {
    static_cast<TextBlock*>(block)->setDisplayName(name);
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

bool isBlank(SceneMember* object) {
    ProfileT* profile = characterProfile(object);
    TextBlock* block = profile != nullptr ? profile->textBlock() : nullptr;
    TextChar* c = block != nullptr ? block->charAt(profile->charIndex()) : nullptr;
    return c != nullptr && c->isBreakOrSpace();
}

}  // namespace

bool isTextCharacterObject(SceneMember* object, TextBlock** block) {
    ProfileT* profile = characterProfile(object);
    if (profile != nullptr && block != nullptr) *block = profile->textBlock();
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
    registerTextCharacterOps(ops);
}
