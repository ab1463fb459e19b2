// The 3DS writer: every object as one triangle mesh, with the materials of its parts.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/busy_cursor.h"
#include "core/color.h"
#include "core/ui_hooks.h"
#include "formats/byte_writer.h"
#include "formats/model_io_support.h"
#include "formats/studio3ds_format.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// Shown by write3dsFile when an object exceeds k3dsMaxPerObject triangles or positions; nothing is
// saved in that case.
constexpr char kTooLarge[] =
    "\rWarning: This export contains more data per object than the file format supports. Use "
    "settings that create fewer polygons or export to a different file format.";

// A chunk being written: its id and length field now, the length once its contents are done.
class Chunk {
public:
    // Writes the id and a zero length placeholder, and remembers where the chunk starts.
    Chunk(ByteWriter& out, std::uint16_t id) : out_(out), start_(out.size()) {
        out.u16LE(id);
        out.u32LE(0);
    }
    // The destructor patches the length to cover header and contents. Nested chunks are therefore
    // closed by destroying them innermost first, which scope order and reverse destruction of
    // locals provide.
    ~Chunk() { out_.put32LE(start_ + 2, static_cast<std::uint32_t>(out_.size() - start_)); }

private:
    ByteWriter& out_;
    std::size_t start_;
};

// Strings end with a NUL, the form readString expects.
void writeString(ByteWriter& out, const std::string& text) {
    out.raw(text.data(), text.size());
    out.u8(0);
}

void writeColorBytes(ByteWriter& out, std::uint16_t id, int r, int g, int b) {
    Chunk chunk(out, id);
    // The 0x0011 byte-colour chunk nests inside the property chunk, and is destroyed and patched
    // before its parent.
    Chunk color(out, 0x0011);
    out.u8(static_cast<std::uint8_t>(r));
    out.u8(static_cast<std::uint8_t>(g));
    out.u8(static_cast<std::uint8_t>(b));
}

void writePercentage(ByteWriter& out, std::uint16_t id, double fraction) {
    Chunk chunk(out, id);
    Chunk percent(out, 0x0030);
    // The fraction is truncated to whole percent: 0.257 is written as 25.
    out.u16LE(static_cast<std::uint16_t>(static_cast<int>(fraction * 100.0)));
}

int colorByte(float v) {
    // The value is truncated then clamped to 0..255: 0.5 gives 127, and 1.2 gives 255.
    int b = static_cast<int>(v * 255.0f);
    return std::min(255, std::max(0, b));
}

// The material of a part's front stack, or null.
Material* partMaterial(Object* object, int part) {
    MaterialStack* stack = object->materialStack(part, true);
    return stack != nullptr ? stack->firstMaterial() : nullptr;
}

// The name of a copy: cut so that it and ".<copies>" fit in ten characters, then ".<frame>"
// for a copy of a sequence.
std::string copyName(const char* name, int frame, int copies) {
    std::string text = name != nullptr ? name : "";
    // For 3 copies the suffix ".3" takes 2 characters, so a name is cut to 8, "LongObjectName"
    // becoming "LongObje". With frame 0 it then becomes "LongObje.1". The frame suffix is added
    // after the cut, and a frame below 0 adds none.
    std::size_t keep = 10 - ("." + std::to_string(copies)).size();
    if (text.size() > keep) text.resize(keep);
    if (frame >= 0) text += "." + std::to_string(frame + 1);
    return text;
}

class Writer3ds {
public:
    Writer3ds(bool bake, DetailLevel level) : bake_(bake), level_(level) {}

    // Looks at parts 0 to 5 of the object. names_ spans every object passed to this writer, so
    // each material name is written at most once per file.
    void materials(Object* object) {
        for (int part = 0; part <= 5; ++part) {
            Material* material = partMaterial(object, part);
            if (material == nullptr) continue;
            std::string name = material->name();
            if (std::find(names_.begin(), names_.end(), name) != names_.end()) continue;
            // The name is recorded before the type check, so a name whose scene member is not a
            // MaterialX is not looked up again for later objects.
            names_.push_back(name);
            SceneMember* known = object->scene()->findMaterial(name.c_str());
            auto* m = dynamic_cast<MaterialX*>(known);
            if (m == nullptr) continue;
            Chunk chunk(out_, 0xAFFF);
            {
                Chunk nameChunk(out_, 0xA000);
                writeString(out_, name);
            }
            ColorRGBA base = m->getBaseColor();
            writeColorBytes(out_, 0xA020, colorByte(base.r), colorByte(base.g), colorByte(base.b));
            // The specular colour is always written as white.
            writeColorBytes(out_, 0xA030, 255, 255, 255);
            double sharpness = 0, brightness = 0;
            m->getSpecular(&sharpness, &brightness);
            writePercentage(out_, 0xA040, brightness);
            writePercentage(out_, 0xA050, m->getTransparencyAmount());
        }
    }

