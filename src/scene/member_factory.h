// The classes that a scene block can hold, by class name.
//
// When a scene block is read, its "begin <class>" lines create members by
// class name. Most member classes live in folders built on top of the scene
// (materials, cameras and lights, profiles, text, animation), so the scene
// cannot name them itself: each of those folders registers its classes here,
// once, before scenes are read (the application at start-up, tests in their
// set-up). The scene's own classes ("Group", "ObjectP") are known from the
// start. The class "AnimGlobals" registers the creator of every scene's time
// base.
#pragma once

#include <string>

class SceneMember;
class SceneX;

// Builds a member of the class under name in scene, registered with the
// scene (the scene then owns it), ready to read its block.
using MemberCreator = SceneMember* (*)(SceneX& scene, const char* name);

struct MemberClass {
    std::string className;
    // The temporary name the member carries until its "name" line is read
    // is this prefix followed by the next creation number.
    std::string temporaryPrefix;
    // Whether the temporary name is made unique before the member is built
    // even when it is free.
    bool alwaysUnique = false;
    MemberCreator create = nullptr;
};

// Registers (or replaces) a class. Safe on any thread.
void registerMemberClass(const MemberClass& memberClass);
// Copies the class registered under that exact name into out. False when
// there is none.
bool findMemberClass(const char* className, MemberClass* out);
// The next value of the process-wide creation counter that numbers
// temporary names (incremented before each use).
int nextCreationNumber();
