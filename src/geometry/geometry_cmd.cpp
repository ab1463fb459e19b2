/*
 * Reads and writes a packed mesh as keyword lines. The static keyword table binds each line name
 * to a member reader; element lines are template instances that fix the element kind and corner
 * count. Unpacked element lines parse "P/T/N" corner tokens and bound the indices by what is
 * staged or packed, then commit through a MeshElementBuilder. Packed faces check vertex numbers
 * and append directly. writeCommands numbers the vertices in order of first use and emits the pv
 * lines and then one line per face, polyline or point element.
 */
#include "geometry/geometry_cmd.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/c_locale.h"
#include "geometry/mesh_builder.h"
#include "geometry/packed_obj_db.h"

const KeywordTable& GeometryCmd::keywords() {
    using G = GeometryCmd;
    // A function-local static, so the table is built once on first use. A count of 0 in the
    // template makes the reader take the count from the line itself.
    static const KeywordTable table({
        {"v", keywordHandler<G, &G::readPosition>},
        {"vn", keywordHandler<G, &G::readNormal>},
        {"vt", keywordHandler<G, &G::readTexCoord>},
        {"f3", keywordHandler<G, &G::readElementLine<kMeshFace, 3>>},
        {"f4", keywordHandler<G, &G::readElementLine<kMeshFace, 4>>},
        {"fn", keywordHandler<G, &G::readElementLine<kMeshFace, 0>>},
        {"l2", keywordHandler<G, &G::readElementLine<kMeshPolyline, 2>>},
        {"l3", keywordHandler<G, &G::readElementLine<kMeshPolyline, 3>>},
        {"l4", keywordHandler<G, &G::readElementLine<kMeshPolyline, 4>>},
        {"ln", keywordHandler<G, &G::readElementLine<kMeshPolyline, 0>>},
        {"p", keywordHandler<G, &G::readElementLine<kMeshPoints, 1>>},
        {"pn", keywordHandler<G, &G::readElementLine<kMeshPoints, 0>>},
        {"pv", keywordHandler<G, &G::readPackedVertex>},
        {"pf3", keywordHandler<G, &G::readPackedFaceLine<3>>},
        {"pf4", keywordHandler<G, &G::readPackedFaceLine<4>>},
        {"pfn", keywordHandler<G, &G::readPackedFaceLine<0>>},
        {"end", endBlockHandler},
    });
    return table;
}

