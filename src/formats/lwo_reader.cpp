// The LWO reader: one polygon object per layer and surface tag.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/color.h"
#include "formats/byte_writer.h"
#include "formats/lwo_format.h"
#include "formats/model_io_support.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

// The busy cursor advances once per this many top-level chunks, FORM headers included.
constexpr int kChunksPerCursorStep = 200;
// Converts SMAN smoothing angles, which are stored in radians, to the degrees kept in
// Layer::smoothingAngle.
constexpr double kDegreesPerRadian = 57.2957763671875;

// Compares exactly four bytes, since chunk tags are not zero-terminated.
bool tagIs(const char* tag, const char* name) {
    return std::memcmp(tag, name, 4) == 0;
}

}  // namespace

std::size_t readLwoString(ByteReader& in, std::string& out) {
    out.clear();
    std::size_t start = in.position();
    while (!in.atEnd()) {
        char c = static_cast<char>(in.u8());
        if (c == '\0') break;
        out += c;
    }
    // A pad byte is consumed only when the count read so far is odd: "ab" plus its zero is 3
    // bytes, so one more byte is read and 4 is returned.
    if ((in.position() - start) % 2 == 1 && !in.atEnd()) in.u8();
    return in.position() - start;
}

void writeLwoString(ByteWriter& out, const std::string& text) {
    out.raw(text.data(), text.size());
    out.u8(0);
    // The text plus its zero byte is padded to an even length: "ab" writes 4 bytes and an empty
    // string writes 2.
    if ((text.size() + 1) % 2 == 1) out.u8(0);
}

std::uint32_t readLwoIndex(ByteReader& in) {
    // Peeks at the first byte without consuming it. FF 01 02 03 reads as 0x010203; any other
    // leading byte gives a two-byte index.
    if (in.remaining() >= 1 && in.data()[in.position()] == 0xFF) return in.u32() & 0xFFFFFF;
    return in.u16();
}

void writeLwoIndex(ByteWriter& out, std::uint32_t index) {
    // 0xFEFF is the largest two-byte index, because a leading FF byte would read back as the
    // four-byte form.
    if (index < 0xFF00) {
        out.u16(static_cast<std::uint16_t>(index));
    } else {
        // Only the low 24 bits of the index are kept.
        out.u32(0xFF000000u | (index & 0xFFFFFF));
    }
}

LwoReader::LwoReader(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                     double defaultAngle)
    : path_(path != nullptr ? path : ""),
      parent_(parent),
      created_(created),
      defaultAngle_(defaultAngle) {}

LwoReader::Layer& LwoReader::newLayer() {
    layers_.emplace_back();
    return layers_.back();
}

// The layer chunks go to: the last one, or a new one for data before any layer.
LwoReader::Layer& LwoReader::layer() {
    // The returned reference stays valid only until the next newLayer call, which may reallocate
    // layers_.
    return layers_.empty() ? newLayer() : layers_.back();
}

// Reads top-level chunks while a full 8-byte header remains, then builds the objects from every
// layer gathered.
int LwoReader::readChunks(ByteReader& file) {
    int chunks = 0;
    while (file.remaining() >= 8) {
        if (++chunks % kChunksPerCursorStep == 0) cursor_.step();
        char tag[4];
        std::memcpy(tag, file.bytes(4), 4);
        std::uint32_t length = file.u32();
        if (tagIs(tag, "FORM")) {
            if (file.remaining() < 4) break;
            const std::uint8_t* type = file.bytes(4);
            // The length included the type tag just read, so 4 is taken off before the form is
            // skipped.
            length = length >= 4 ? length - 4 : 0;
            if (std::memcmp(type, "LWO2", 4) == 0 || std::memcmp(type, "LWOB", 4) == 0) {
                lwo2_ = std::memcmp(type, "LWO2", 4) == 0;
                continue;  // the form's chunks follow at the top level
            }
            file.skip(std::min<std::size_t>(length, file.remaining()));
            continue;
        }
        // Clamping to the bytes left and handing the handler a bounded sub-reader keeps an
        // overstated length from reading past the data. Empty chunks are not handled.
        std::size_t bounded = std::min<std::size_t>(length, file.remaining());
        ByteReader chunk = file.sub(file.position(), bounded);
        file.skip(bounded);
        if (bounded > 0) handleChunk(tag, chunk);
    }
    buildObjects();
    return static_cast<int>(layers_.size());
}

