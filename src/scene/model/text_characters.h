// What scene-wide code needs of 3D text.
//
// Each visible character of a text block is an extruded object whose face
// is a character profile pointing back at its block. Selection, deletion,
// merging and exporting treat such objects specially, but the text classes
// live in a later folder: the text code registers these operations once
// (with its member classes), and until it has, no object is a character.
#pragma once

#include <string>

class SceneMember;

// What a character object's layout gives it: its code, advance, base line and base-line
// shift.
struct TextCharacterLayout {
    int code = 0;
    double width = 0.0;
    double baseY = 0.0;
    double baseShift = 0.0;
};

struct TextCharacterOps {
    // The text block of a character object and its character index; null
    // (index untouched) for any other member.
    SceneMember* (*blockOfCharacter)(SceneMember* object, int* index) = nullptr;
    // Whether the member is a character object at all, even of a block that
    // no longer exists.
    bool (*isCharacter)(SceneMember* object) = nullptr;
    // The name shown for a block, and setting it (which renames the block's
    // member to the name followed by " Block").
    std::string (*displayName)(const SceneMember* block) = nullptr;
    void (*setDisplayName)(SceneMember* block, const char* name) = nullptr;
    // Whether the block's characters are selected as one object.
    bool (*isLinked)(const SceneMember* block) = nullptr;
    // Deletes character index of the block; true when the block is then
    // empty.
    bool (*deleteChar)(SceneMember* block, int index) = nullptr;
    // Moves a character object (and its character record) to index.
    void (*setCharIndex)(SceneMember* object, int index) = nullptr;
    // Whether a character object stands for a blank (a space, a line break
    // or a placeholder).
    bool (*isBlank)(SceneMember* object) = nullptr;
    // The layout of a character object's character; false when the object is no character
    // or its index lies outside its block.
    bool (*layout)(SceneMember* object, TextCharacterLayout* out) = nullptr;
    // Renaming a character object through its text: the block takes the text as its name and
    // the object the member name of its character.
    void (*setText)(SceneMember* object, const char* text) = nullptr;
    // After a character object was copied into copy: gives the copy's face its character.
    void (*copyCharacter)(SceneMember* source, SceneMember* copy) = nullptr;
};

void registerTextCharacterOps(const TextCharacterOps& ops);

// The block of a character object, or null (also before the text code
// registered).
SceneMember* textBlockOfCharacter(SceneMember* object, int* index = nullptr);
bool isTextCharacter(SceneMember* object);
std::string textBlockDisplayName(const SceneMember* block);
void setTextBlockDisplayName(SceneMember* block, const char* name);
bool isTextBlockLinked(const SceneMember* block);
bool deleteTextChar(SceneMember* block, int index);
void setTextCharIndex(SceneMember* object, int index);
bool isBlankTextCharacter(SceneMember* object);
bool textCharacterLayout(SceneMember* object, TextCharacterLayout* out);
void setTextCharacterText(SceneMember* object, const char* text);
void copyTextCharacter(SceneMember* source, SceneMember* copy);
