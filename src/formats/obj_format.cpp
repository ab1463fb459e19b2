#include "formats/obj_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/c_locale.h"
#include "core/vector.h"
#include "geometry/geometry_interface.h"
#include "geometry/mesh_builder.h"
#include "geometry/obj_file_reader.h"

namespace {

// Bytes read from a file at a time (the buffer grows for a longer line).
constexpr size_t kObjReadChunk = 65536;

// What a byte is to the reader: a word break, a line end or part of a word.
enum CharClass : uint8_t { kWordChar = 0, kBreak = 1, kLineEnd = 2 };

struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses() {
        of[static_cast<uint8_t>(' ')] = kBreak;
        of[static_cast<uint8_t>('\t')] = kBreak;
        of[static_cast<uint8_t>('\n')] = kLineEnd;
        of[static_cast<uint8_t>('\r')] = kLineEnd;
    }
};
constexpr CharClasses kClasses;

inline uint8_t classOf(char c) {
    return kClasses.of[static_cast<uint8_t>(c)];
}
inline bool isBreak(char c) {
    return classOf(c) == kBreak;
}
inline bool isLineEnd(char c) {
    return classOf(c) == kLineEnd;
}
// A word ends at a break or a line end.
inline bool endsWord(char c) {
    return classOf(c) != kWordChar;
}
inline bool isDigitChar(char c) {
    return static_cast<unsigned>(c - '0') < 10u;
}

// The text handed to the line reader always ends with a line end, so every
// scan below stops at one without checking for the end of the text.
inline const char* skipBreaks(const char* p) {
    while (isBreak(*p)) ++p;
    return p;
}
inline const char* wordEnd(const char* p) {
    while (!endsWord(*p)) ++p;
    return p;
}
inline const char* lineEnd(const char* p) {
    while (!isLineEnd(*p)) ++p;
    return p;
}

// The number of a word that starts at p (a word character): the text is
// read in the C locale; only its first 255 characters are looked at, and a
// word that does not start with a number reads as 0. Returns the word's
// end.
const char* wordNumber(const char* p, double* out) {
    // Nearly every number of a model is a short decimal ("-0.125000"): it
    // is read here in one pass, exactly as parseDoubleC reads it (the digits
    // as one integer, divided once by a power of ten).
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* q = p;
    bool negative = *q == '-';
    if (negative) ++q;
    uint64_t digits = 0;
    int count = 0;
    while (isDigitChar(*q) && count < 19) {
        digits = digits * 10 + static_cast<uint64_t>(*q++ - '0');
        ++count;
    }
    int decimals = 0;
    if (*q == '.') {
        ++q;
        while (isDigitChar(*q) && count < 19) {
            digits = digits * 10 + static_cast<uint64_t>(*q++ - '0');
            ++count;
            ++decimals;
        }
    }
    if (count > 0 && endsWord(*q) && digits <= (uint64_t{1} << 53) && decimals <= 22) {
        double value = static_cast<double>(digits) / kPow10[decimals];
        *out = negative ? -value : value;
        return q;
    }
    // Anything else (exponents, long digit runs, text after the number)
    // goes to the general reader.
    const char* end = wordEnd(q);
    const char* last = end - p > 255 ? p + 255 : end;
    if (parseDoubleC(p, last, out) == nullptr) *out = 0.0;
    return end;
}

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
            std::printf("OBJ Import: %s reference %lld out of range !\n", what,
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

// The end of the last whole line of [bytes, bytes + size): just past its
// line end, or bytes when there is none.
const char* wholeLinesEnd(const char* bytes, size_t size) {
    const char* p = bytes + size;
    while (p > bytes && !isLineEnd(p[-1])) --p;
    return p;
}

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
    // The unfinished line at the end of a chunk moves to the front of the
    // buffer and the next chunk is read after it; a line longer than the
    // buffer doubles it. One byte past the buffer is kept free for the line
    // end given to the file's last line.
    std::vector<char> buffer(kObjReadChunk + 1);
    size_t kept = 0;
    for (;;) {
        size_t room = buffer.size() - 1;
        if (kept == room) buffer.resize(2 * room + 1);
        room = buffer.size() - 1;
        int n = file.read(buffer.data() + kept, static_cast<int>(room - kept));
        if (n <= 0) break;
        size_t filled = kept + static_cast<size_t>(n);
        const char* rest = wholeLinesEnd(buffer.data(), filled);
        reader.lines(buffer.data(), rest);
        kept = static_cast<size_t>(buffer.data() + filled - rest);
        std::memmove(buffer.data(), rest, kept);
    }
    if (kept > 0) {
        buffer[kept] = '\n';
        reader.lines(buffer.data(), buffer.data() + kept + 1);
    }
    file.close();
    return 0;
}

void registerObjFormat() {
    setObjFileReader(readObjGeometry);
}
