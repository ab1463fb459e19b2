#include "formats/obj_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/c_locale.h"
#include "core/diagnostics.h"
#include "core/vector.h"
#include "formats/obj_text.h"
#include "geometry/geometry_interface.h"
#include "geometry/mesh_builder.h"
#include "geometry/obj_file_reader.h"

namespace {

using namespace objtext;

// The entries one kind of line added: the store's index of the first, and
// how many. References of this file name them from 1.
struct EntryRange {
    int base = 0;
    int count = 0;

    void added(int index) {
        if (count++ == 0) base = index;
    }

    // The store's entry of 1-based reference n, or -1 (reported) when it
    // names no entry read so far.
    int entry(int n, const char* what) const {
        if (n <= 0 || n > count) {
            diagnostic("OBJ Import: %s reference %lld out of range !\n", what,
                       static_cast<long long>(int64_t{base} + n - 1));
            return -1;
        }
        return base + n - 1;
    }
};

// The geometry lines of one file, added to a mesh.
class ObjGeometryReader {
public:
    explicit ObjGeometryReader(GeometryInterface& mesh) : mesh_(mesh) {
        // Until a line adds one, references are reported against what the
        // mesh held before.
        positions_.base = mesh.positionCount();
        texCoords_.base = mesh.texCoordCount();
        normals_.base = mesh.normalCount();
        faces_.initFace(&mesh);
        lines_.initLine(&mesh);
        points_.initPoints(&mesh);
    }

    // Reads the lines of [p, end), where end[-1] is a line end. Lines are
    // read whole: a keyword and its words; empty lines are skipped.
    void lines(const char* p, const char* end) {
        while (p < end) {
            p = skipBreaks(p);
            if (isLineEnd(*p)) {
                ++p;
                continue;
            }
            p = line(p);
            p = lineEnd(p) + 1;
        }
    }

private:
    // The line whose keyword starts at p; returns where its reading stopped
    // (the rest of the line is ignored).
    const char* line(const char* p) {
        const char* keyword = p;
        p = wordEnd(p);
        size_t length = static_cast<size_t>(p - keyword);
        if (length == 1) {
            switch (keyword[0]) {
                case 'v': {
                    Vector3D v;
                    p = vector(p, v);
                    positions_.added(mesh_.addPosition(v));
                    break;
                }
                case 'f':
                    return element(faces_, p);
                case 'l':
                    return element(lines_, p);
                case 'p':
                    return element(points_, p);
                default:
                    break;
            }
        } else if (length == 2 && keyword[0] == 'v') {
            if (keyword[1] == 't') {
                Vector3D t;
                p = vector(p, t);
                texCoords_.added(mesh_.addTexCoord(t));
            } else if (keyword[1] == 'n') {
                Vector3D n;
                p = vector(p, n);
                normalize3D(n, n);
                normals_.added(mesh_.addNormal(n));
            }
        }
        // Everything else (comments, groups, smoothing, materials, "fo") is
        // not geometry of this reader.
        return p;
    }

    // The line's next three words as numbers; a missing word reads as 0.
    // Returns where the third word ended.
    static const char* vector(const char* p, Vector3D& out) {
        double v[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < 3; ++k) {
            p = skipBreaks(p);
            if (isLineEnd(*p)) break;
            p = wordNumber(p, &v[k]);
        }
        out = {v[0], v[1], v[2]};
        return p;
    }

    // A reference field of 1 to 9 digits at p, ended by '/' or the word's
    // end: its value, and p moved past the digits. False when the field is
    // of another form.
    static bool shortIndex(const char*& p, int& n) {
        const char* begin = p;
        int value = 0;
        while (isDigitChar(*p) && p - begin < 9) value = value * 10 + (*p++ - '0');
        if (p == begin || !(*p == '/' || endsWord(*p))) return false;
        n = value;
        return true;
    }

