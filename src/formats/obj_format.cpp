#include "formats/obj_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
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

bool isWordBreak(char c) {
    return c == ' ' || c == '\t';
}

// One word of a line: [begin, end).
struct Word {
    const char* begin;
    const char* end;
    bool is(const char* text, size_t n) const {
        return static_cast<size_t>(end - begin) == n && std::memcmp(begin, text, n) == 0;
    }
};

// The next word at or after p (before end); false when none is left.
bool nextWord(const char*& p, const char* end, Word& word) {
    while (p < end && isWordBreak(*p)) ++p;
    if (p == end) return false;
    word.begin = p;
    while (p < end && !isWordBreak(*p)) ++p;
    word.end = p;
    return true;
}

// The entries one kind of line added: the store's index of the first, and
// how many. References of this file name them from 1.
struct EntryRange {
    int base = 0;
    int count = 0;

    void added(int index) {
        if (count++ == 0) base = index;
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

    // One line, without its line end.
    void line(const char* p, const char* end) {
        Word keyword;
        if (!nextWord(p, end, keyword)) return;
        if (keyword.is("v", 1)) {
            positions_.added(mesh_.addPosition(vectorFromWords(p, end)));
        } else if (keyword.is("vt", 2)) {
            texCoords_.added(mesh_.addTexCoord(vectorFromWords(p, end)));
        } else if (keyword.is("vn", 2)) {
            Vector3D n = vectorFromWords(p, end);
            normalize3D(n, n);
            normals_.added(mesh_.addNormal(n));
        } else if (keyword.is("f", 1)) {
            element(faces_, p, end);
        } else if (keyword.is("l", 1)) {
            element(lines_, p, end);
        } else if (keyword.is("p", 1)) {
            element(points_, p, end);
        }
        // Everything else (comments, groups, smoothing, materials, "fo") is
        // not geometry of this reader.
    }

private:
    // The next three words as numbers; a missing word or one that is no
    // number reads as 0. Only the first 255 characters of a word are looked
    // at.
    static Vector3D vectorFromWords(const char* p, const char* end) {
        double v[3] = {0.0, 0.0, 0.0};
        Word word;
        for (int k = 0; k < 3 && nextWord(p, end, word); ++k) {
            const char* last = word.end - word.begin > 255 ? word.begin + 255 : word.end;
            if (parseDoubleC(word.begin, last, &v[k]) == nullptr) v[k] = 0.0;
        }
        return {v[0], v[1], v[2]};
    }

    // The store's entry of a 1-based reference of this file, or -1
    // (reported) when it names no entry read so far. Relative (negative)
    // references are not resolved by this reader.
    static int resolve(const char* begin, const char* end, const EntryRange& range,
                       const char* what) {
        int n = 0;
        // Up to nine plain digits (nearly every index) are read here.
        const char* p = begin;
        while (p < end && p - begin < 9 && *p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
        if (p == begin || (p < end && *p >= '0' && *p <= '9')) {
            if (parseIntC(begin, end, &n) == nullptr) n = 0;
        }
        if (n <= 0 || n > range.count) {
            std::printf("OBJ Import: %s reference %lld out of range !\n", what,
                        static_cast<long long>(int64_t{range.base} + n - 1));
            return -1;
        }
        return range.base + n - 1;
    }

    void element(MeshElementBuilder& builder, const char* p, const char* end) {
        builder.clear();
        Word word;
        while (nextWord(p, end, word)) {
            // i, i/j, i/j/k or i//k; fields past the third are ignored.
            const char* fields[4] = {word.begin, nullptr, nullptr, nullptr};
            int fieldCount = 1;
            for (const char* c = word.begin; c < word.end && fieldCount < 4; ++c) {
                if (*c == '/') fields[fieldCount++] = c + 1;
            }
            // Field f runs to the slash before field f + 1, or to the word's end.
            auto fieldEnd = [&](int f) {
                return f + 1 < fieldCount ? fields[f + 1] - 1 : word.end;
            };
            int v = resolve(fields[0], fieldEnd(0), positions_, "vertex");
            if (v >= 0) builder.addPositionIndex(v);
            if (fieldCount >= 2 && fieldEnd(1) > fields[1]) {
                int t = resolve(fields[1], fieldEnd(1), texCoords_, "texture vertex");
                if (t >= 0) builder.addTexCoordIndex(t);
            }
            if (fieldCount >= 3) {
                int n = resolve(fields[2], fieldEnd(2), normals_, "normal");
                if (n >= 0) builder.addNormalIndex(n);
            }
        }
        builder.commit();
    }

    GeometryInterface& mesh_;
    EntryRange positions_, texCoords_, normals_;
    MeshElementBuilder faces_, lines_, points_;
};

// Hands every line of [bytes, bytes + size) to the reader and returns the
// start of the unfinished last line (the text after the last line end).
const char* readLines(ObjGeometryReader& reader, const char* bytes, size_t size) {
    const char* p = bytes;
    const char* end = bytes + size;
    for (;;) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        if (stop == end) return p;
        if (stop > p) reader.line(p, stop);
        p = stop + 1;
    }
}

}  // namespace

int readObjGeometryText(GeometryInterface& mesh, const char* bytes, size_t size) {
    ObjGeometryReader reader(mesh);
    const char* rest = readLines(reader, bytes, size);
    if (rest < bytes + size) reader.line(rest, bytes + size);
    return 0;
}

int readObjGeometry(GeometryInterface& mesh, const char* path) {
    AFile file(path);
    if (file.openRead() != 0) return -1;
    ObjGeometryReader reader(mesh);
    // The unfinished line at the end of a chunk moves to the front of the
    // buffer and the next chunk is read after it; a line longer than the
    // buffer doubles it.
    std::vector<char> buffer(kObjReadChunk);
    size_t kept = 0;
    for (;;) {
        if (kept == buffer.size()) buffer.resize(2 * buffer.size());
        int n = file.read(buffer.data() + kept, static_cast<int>(buffer.size() - kept));
        if (n <= 0) break;
        size_t filled = kept + static_cast<size_t>(n);
        const char* rest = readLines(reader, buffer.data(), filled);
        kept = static_cast<size_t>(buffer.data() + filled - rest);
        std::memmove(buffer.data(), rest, kept);
    }
    if (kept > 0) reader.line(buffer.data(), buffer.data() + kept);
    file.close();
    return 0;
}

void registerObjFormat() {
    setObjFileReader(readObjGeometry);
}