void LwoReader::handleChunk(const char* tag, ByteReader& chunk) {
    // SRFS and TAGS both append to one table, and positions in that table are the part numbers
    // that polygons use.
    if (tagIs(tag, "TAGS") || tagIs(tag, "SRFS")) {
        readTags(chunk);
    } else if (tagIs(tag, "LAYR")) {
        readLayer(chunk);
    } else if (tagIs(tag, "PNTS")) {
        readPoints(chunk);
    } else if (tagIs(tag, "BBOX")) {
        readBoundingBox(chunk);
    } else if (tagIs(tag, "POLS")) {
        readPolygons(chunk);
    } else if (tagIs(tag, "PTAG")) {
        readPolygonTags(chunk);
    } else if (tagIs(tag, "VMAP")) {
        readVertexMap(chunk);
    } else if (tagIs(tag, "SURF")) {
        readSurface(chunk);
    }
}

void LwoReader::readTags(ByteReader& chunk) {
    std::string name;
    while (!chunk.atEnd()) {
        readLwoString(chunk, name);
        tags_.push_back(name);
    }
}

void LwoReader::readLayer(ByteReader& chunk) {
    // The layer number and flags are read only to move past them.
    chunk.u16();  // number
    chunk.u16();  // flags
    float x = chunk.f32(), y = chunk.f32(), z = chunk.f32();
    std::string name;
    readLwoString(chunk, name);
    Layer& made = newLayer();
    made.pivot = Vector3D(x, y, -z);
    made.hasPivot = true;
    // Every LAYR starts a new layer, and the PNTS, POLS, PTAG and VMAP chunks that follow go to
    // it.
    made.name = importedMemberName(parent_->scene(), name, true);
}

void LwoReader::readPoints(ByteReader& chunk) {
    // LWOB files have no LAYR chunks, so each of their PNTS chunks starts its own layer. LWO2
    // points join the current layer.
    Layer& target = lwo2_ ? layer() : newLayer();
    // Each point is three floats (12 bytes); a trailing partial point is ignored.
    std::size_t n = chunk.remaining() / 12;
    target.points.reserve(target.points.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        float x = chunk.f32(), y = chunk.f32(), z = chunk.f32();
        target.points.emplace_back(x, y, -z);
    }
}

void LwoReader::readBoundingBox(ByteReader&) {
    // The box is worked out again from the points.
}

void LwoReader::readPolygons(ByteReader& chunk) {
    Layer& target = layer();
    // The type word is skipped, so polygons of every type are read as faces.
    if (lwo2_) chunk.u32();  // the polygon type
    // Corner indices are checked against the points read so far.
    const std::size_t points = target.points.size();
    // Detail polygons of an LWOB polygon with a negative surface are skipped: how many are left.
    long long details = 0;
    while (chunk.remaining() >= 2) {
        std::uint16_t word = chunk.u16();
        // In LWO2 only the low 10 bits count corners, and the upper bits are ignored; LWOB uses
        // the whole word.
        int count = lwo2_ ? (word & 0x3FF) : word;
        Polygon polygon;
        bool bad = false;
        for (int k = 0; k < count && !chunk.atEnd(); ++k) {
            std::uint32_t index = lwo2_ ? readLwoIndex(chunk) : chunk.u16();
            if (index >= points) bad = true;
            polygon.corners.push_back(static_cast<int>(index));
        }
        // A polygon cut short by the chunk's end stops the loop instead of being kept.
        if (chunk.failed()) break;
        if (!lwo2_) {
            std::int16_t surface = static_cast<std::int16_t>(chunk.u16());
            if (chunk.failed()) break;
            if (details > 0) {
                --details;
                continue;
            }
            // A negative surface is followed by a count of detail polygons, and its absolute value
            // is the surface number.
            if (surface < 0) {
                details = chunk.u16();
                surface = static_cast<std::int16_t>(-surface);
            }
            // LWOB surface numbers start at 1, so surface 1 becomes part 0, the first SRFS name.
            polygon.part = surface - 1;
        }
        if (bad || polygon.corners.empty()) continue;  // a polygon naming a missing point
        // LightWave's front face is the engine's back face.
        std::reverse(polygon.corners.begin(), polygon.corners.end());
        target.polygons.push_back(std::move(polygon));
    }
}

