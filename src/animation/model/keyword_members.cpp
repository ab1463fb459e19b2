#include "animation/model/keyword_members.h"

#include "core/command_io.h"
#include "scene/container/scene.h"
#include "scene/objects/object.h"
#include "scene/primitives/object_p.h"

SceneMember* objectForKeyword(Scene& scene, CommandIO& io, const char* name) {
    SceneMember* object = scene.findObject(name);
    if (object == nullptr && io.createMissing()) object = new ObjectP(&scene, name);
    return object;
}
