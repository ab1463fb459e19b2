/*
 * A table holding one reader and one writer function for each model format, built on first use and
 * kept in one static for the whole program. The built-in table fills the QVO, OBJ, FACT, LWO,
 * ThreeDS, C4D and DXF entries; any other index keeps an empty function. Lookups return copies of
 * the stored functions. The setters replace single entries, and a reset rebuilds the whole table,
 * dropping anything installed since. The object-file reader finds the objects a load creates by
 * comparing the scene before and after it.
 */
#include "document/model_format_table.h"

#include <unordered_set>

#include "core/afile_io.h"
#include "formats/c4d_format.h"
#include "formats/dxf_format.h"
#include "formats/fact_format.h"
#include "formats/lwo_format.h"
#include "formats/obj_format.h"
#include "formats/studio3ds_format.h"
#include "scene/files/scene_files.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"

namespace {

struct FormatTable {
    ModelReader readers[kModelFormatCount];
    ModelWriter writers[kModelFormatCount];
};

// The options are ignored: an object file is written from the objects as they are, each one passed
// on as a SceneMember.
int writeObjectFileOf(const char* path, GrowArray<Object*>& objects, const ModelWriteOptions&) {
    GrowArray<SceneMember*> members;
    for (Object* object : objects) members.append(object);
    return exportObjectsToFile(path, members);
}

FormatTable builtInTable() {
    FormatTable table;
    // Readers that take no smoothing angle are wrapped in lambdas that drop it; LWO and 3DS take
    // it directly.
    table.readers[static_cast<int>(ModelFormat::QVO)] =
        [](const char* path, SceneMember* parent, GrowArray<Object*>& created, const float*) {
            return readObjectFileInto(path, parent, created);
        };
    table.writers[static_cast<int>(ModelFormat::QVO)] = writeObjectFileOf;
    table.readers[static_cast<int>(ModelFormat::OBJ)] =
        [](const char* path, SceneMember* parent, GrowArray<Object*>& created, const float*) {
            return readObjFile(path, parent, created);
        };
    table.writers[static_cast<int>(ModelFormat::OBJ)] =
        [](const char* path, GrowArray<Object*>& objects, const ModelWriteOptions& options) {
            // In every writer, highQuality selects the Render detail level, or Preview when it is
            // false; OBJ and DXF take bake as 1 or 0.
            return writeObjFile(path, objects,
                                options.highQuality ? DetailLevel::Render : DetailLevel::Preview,
                                options.bake ? 1 : 0, options.lineEnd);
        };
    table.readers[static_cast<int>(ModelFormat::FACT)] =
        [](const char* path, SceneMember* parent, GrowArray<Object*>& created, const float*) {
            return readFactFile(path, parent, created);
        };
    table.writers[static_cast<int>(ModelFormat::FACT)] =
        [](const char* path, GrowArray<Object*>& objects, const ModelWriteOptions& options) {
            return writeFactFile(path, objects,
                                 options.highQuality ? DetailLevel::Render : DetailLevel::Preview);
        };
    table.readers[static_cast<int>(ModelFormat::LWO)] = readLwoFile;
    table.writers[static_cast<int>(ModelFormat::LWO)] =
        [](const char* path, GrowArray<Object*>& objects, const ModelWriteOptions& options) {
            return writeLwoFile(path, objects, options.angle, options.bake,
                                options.highQuality ? DetailLevel::Render : DetailLevel::Preview);
        };
    table.readers[static_cast<int>(ModelFormat::ThreeDS)] = read3dsFile;
    table.writers[static_cast<int>(ModelFormat::ThreeDS)] =
        [](const char* path, GrowArray<Object*>& objects, const ModelWriteOptions& options) {
            return write3dsFile(path, objects, options.bake,
                                options.highQuality ? DetailLevel::Render : DetailLevel::Preview);
        };
    table.readers[static_cast<int>(ModelFormat::C4D)] =
        [](const char* path, SceneMember* parent, GrowArray<Object*>& created, const float*) {
            return readC4DFile(path, parent, created);
        };
    table.writers[static_cast<int>(ModelFormat::C4D)] =
        [](const char* path, GrowArray<Object*>& objects, const ModelWriteOptions& options) {
            return writeC4DFile(path, objects, options.angle,
                                options.highQuality ? DetailLevel::Render : DetailLevel::Preview);
        };
    table.readers[static_cast<int>(ModelFormat::DXF)] =
        [](const char* path, SceneMember* parent, GrowArray<Object*>& created, const float*) {
            return readDxfFile(path, parent, created);
        };
    table.writers[static_cast<int>(ModelFormat::DXF)] =
        [](const char* path, GrowArray<Object*>& objects, const ModelWriteOptions& options) {
            return writeDxfFile(path, objects, options.bake ? 1 : 0,
                                options.highQuality ? DetailLevel::Render : DetailLevel::Preview,
                                options.lineEnd);
        };
    return table;
}

FormatTable& table() {
    // Built on the first call to any accessor; setters before that first change a freshly built
    // table.
    static FormatTable formats = builtInTable();
    return formats;
}

bool validKind(ModelFormat kind) {
    int k = static_cast<int>(kind);
    // Guards both lookups and setters, so a kind cast from an out-of-range integer gives an empty
    // function or is ignored.
    return k >= 0 && k < kModelFormatCount;
}

}  // namespace

ModelReader modelReader(ModelFormat kind) {
    return validKind(kind) ? table().readers[static_cast<int>(kind)] : ModelReader();
}

ModelWriter modelWriter(ModelFormat kind) {
    return validKind(kind) ? table().writers[static_cast<int>(kind)] : ModelWriter();
}

void setModelReader(ModelFormat kind, ModelReader reader) {
    if (validKind(kind)) table().readers[static_cast<int>(kind)] = std::move(reader);
}

void setModelWriter(ModelFormat kind, ModelWriter writer) {
    if (validKind(kind)) table().writers[static_cast<int>(kind)] = std::move(writer);
}

void resetModelFormatTable() {
    // Assigning a new table replaces every entry, including ones that were installed by a setter.
    table() = builtInTable();
}

int readObjectFileInto(const char* path, SceneMember* parent, GrowArray<Object*>& created) {
    // Parent must be a DAG node, since its scene is where the file is loaded and its node is where
    // new top-level objects are hung.
    DAGNode* parentNode = asDAGNode(parent);
    if (parentNode == nullptr) return -1;
    auto* scene = static_cast<SceneX*>(parentNode->scene());
    std::unordered_set<const Object*> before;
    // The pointers present before the load let the loop below tell new objects from old ones.
    for (int i = 0; i < scene->objectCount(); ++i) before.insert(scene->objectAt(i));

    AFileIO io(nullptr);
    if (io.openInput(path) != 0) return -1;
    if (loadSceneData(io, scene) == nullptr) return -1;

    for (int i = 0; i < scene->objectCount(); ++i) {
        Object* object = scene->objectAt(i);
        if (object == nullptr || before.count(object) != 0) continue;
        DAGNode* up = object->parent();
        // Only objects loaded directly under the root are moved; loading under the root itself
        // leaves them where they are.
        if (up != nullptr && up->isRoot() && !parentNode->isRoot()) object->linkUnder(parentNode);
        created.append(object);
    }
    return 0;
}
