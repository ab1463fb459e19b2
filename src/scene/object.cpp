/*
 * Constructs an object as a DAG node of member type Object under the given name.
 */
#include "scene/object.h"

Object::Object(Scene* scene, const char* name) : DAGNode(scene, MemberType::Object, name) {}