namespace {

int readVector(CommandIO& io, Vector3D& v) {
    if (io.readDouble(&v.x) != 0 || io.readDouble(&v.y) != 0 || io.readDouble(&v.z) != 0)
        return kStreamError;
    return kStreamOk;
}

// A run of decimal digits from text up to end (exclusive) as an index;
// false when it is empty, holds anything else or does not fit an int.
bool parseIndex(const char* text, const char* end, int* out) {
    if (text == end) return false;
    long long value = 0;
    for (const char* c = text; c < end; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
        // Checking after each digit stops at INT_MAX, before the long long could overflow on a
        // long run of digits.
        value = value * 10 + (*c - '0');
        if (value > INT_MAX) return false;
    }
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

bool GeometryCmd::parseCorner(const char* token, int* position, int* texCoord, int* normal) {
    const char* end = token + std::strlen(token);
    const char* slash = std::strchr(token, '/');
    // A token with no slash fails, so a bare "5" is rejected.
    if (slash == nullptr || !parseIndex(token, slash, position)) return false;
    const char* second = std::strchr(slash + 1, '/');
    if (second == nullptr) return false;
    *texCoord = -1;
    // Two adjacent slashes leave the texture coordinate at -1. For "12/3/4", position 12, texture
    // coordinate 3 and normal 4 are parsed.
    if (second != slash + 1 && !parseIndex(slash + 1, second, texCoord)) return false;
    *normal = -1;
    // The normal is parsed only when a digit follows the second slash, so "5//" gives normal -1.
    if (std::isdigit(static_cast<unsigned char>(second[1])) && !parseIndex(second + 1, end, normal))
        return false;
    return true;
}

int GeometryCmd::readPosition(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    mesh_->addPosition(v);
    return kStreamOk;
}

int GeometryCmd::readNormal(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    mesh_->addNormal(v);
    return kStreamOk;
}

int GeometryCmd::readTexCoord(CommandIO& io) {
    Vector3D v;
    if (readVector(io, v) != 0) return kStreamError;
    mesh_->addTexCoord(v);
    return kStreamOk;
}

int GeometryCmd::readPackedVertex(CommandIO& io) {
    double values[8];
    for (double& value : values)
        if (io.readDouble(&value) != 0) return kStreamError;
    float f[8];
    // The eight values are narrowed to float in the order px, py, pz, u, v, nx, ny, nz, matching
    // what writeCommands prints.
    for (int i = 0; i < 8; ++i) f[i] = static_cast<float>(values[i]);
    mesh_->appendVertex(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    return kStreamOk;
}

int GeometryCmd::readElement(CommandIO& io, int kind, int count) {
    // The count is rechecked after it is read from the line, so a negative count or one above
    // kMaxCorners fails before any token is consumed.
    if (count == 0 && io.readSwitch(&count) != 0) return kStreamError;
    // A count an element cannot hold is refused before any corner is read.
    if (count < 0 || count > PackedObjDB::kMaxCorners) return kStreamError;
    int part;
    if (io.readSwitch(&part) != 0) return kStreamError;
    MeshElementBuilder builder;
    builder.init(mesh_, kind);
    builder.setPart(part);
    // A position names a staged position or, past them, a packed vertex;
    // texture coordinates and normals name staged entries.
    int positions = mesh_->stagedPositionCount() > mesh_->vertices().count
                        ? mesh_->stagedPositionCount()
                        : mesh_->vertices().count;
    char token[CommandIO::kTokenSize];
    for (int i = 0; i < count; ++i) {
        int p, t, n;
        if (io.readToken(token, sizeof token) != 0) return kStreamError;
        if (!parseCorner(token, &p, &t, &n)) return kStreamError;
        // parseCorner yields only non-negative indices or -1, so the upper bounds are the only
        // checks needed.
        if (p >= positions || t >= mesh_->stagedTexCoordCount() || n >= mesh_->stagedNormalCount())
            return kStreamError;
        builder.addPositionIndex(p);
        if (t >= 0) builder.addTexCoordIndex(t);
        if (n >= 0) builder.addNormalIndex(n);
    }
    // A negative result from commit fails the line.
    return builder.commit() >= 0 ? kStreamOk : kStreamError;
}

int GeometryCmd::readPackedFace(CommandIO& io, int count) {
    if (count == 0 && io.readSwitch(&count) != 0) return kStreamError;
    if (count < 0 || count > PackedObjDB::kMaxCorners) return kStreamError;
    int part;
    if (io.readSwitch(&part) != 0) return kStreamError;
    // The corners are read whole before the element goes in: nothing of a
    // refused line stays in the mesh.
    corners_.count = 0;
    for (int i = 0; i < count; ++i) {
        int v;
        // Any read failure or out-of-range vertex returns before appendElement is called, so the
        // half-read corners in corners_ are simply discarded.
        if (io.readSwitch(&v) != 0 || v < 0 || v >= mesh_->vertices().count) return kStreamError;
        corners_.append(v);
    }
    PackedElement e;
    e.kind = kMeshFace;
    // part is narrowed to int16_t.
    e.part = static_cast<int16_t>(part);
    e.secondPart = static_cast<int16_t>(part);
    e.tag = -1;
    mesh_->appendElement(std::move(e), count, corners_.data);
    return kStreamOk;
}

int GeometryCmd::writeCommands(CommandIO& io) {
    // Lines are built straight in the stream's line buffer: the numbers are
    // the text "%f" and "%d" give, without a format string to read per line.
    const PackedObjDB& mesh = *mesh_;
    // number maps each packed vertex to its output order, with -1 meaning not yet written. If the
    // first element uses 7, 3, 7, vertex 7 becomes 0 and vertex 3 becomes 1; vertices used by no
    // element are not written.
    std::vector<int> number(static_cast<size_t>(mesh.vertices().count), -1);
    std::string& line = io.lineBuffer();
    int written = 0;
    for (int e = 0; e < mesh.elements().count; ++e) {
        const PackedElement& el = mesh.elements().data[e];
        const int* idx = mesh.elementIndices(e);
        for (int c = 0; c < el.cornerCount; ++c) {
            int v = idx[c];
            if (number[static_cast<size_t>(v)] >= 0) continue;
            number[static_cast<size_t>(v)] = written++;
            const PackedVertex& p = mesh.vertices().data[v];
            line.assign("pv", 2);
            for (float value : {p.px, p.py, p.pz, p.u, p.v, p.nx, p.ny, p.nz}) {
                line += ' ';
                appendFixedC(line, double(value), 6);
            }
            line += '\n';
            io.writeLine();
        }
    }
    io.writeFormatted("# %d packed vertices\n", written);

    for (int e = 0; e < mesh.elements().count; ++e) {
        const PackedElement& el = mesh.elements().data[e];
        const int* idx = mesh.elementIndices(e);
        int n = el.cornerCount;
        bool face = el.kind == kMeshFace;
        if (face) {
            if (n == 4) {
                line.assign("pf4", 3);
            } else if (n == 3) {
                line.assign("pf3", 3);
            } else {
                // Only pfn carries an explicit count before the part, which matches readPackedFace
                // reading the count only when its template Count is 0.
                line.assign("pfn ", 4);
                appendIntC(line, n);
            }
        } else if (el.kind == kMeshPolyline || el.kind == kMeshPoints) {
            // Polylines and points use the unpacked lines, whose corners name
            // packed vertices when the mesh has staged nothing.
            bool polyline = el.kind == kMeshPolyline;
            if (polyline && n >= 2 && n <= 4) {
                line.assign("l", 1);
                appendIntC(line, n);
            } else if (!polyline && n == 1) {
                line.assign("p", 1);
            } else {
                line.assign(polyline ? "ln " : "pn ", 3);
                appendIntC(line, n);
            }
        } else {
            // Elements of any other kind are not written.
            continue;
        }
        line += ' ';
        appendIntC(line, el.part);
        for (int c = 0; c < n; ++c) {
            line += ' ';
            appendIntC(line, number[static_cast<size_t>(idx[c])]);
            // Non-face corners are written as "N//", which parseCorner reads as position N with no
            // texture coordinate or normal.
            if (!face) line.append("//", 2);
        }
        line += '\n';
        io.writeLine();
    }
    io.writeFormatted("# %d elements\n", mesh.elements().count);
    return 0;
}