void LwoReader::readPolygonTags(ByteReader& chunk) {
    // Only PTAG chunks of type SURF are read; other types leave the parts unchanged.
    if (chunk.remaining() < 4 || std::memcmp(chunk.bytes(4), "SURF", 4) != 0) return;
    Layer& target = layer();
    while (chunk.remaining() >= 4) {
        std::uint32_t polygon = readLwoIndex(chunk);
        std::uint16_t tag = chunk.u16();
        if (chunk.failed()) break;
        // The tag number becomes the polygon's part, an index into tags_. Polygon numbers are
        // positions in the layer's polygon list, and numbers out of range are ignored.
        if (polygon < target.polygons.size()) target.polygons[polygon].part = tag;
    }
}

void LwoReader::readVertexMap(ByteReader& chunk) {
    Layer& target = layer();
    // Only a layer's first TXUV map is used; maps of other types are skipped.
    if (target.hasTexCoords || chunk.remaining() < 4 || std::memcmp(chunk.bytes(4), "TXUV", 4) != 0)
        return;
    int dimension = chunk.u16();
    std::string name;
    readLwoString(chunk, name);
    const std::size_t points = target.points.size();
    // Sized to the points read so far. Points without an entry keep (0, 0), and entries for later
    // points are ignored.
    target.texCoords.assign(points, Vector3D(0, 0, 0));
    target.hasTexCoords = true;
    while (!chunk.atEnd()) {
        std::uint32_t point = readLwoIndex(chunk);
        float uv[2] = {0, 0};
        // Every float of the map's dimension is consumed to keep the reader aligned, but only the
        // first two are kept.
        for (int k = 0; k < dimension; ++k) {
            float v = chunk.f32();
            if (k < 2) uv[k] = v;
        }
        if (chunk.failed()) break;
        if (point < points) target.texCoords[point] = Vector3D(uv[0], uv[1], 0);
    }
}

void LwoReader::readSurface(ByteReader& chunk) {
    std::string name, source;
    readLwoString(chunk, name);
    // The LWO2 source name is read only to reach the sub-chunks.
    if (lwo2_) readLwoString(chunk, source);
    double r = 1, g = 1, b = 1;  // white without a colour
    double diffuse = 1, gloss = 50, reflectivity = 0, specular = 1, transparency = 0;
    while (chunk.remaining() >= 6) {
        char tag[4];
        std::memcpy(tag, chunk.bytes(4), 4);
        // Sub-chunks have a 6-byte header with a 16-bit length, clamped to the bytes left.
        std::size_t length = std::min<std::size_t>(chunk.u16(), chunk.remaining());
        ByteReader sub = chunk.sub(chunk.position(), length);
        chunk.skip(length);
        // A fraction: a float in LWO2, a 16-bit value of 256ths in LWOB.
        auto fraction = [&]() {
            return lwo2_ ? static_cast<double>(sub.f32()) : sub.u16() / 256.0;
        };
        if (tagIs(tag, "COLR")) {
            if (lwo2_) {
                r = sub.f32();
                g = sub.f32();
                b = sub.f32();
            } else {
                r = sub.u8() / 255.0;
                g = sub.u8() / 255.0;
                b = sub.u8() / 255.0;
            }
        } else if (tagIs(tag, "DIFF")) {
            diffuse = fraction();
        } else if (tagIs(tag, "GLOS")) {
            // Maps gloss from 0..1 to 2..200: 0 gives 2, 0.5 gives 101 and 1 gives 200. Without a
            // GLOS sub-chunk it stays 50.
            gloss = fraction() * 198 + 2;
        } else if (tagIs(tag, "REFL")) {
            reflectivity = fraction();
        } else if (tagIs(tag, "SPEC")) {
            specular = fraction();
        } else if (tagIs(tag, "TRAN")) {
            transparency = fraction();
        } else if (tagIs(tag, "SMAN")) {
            float radians = sub.f32();
            // The angle goes to the most recently started layer; a surface read before any layer
            // leaves no angle set.
            if (!sub.failed() && !layers_.empty())
                layers_.back().smoothingAngle = radians * kDegreesPerRadian;
        }
    }
    Scene* scene = parent_->scene();
    std::string unique = importedMemberName(scene, name, true);
    auto* material = new MaterialX(scene, unique.c_str());
    // The colour is scaled by diffuse, so COLR 0.8 with DIFF 0.5 gives 0.4; alpha is always 1.
    material->setBaseColor(ColorRGBA(static_cast<float>(r * diffuse),
                                     static_cast<float>(g * diffuse),
                                     static_cast<float>(b * diffuse), 1.0f));
    material->setReflectivityAmount(reflectivity);
    material->setTransparencyAmount(transparency);
    material->setSpecular(gloss, specular);
}

