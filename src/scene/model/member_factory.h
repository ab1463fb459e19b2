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

// How members of a class are copied between scenes (the scene services pick
// them by the source's class name; what a copy takes along is the class's
// own business). Each is handed a source of the class it is registered for.
//
// A new member named name in scene, made from source.
using NamedMemberCopier = SceneMember* (*)(SceneX& scene, const char* name,
                                           const SceneMember& source);
// A copy of source in scene, its name taken by copy mode (see SceneMember).
using MemberCopier = SceneMember* (*)(SceneX& scene, const SceneMember& source, int mode);
// Overwrites target, a member of the same class, from source: the
// assignment of copy mode 0, or its variant for mode 4.
using MemberAssigner = void (*)(SceneMember& target, const SceneMember& source, int mode);

struct MemberClass {
    std::string className;
    // The temporary name the member carries until its "name" line is read
    // is this prefix followed by the next creation number.
    std::string temporaryPrefix;
    // Whether the temporary name is made unique before the member is built
    // even when it is free.
    bool alwaysUnique = false;
    MemberCreator create = nullptr;
    // Null where the class cannot be copied that way.
    NamedMemberCopier copyNamed = nullptr;
    MemberCopier copy = nullptr;
    MemberAssigner assign = nullptr;
};

// The copy operations of a class T that has the constructors (scene, name,
// source) and (scene, source, mode) and `void assignFrom(const T&, int mode)`.
template <class T>
SceneMember* copyNamedMember(SceneX& scene, const char* name, const SceneMember& source);
template <class T>
SceneMember* copyMember(SceneX& scene, const SceneMember& source, int mode);
template <class T>
void assignMember(SceneMember& target, const SceneMember& source, int mode);

// Registers (or replaces) a class. Safe on any thread.
void registerMemberClass(const MemberClass& memberClass);
// Copies the class registered under that exact name into out. False when
// there is none.
bool findMemberClass(const char* className, MemberClass* out);
// The next value of the process-wide creation counter that numbers
// temporary names (incremented before each use).
int nextCreationNumber();

// The cluster classes, by cluster kind (ObjectC): the simulation code
// registers the flag object (kind 1) under its class name. A scene block
// names a cluster class "ObjectC" followed by a suffix; only a registered
// class name creates anything.
struct ClusterClass {
    int kind = 0;
    std::string className;
    MemberCreator create = nullptr;         // for reading
    NamedMemberCopier copyNamed = nullptr;  // from a source cluster
    MemberCopier copy = nullptr;            // a copy into a scene by copy mode
    MemberAssigner assign = nullptr;        // the settings of another cluster
};

void registerClusterClass(const ClusterClass& clusterClass);
bool findClusterKind(int kind, ClusterClass* out);
bool findClusterClassName(const char* className, ClusterClass* out);

// The cluster kind of a cluster member (its ClusterType), 0 for any other
// member.
int clusterTypeOf(const SceneMember& member);

// The cluster factory: null for a kind (or class name) that nobody
// registered.
SceneMember* createCluster(int kind, SceneX& scene, const char* name, const SceneMember& source);
SceneMember* copyClusterInto(int kind, SceneX& scene, const SceneMember& source, int mode);
SceneMember* createClusterForReading(int kind, SceneX& scene, const char* name);
SceneMember* createClusterByClassName(const char* className, SceneX& scene, const char* name);
// Copies the settings of other into cluster (both of that kind); false when
// the kind is unknown.
bool copyClusterSettings(int kind, SceneMember& cluster, const SceneMember& other);

// A class registration with the three copy operations of T.
template <class T>
MemberClass copyableMemberClass(const char* className, const char* temporaryPrefix,
                                bool alwaysUnique, MemberCreator create) {
    MemberClass c{className, temporaryPrefix, alwaysUnique, create};
    c.copyNamed = copyNamedMember<T>;
    c.copy = copyMember<T>;
    c.assign = assignMember<T>;
    return c;
}

template <class T>
SceneMember* copyNamedMember(SceneX& scene, const char* name, const SceneMember& source) {
    return new T(&scene, name, static_cast<const T&>(source));
}

template <class T>
SceneMember* copyMember(SceneX& scene, const SceneMember& source, int mode) {
    return new T(&scene, static_cast<const T&>(source), mode);
}

template <class T>
void assignMember(SceneMember& target, const SceneMember& source, int mode) {
    static_cast<T&>(target).assignFrom(static_cast<const T&>(source), mode);
}
