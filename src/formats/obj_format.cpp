#include "formats/obj_format.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/c_locale.h"
#include "core/vector.h"
#include "geometry/geometry_interface.h"
#include "geometry/mesh_builder.h"
#include "geometry/obj_file_reader.h"

namespace {

// Cuts a byte stream into lines: a CR or LF ends a line, empty lines are
// dropped, and a line reaching kObjLineLength characters ends there.
class LineSplitter {
public:
    template <typename Sink>
    void feed(const char* bytes, size_t size, Sink& sink) {
        for (size_t i = 0; i < size; ++i) {
            char c = bytes[i];
            if (c == '\r' || c == '\n') {
                flush(sink);
                continue;
            }
            line_ += c;
            if (line_.size() == static_cast<size_t>(kObjLineLength)) flush(sink);
        }
    }

    template <typename Sink>
    void flush(Sink& sink) {
        if (!line_.empty()) sink.line(line_);
        line_.clear();
    }

private:
    std::string line_;
};

// The geometry lines of one file, added to a mesh.
class ObjGeometryReader {
public:
    explicit ObjGeometryReader(GeometryInterface& mesh)
        : mesh_(mesh),
          positionBase_(mesh.positionCount()),
          texCoordBase_(mesh.texCoordCount()),
          normalBase_(mesh.normalCount()) {
        faces_.initFace(&mesh);
        lines_.initLine(&mesh);
        points_.initPoints(&mesh);
    }

    void line(const std::string& text) {
        splitWords(text);
        if (words_.empty()) return;
        const std::string& keyword = words_[0];
        if (keyword == "v") {
            mesh_.addPosition(vectorFromWords());
        } else if (keyword == "vt") {
            mesh_.addTexCoord(vectorFromWords());
        } else if (keyword == "vn") {
            Vector3D n = vectorFromWords();
            normalize3D(n, n);
            mesh_.addNormal(n);
        } else if (keyword == "f") {
            element(faces_);
        } else if (keyword == "l") {
            element(lines_);
        } else if (keyword == "p") {
            element(points_);
        }
        // Everything else (comments, groups, smoothing, materials, "fo") is
        // not geometry of this reader.
    }

private:
    void splitWords(const std::string& text) {
        words_.clear();
        size_t i = 0, n = text.size();
        while (i < n) {
            while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
            size_t start = i;
            while (i < n && text[i] != ' ' && text[i] != '\t') ++i;
            if (i > start) words_.emplace_back(text, start, i - start);
        }
    }

    // Words 1-3 as numbers; a missing word or one that is no number reads
    // as 0. Only the first 255 characters of a word are looked at.
    Vector3D vectorFromWords() const {
        double v[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < 3 && k + 1 < static_cast<int>(words_.size()); ++k) {
            std::string word = words_[static_cast<size_t>(k) + 1].substr(0, 255);
            if (!scanDoubleC(word.c_str(), &v[k])) v[k] = 0.0;
        }
        return {v[0], v[1], v[2]};
    }

    // The entry of a 1-based reference of this file, or -1 (reported) when
    // it names no entry read so far. Relative (negative) references are not
    // resolved by this reader.
    static int resolve(const std::string& field, int base, int count, const char* what) {
        int n = 0;
        if (!scanIntC(field.c_str(), &n)) n = 0;
        int64_t index = int64_t{base} + n - 1;
        if (n <= 0 || index >= count) {
            std::printf("OBJ Import: %s reference %lld out of range !\n", what,
                        static_cast<long long>(index));
            return -1;
        }
        return static_cast<int>(index);
    }

    void element(MeshElementBuilder& builder) {
        builder.clear();
        std::string fields[3];
        for (size_t w = 1; w < words_.size(); ++w) {
            // i, i/j, i/j/k or i//k; fields past the third are ignored.
            const std::string& word = words_[w];
            int fieldCount = 0;
            size_t start = 0;
            while (fieldCount < 3) {
                size_t slash = word.find('/', start);
                fields[fieldCount++] = word.substr(
                    start, slash == std::string::npos ? std::string::npos : slash - start);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            int p = resolve(fields[0], positionBase_, mesh_.positionCount(), "vertex");
            if (p >= 0) builder.addPositionIndex(p);
            if (fieldCount >= 2 && !fields[1].empty()) {
                int t = resolve(fields[1], texCoordBase_, mesh_.texCoordCount(), "texture vertex");
                if (t >= 0) builder.addTexCoordIndex(t);
            }
            if (fieldCount >= 3) {
                int n = resolve(fields[2], normalBase_, mesh_.normalCount(), "normal");
                if (n >= 0) builder.addNormalIndex(n);
            }
        }
        builder.commit();
    }

    GeometryInterface& mesh_;
    int positionBase_, texCoordBase_, normalBase_;
    std::vector<std::string> words_;
    MeshElementBuilder faces_, lines_, points_;
};

}  // namespace

int readObjGeometryText(GeometryInterface& mesh, const char* bytes, size_t size) {
    ObjGeometryReader reader(mesh);
    LineSplitter lines;
    lines.feed(bytes, size, reader);
    lines.flush(reader);
    return 0;
}

int readObjGeometry(GeometryInterface& mesh, const char* path) {
    AFile file(path);
    if (file.openRead() != 0) return -1;
    ObjGeometryReader reader(mesh);
    LineSplitter lines;
    std::vector<char> chunk(65536);
    int n;
    while ((n = file.read(chunk.data(), static_cast<int>(chunk.size()))) > 0)
        lines.feed(chunk.data(), static_cast<size_t>(n), reader);
    lines.flush(reader);
    file.close();
    return 0;
}

void registerObjFormat() {
    setObjFileReader(readObjGeometry);
}