    // The corners of an element line: words i, i/j, i/j/k or i//k. Returns
    // the line's end.
    const char* element(MeshElementBuilder& builder, const char* p) {
        builder.clear();
        for (;;) {
            p = skipBreaks(p);
            if (isLineEnd(*p)) break;
            // Plain 1-based references are read in place; any other word
            // goes to the general corner reader.
            const char* word = p;
            int v = 0, t = 0, n = 0;
            bool hasT = false, hasN = false;
            bool plain = shortIndex(p, v);
            if (plain && *p == '/') {
                ++p;
                if (*p != '/') {
                    plain = shortIndex(p, t);
                    hasT = true;
                }
                if (plain && *p == '/') {
                    ++p;
                    plain = shortIndex(p, n) && *p != '/';
                    hasN = true;
                }
            }
            if (!plain) {
                p = wordEnd(p);
                corner(builder, word, p);
                continue;
            }
            int position = positions_.entry(v, "vertex");
            if (position >= 0) builder.addPositionIndex(position);
            if (hasT) {
                int texCoord = texCoords_.entry(t, "texture vertex");
                if (texCoord >= 0) builder.addTexCoordIndex(texCoord);
            }
            if (hasN) {
                int normal = normals_.entry(n, "normal");
                if (normal >= 0) builder.addNormalIndex(normal);
            }
        }
        builder.commit();
        return p;
    }

    // The 1-based reference of a field: up to nine plain digits are read
    // here, anything else as an int in the C locale (0 when it is none).
    static int fieldValue(const char* begin, const char* end) {
        int n = 0;
        const char* p = begin;
        while (p < end && p - begin < 9 && isDigitChar(*p)) n = n * 10 + (*p++ - '0');
        if (p == begin || (p < end && isDigitChar(*p))) {
            if (parseIntC(begin, end, &n) == nullptr) n = 0;
        }
        return n;
    }

    // One corner word [begin, end) of any form; fields past the third are
    // ignored.
    void corner(MeshElementBuilder& builder, const char* begin, const char* end) {
        const char* fields[4] = {begin, nullptr, nullptr, nullptr};
        int fieldCount = 1;
        for (const char* c = begin; c < end && fieldCount < 4; ++c) {
            if (*c == '/') fields[fieldCount++] = c + 1;
        }
        // Field f runs to the slash before field f + 1, or to the word's end.
        auto fieldEnd = [&](int f) { return f + 1 < fieldCount ? fields[f + 1] - 1 : end; };
        int v = positions_.entry(fieldValue(fields[0], fieldEnd(0)), "vertex");
        if (v >= 0) builder.addPositionIndex(v);
        if (fieldCount >= 2 && fieldEnd(1) > fields[1]) {
            int t = texCoords_.entry(fieldValue(fields[1], fieldEnd(1)), "texture vertex");
            if (t >= 0) builder.addTexCoordIndex(t);
        }
        if (fieldCount >= 3) {
            int n = normals_.entry(fieldValue(fields[2], fieldEnd(2)), "normal");
            if (n >= 0) builder.addNormalIndex(n);
        }
    }

    GeometryInterface& mesh_;
    EntryRange positions_, texCoords_, normals_;
    MeshElementBuilder faces_, lines_, points_;
};

}  // namespace

int readObjGeometryText(GeometryInterface& mesh, const char* bytes, size_t size) {
    ObjGeometryReader reader(mesh);
    const char* rest = wholeLinesEnd(bytes, size);
    reader.lines(bytes, rest);
    // The last line, without a line end of its own, is read from a copy
    // that has one.
    if (rest < bytes + size) {
        std::string last(rest, bytes + size);
        last += '\n';
        reader.lines(last.data(), last.data() + last.size());
    }
    return 0;
}

int readObjGeometry(GeometryInterface& mesh, const char* path) {
    AFile file(path);
    if (file.openRead() != 0) return -1;
    ObjGeometryReader reader(mesh);
    readWholeLines(file, reader);
    file.close();
    return 0;
}

void registerObjFormat() {
    setObjFileReader(readObjGeometry);
}
