/*
 * Passes each text-character query on to a table of function pointers that the text code registers
 * while running, so scene-wide code can ask about characters without naming the text classes. One
 * mutex guards the table: registration overwrites it, and each query copies it out under the lock
 * and calls outside the lock. Each forwarder first checks its pointer arguments and the entry it
 * needs. When either is missing it gives false, null or an empty string, or does nothing, so every
 * query is harmless before registration.
 */
#include "scene/model/text_characters.h"

#include <mutex>

namespace {

std::mutex mutex;
TextCharacterOps registered;

// Returning a copy lets the call run without the lock held, and a registration made meanwhile
// cannot change the entry being called.
TextCharacterOps ops() {
    std::lock_guard<std::mutex> lock(mutex);
    return registered;
}

}  // namespace

void registerTextCharacterOps(const TextCharacterOps& textOps) {
    std::lock_guard<std::mutex> lock(mutex);
    registered = textOps;
}

SceneMember* textBlockOfCharacter(SceneMember* object, int* index) {
    TextCharacterOps o = ops();
    return object != nullptr && o.blockOfCharacter != nullptr ? o.blockOfCharacter(object, index)
                                                              : nullptr;
}

bool isTextCharacter(SceneMember* object) {
    TextCharacterOps o = ops();
    return object != nullptr && o.isCharacter != nullptr && o.isCharacter(object);
}

std::string textBlockDisplayName(const SceneMember* block) {
    TextCharacterOps o = ops();
    return block != nullptr && o.displayName != nullptr ? o.displayName(block) : std::string();
}

void setTextBlockDisplayName(SceneMember* block, const char* name) {
    TextCharacterOps o = ops();
    if (block != nullptr && o.setDisplayName != nullptr) o.setDisplayName(block, name);
}

bool isTextBlockLinked(const SceneMember* block) {
    TextCharacterOps o = ops();
    return block != nullptr && o.isLinked != nullptr && o.isLinked(block);
}

bool deleteTextChar(SceneMember* block, int index) {
    TextCharacterOps o = ops();
    return block != nullptr && o.deleteChar != nullptr && o.deleteChar(block, index);
}

void setTextCharIndex(SceneMember* object, int index) {
    TextCharacterOps o = ops();
    if (object != nullptr && o.setCharIndex != nullptr) o.setCharIndex(object, index);
}

bool isBlankTextCharacter(SceneMember* object) {
    TextCharacterOps o = ops();
    return object != nullptr && o.isBlank != nullptr && o.isBlank(object);
}

bool textCharacterLayout(SceneMember* object, TextCharacterLayout* out) {
    TextCharacterOps o = ops();
    return object != nullptr && o.layout != nullptr && o.layout(object, out);
}

void setTextCharacterText(SceneMember* object, const char* text) {
    TextCharacterOps o = ops();
    // Unlike the other forwarders, this one also drops a null text, so the registered setter never
    // receives one.
    if (object != nullptr && text != nullptr && o.setText != nullptr) o.setText(object, text);
}

void copyTextCharacter(SceneMember* source, SceneMember* copy) {
    TextCharacterOps o = ops();
    if (source != nullptr && copy != nullptr && o.copyCharacter != nullptr)
        o.copyCharacter(source, copy);
}
