// The geometric scene object, from which primitives (ObjectP), extruded
// objects (ObjectX) and clusters derive. Every object has member type Object
// and is created, listed and deleted through its scene.
//
// This is the part of the object that the scene container needs: its kind
// and change flags, and the keyword block of its node.
#pragma once

#include "scene/dag_node.h"

// The concrete class of an object, known without a string compare.
enum class ObjectKind : int { Plain = 0, Primitive = 1, Extruded = 2, Cluster = 3 };

class Object : public DAGNode {
public:
    // A new object under name, for reading or from nothing.
    Object(Scene* scene, const char* name);

    MemberType memberType() const override { return MemberType::Object; }

    ObjectKind kind() const { return kind_; }
    unsigned changeFlags() const { return changeFlags_; }
    // Sets the given change-flag bits.
    virtual void addChangeFlags(unsigned bits) { changeFlags_ |= bits; }
    void clearChangeFlags(unsigned bits) { changeFlags_ &= ~bits; }

protected:
    void setKind(ObjectKind kind) { kind_ = kind; }

private:
    ObjectKind kind_ = ObjectKind::Plain;
    unsigned changeFlags_ = 0;
};