// For each layer, a staging mesh takes all of the layer's points and texture coordinates, plus the
// polygons whose part is a valid tag. One object is then imported per tag used by an accepted
// polygon, so a layer with two surfaces yields two objects.
void LwoReader::buildObjects() {
    Scene* scene = parent_->scene();
    for (const Layer& source : layers_) {
        PackedObjDB staging;
        for (const Vector3D& p : source.points) staging.addPosition(p);
        if (source.hasTexCoords)
            for (const Vector3D& t : source.texCoords) staging.addTexCoord(t);
        std::vector<bool> used(tags_.size(), false);
        for (const Polygon& polygon : source.polygons) {
            // Polygons whose part is not a position in the tag table are dropped, so an LWO2 file
            // without TAGS imports no faces.
            if (polygon.part < 0 || static_cast<std::size_t>(polygon.part) >= tags_.size())
                continue;
            const int n = static_cast<int>(polygon.corners.size());
            if (staging.addElement(kMeshFace, polygon.part, n, polygon.corners.data(),
                                   source.hasTexCoords ? n : 0, polygon.corners.data(), 0, nullptr,
                                   -1) >= 0)
                used[static_cast<std::size_t>(polygon.part)] = true;
        }
        if (source.hasTexCoords) staging.setFlags(staging.flags() | PackedObjDB::kHasTexCoords);
        for (std::size_t t = 0; t < tags_.size(); ++t) {
            if (!used[t]) continue;
            ImportedPart settings;
            settings.path = path_.c_str();
            // Layers start with a default name, so the numbered name appears only when a layer's
            // name is empty. The counter advances for every object either way.
            settings.name =
                source.name.empty() ? "Object " + std::to_string(objectCounter_) : source.name;
            ++objectCounter_;
            // A material is assigned only when the scene already has one under the tag's name.
            if (!tags_[t].empty() && scene->findMaterial(tags_[t].c_str()) != nullptr)
                settings.material = tags_[t];
            settings.smoothingAngle =
                source.smoothingAngle >= 0 ? source.smoothingAngle : defaultAngle_;
            ObjectP* object = importMeshPart(staging, static_cast<int>(t), settings, parent_);
            if (object != nullptr) created_.append(object);
        }
    }
}

int readLwoBytes(const std::uint8_t* data, std::size_t size, const char* path, SceneMember* parent,
                 GrowArray<Object*>& created, const float* defaultAngle) {
    // Returns -1 only when there is no parent or scene; any data, even unreadable data, returns 0.
    if (parent == nullptr || parent->scene() == nullptr) return -1;
    LwoReader reader(path, parent, created, defaultAngle != nullptr ? *defaultAngle : 40.0);
    ByteReader file(data, size);
    reader.readChunks(file);
    restoreArrowCursor();
    return 0;
}

int readLwoFile(const char* path, SceneMember* parent, GrowArray<Object*>& created,
                const float* defaultAngle) {
    std::vector<std::uint8_t> bytes;
    // The whole file is read into memory first; a failed read returns -1 with nothing created.
    if (parent == nullptr || parent->scene() == nullptr || !readFileBytes(path, bytes)) return -1;
    return readLwoBytes(bytes.data(), bytes.size(), path, parent, created, defaultAngle);
}
