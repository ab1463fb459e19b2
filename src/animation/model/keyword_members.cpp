/*
 * Returns the scene's object of that name, building a placeholder ObjectP only when the stream's
 * createMissing flag is set; otherwise it returns null.
 */
#include "animation/model/keyword_members.h"

#include "core/command_io.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

SceneMember* objectForKeyword(Scene& scene, CommandIO& io, const char* name) {
    SceneMember* object = scene.findObject(name);
    if (object == nullptr && io.createMissing()) object = new ObjectP(&scene, name);
    return object;
}