    // False when a copy has more triangles or vertices than the file can hold.
    bool object(Object* object, int frame, int copies) {
        PackedObjDB* mesh = object->baseGeometry(level_);
        // An object with no geometry at this detail level writes nothing but still counts as
        // fitting.
        if (mesh == nullptr || mesh->elementCount() == 0) return true;
        PackedObjDB triangles;
        quadrangulateMesh(*mesh, triangles, 3);
        triangles.setFlags(triangles.flags() | (mesh->flags() & PackedObjDB::kHasTexCoords));
        // The limits are checked before any chunk is opened, so a refused object leaves no partial
        // bytes in the output.
        if (triangles.elementCount() > k3dsMaxPerObject ||
            triangles.positionCount() > k3dsMaxPerObject)
            return false;
        Matrix4x4 world = object->worldMatrix();
        Chunk named(out_, 0x4000);
        writeString(out_, copyName(object->name(), frame, copies));
        Chunk trimesh(out_, 0x4100);
        {
            Chunk vertices(out_, 0x4110);
            out_.u16LE(static_cast<std::uint16_t>(triangles.positionCount()));
            for (int i = 0; i < triangles.positionCount(); ++i) {
                Vector3D p = triangles.getPosition(i);
                // With bake set, points are written in world space; otherwise they are written in
                // the object's own space.
                if (bake_) transformPoint(p, world, p);
                out_.f32LE(static_cast<float>(p.x));
                // This is the inverse of the reader's fileToScene: scene (x, y, z) is written as
                // (x, -z, y).
                out_.f32LE(static_cast<float>(-p.z));
                out_.f32LE(static_cast<float>(p.y));
            }
        }
        if (triangles.texCoordCount() > 0) {
            Chunk uvs(out_, 0x4140);
            out_.u16LE(static_cast<std::uint16_t>(triangles.texCoordCount()));
            for (int i = 0; i < triangles.texCoordCount(); ++i) {
                Vector3D t = triangles.getTexCoord(i);
                out_.f32LE(static_cast<float>(t.x));
                out_.f32LE(static_cast<float>(t.y));
            }
        }
        {
            Chunk faces(out_, 0x4120);
            const int count = triangles.elementCount();
            out_.u16LE(static_cast<std::uint16_t>(count));
            std::vector<int> parts(static_cast<std::size_t>(count));
            for (int e = 0; e < count; ++e) {
                const PackedElement& element = triangles.elements()[e];
                const int* corners = triangles.elementIndices(e);
                bool triangle = element.cornerCount == 3;
                for (int c = 0; c < 3; ++c)
                    out_.u16LE(static_cast<std::uint16_t>(triangle ? corners[c] : 0));
                // Every face's flags word is written as 0xFFFF.
                out_.u16LE(0xFFFF);
                parts[static_cast<std::size_t>(e)] = element.part;
            }
            // A face-material group is written for each part that has faces and a front material,
            // listing the numbers of those faces in order.
            for (int part = 0; part <= 5; ++part) {
                int used = static_cast<int>(std::count(parts.begin(), parts.end(), part));
                Material* material = used > 0 ? partMaterial(object, part) : nullptr;
                if (material == nullptr) continue;
                Chunk group(out_, 0x4130);
                writeString(out_, material->name());
                out_.u16LE(static_cast<std::uint16_t>(used));
                for (int e = 0; e < count; ++e)
                    if (parts[static_cast<std::size_t>(e)] == part)
                        out_.u16LE(static_cast<std::uint16_t>(e));
            }
            // Every face is put in smoothing group 1 (bit 0).
            Chunk smoothing(out_, 0x4150);
            for (int e = 0; e < count; ++e) out_.u32LE(1);
        }
        // The axes chunk opens while trimesh and named are still open, so it lands inside the
        // mesh. At return the three close in the order axes, trimesh, named.
        Chunk axes(out_, 0x4160);
        // A 3×3 identity rotation followed by a zero origin.
        const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        for (float v : identity) out_.f32LE(v);
        return true;
    }

    ByteWriter& out() { return out_; }

private:
    bool bake_;
    DetailLevel level_;
    ByteWriter out_;
    std::vector<std::string> names_;
};

}  // namespace

// objects is taken by value and its storage is freed before the file is saved.
int write3dsFile(const char* path, GrowArray<Object*> objects, bool bake, DetailLevel level) {
    BusyCursor cursor;
    Writer3ds writer(bake, level);
    bool fits = true;
    {
        Chunk main(writer.out(), 0x4D4D);
        Chunk editor(writer.out(), 0x3D3D);
        // All materials are written ahead of any mesh, inside the editor chunk.
        for (Object* object : objects)
            if (object != nullptr) writer.materials(object);
        for (Object* object : objects) {
            // Once one copy does not fit, later objects and frames write nothing.
            if (object == nullptr || !fits) continue;
            int copies = exportFrameCount(object);
            forEachExportFrame(object, [&](int frame) {
                // cursor.step still runs for frames that are skipped after a refusal.
                if (fits) fits = writer.object(object, frame, copies);
                cursor.step();
            });
        }
    }
    objects.freeStorage();
    // The main and editor chunks have already closed and patched their lengths here, because their
    // scope ended above.
    if (!fits) {
        restoreArrowCursor();
        showAlert(kTooLarge);
        return kModelExportRefused;
    }
    // Returns 0 when the bytes were saved and -1 when saving failed.
    bool saved = saveBytesReplacing(path, writer.out().bytes());
    restoreArrowCursor();
    return saved ? 0 : -1;
}
