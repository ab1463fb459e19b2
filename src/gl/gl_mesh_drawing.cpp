/*
 * Draws objects' packed display meshes in OpenGL, face by face, under each face's material stack.
 * drawObjectMeshes sets the matrix, the flat or selection colour and the fade, ghost and solo
 * stipples. It then points the vertex arrays at the mesh, from a buffer object or from memory, and
 * hands the mesh to drawMeshByMaterial. That function walks sides, stack layers and elements, runs
 * the material callback only when the stack item changes, and batches consecutive polygon faces
 * into one triangle draw through FaceRun. Triangle lists and buffer objects are cached per
 * geometry address under one mutex; ageFaceTriangles, called once per pass, retires unused entries
 * and clearFaceTriangles drops them all. drawObjectReflections and drawReflectionLayer redraw the
 * same faces with sphere-mapped reflection textures where the depth is equal.
 */
#include "gl/gl_mesh_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "gl/gl_camera.h"
#include "gl/gl_context.h"
#include "gl/gl_curve_handles.h"
#include "gl/gl_draw_order.h"
#include "gl/gl_profile_outlines.h"
#include "gl/gl_scene_pass.h"
#include "gl/gl_textures.h"
#include "materials/material.h"
#include "render/render_settings.h"
#include "scene/model/dag_node.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/object_ports.h"
#include "scene/model/scene.h"

namespace {

// Option bits tested with Object::hasOption; when both hidden bits are set, neither drawing
// function draws the object.
constexpr unsigned kOptionBothSides = 1;
constexpr unsigned kOptionFrontHidden = 2;
constexpr unsigned kOptionBackHidden = 4;

// A 32 x 32 stipple of a block of rows repeated; each row one byte
// repeated four times (a 4-bit group repeated eight times).
struct Stipple {
    // 32 rows of 4 bytes, the 128 bytes glPolygonStipple reads.
    GLubyte bytes[128];
    // The block must not be empty, since r % rows.size() picks the row; with the block {0xAA,
    // 0x55}, rows 0, 2, 4 … hold 0xAA and rows 1, 3, 5 … hold 0x55, in all four bytes of each row.
    explicit Stipple(std::initializer_list<GLubyte> block) {
        std::vector<GLubyte> rows(block);
        for (int r = 0; r < 32; ++r)
            for (int b = 0; b < 4; ++b) bytes[r * 4 + b] = rows[r % rows.size()];
    }
};

// Opacity 0: one pixel in rows 1, 9, 17 and 25 at columns 1, 9, 17, 25.
struct SparseStipple {
    GLubyte bytes[128] = {};
    SparseStipple() {
        // Sets 0x80 in byte k of row 8k; with LSB_FIRST off (see setPolygonStipple), that byte's
        // first bit is column 8k, counting from zero.
        for (int k = 0; k < 4; ++k) bytes[(k * 8) * 4 + k] = 0x80;
    }
};

// Saves the pixel-store state and sets its defaults, so the caller's unpack settings cannot skew
// or reorder the pattern; polygon stippling is left enabled.
void setPolygonStipple(const GLubyte* pattern) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPolygonStipple(pattern);
    glPopClientAttrib();
    glEnable(GL_POLYGON_STIPPLE);
}

// Does nothing at render level; the stipple functions in this file never set a stipple at render
// level.
void stipplesOff(const RenderSettings& settings) {
    if (settings.renderLevel) return;
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_LINE_STIPPLE);
}

bool hidesBothSides(const Object& object) {
    return object.hasOption(kOptionFrontHidden) && object.hasOption(kOptionBackHidden);
}

// Walks the ancestors up to, but not including, the root; any selected one counts.
bool parentSelected(Object& object) {
    for (DAGNode* node = object.parent(); node != nullptr && !node->isRoot(); node = node->parent())
        if (node->isSelected()) return true;
    return false;
}

// Hidden objects, hidden object parents and null primitives are not drawn.
bool shownInHierarchy(Object& object, const RenderSettings& settings) {
    // A null primitive is skipped even when hidden objects are shown.
    if (auto* primitive = dynamic_cast<ObjectP*>(&object))
        if (primitive->isNullPrimitive()) return false;
    if (settings.showHiddenObjects) return true;
    if (!object.isVisibleInHierarchy()) return false;
    // Only the chain of Object ancestors is checked: the walk stops at the first ancestor of
    // another member type.
    for (DAGNode* node = object.parent(); node != nullptr; node = node->parent()) {
        if (node->memberType() != MemberType::Object) break;
        if (!node->isVisibleInHierarchy()) return false;
    }
    return true;
}

// Position of the object in a member list, -1 when absent.
int listPosition(const GrowArray<NameHandle>& list, const Object& object) {
    // Matches by address, comparing each handle's member with the object seen as a SceneMember.
    for (int i = 0; i < list.count; ++i)
        if (list[i].member() == static_cast<const SceneMember*>(&object)) return i;
    return -1;
}

bool flagAt(const GrowArray<NameHandle>& list, const GrowArray<std::uint8_t>& flags, int i) {
    // The flags are read only while they run parallel to the list (equal counts); a position of -1
    // from listPosition gives false.
    return flags.count == list.count && i >= 0 && i < flags.count && flags[i] != 0;
}

// Stipples both filled polygons and lines with the ghost patterns.
void enableGhostStipple() {
    setPolygonStipple(ghostStipplePattern());
    glLineStipple(1, kGhostLineStipple);
    glEnable(GL_LINE_STIPPLE);
}

// The solo stipple: a track that is not solo while another is.
void soloStipple(Object& object, const RenderSettings& settings) {
    // Only while some track is solo, outside render level, and only for an object whose
    // getObjectSolo answer is 1.
    GLSceneTracks* tracks = glSceneTracks();
    if (tracks == nullptr || settings.renderLevel || !sceneHasSoloTrack()) return;
    if (tracks->getObjectSolo(&object) == 1) setPolygonStipple(ghostStipplePattern());
}

// Whether meshes go to OpenGL in buffer objects: the entry points exist
// and every context shares its objects with the others, so that a buffer
// made while one view draws serves every view. Asked with a context
// current.
bool meshBuffersUsable() {
    const GLGlobalState& g = glGlobals();
    const GLExtensionFunctions& f = g.fn;
    // Context sharing is checked first; the extension string is then read only once per process,
    // by the context current at the first call that gets that far.
    if (!g.sharingWorked || f.glGenBuffersARB == nullptr || f.glDeleteBuffersARB == nullptr ||
        f.glBindBufferARB == nullptr || f.glBufferDataARB == nullptr)
        return false;
    static const bool extension = hasGLExtension("GL_ARB_vertex_buffer_object");
    return extension;
}

// Points the vertex, normal and texture-coordinate arrays at the mesh's
// vertices: in the buffer object when there is one, else in its memory.
void submitVertexArray(PackedObjDB& geometry, GLuint buffer) {
    if (buffer == 0) {
        // glInterleavedArrays also enables the texture-coordinate, normal and vertex arrays;
        // disableArrays turns them off after drawing.
        glInterleavedArrays(GL_T2F_N3F_V3F, sizeof(PackedVertex), geometry.vertices().data);
        return;
    }
    // The arrays keep the buffer they were pointed into: it is unbound at
    // once, so that no other drawing takes its pointers as offsets in it.
    const GLExtensionFunctions& f = glExt();
    f.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    // With a buffer bound, the null pointer is offset 0 into it.
    glInterleavedArrays(GL_T2F_N3F_V3F, sizeof(PackedVertex), nullptr);
    f.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

// Undoes the client states that glInterleavedArrays enabled.
void disableArrays() {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// One GL_LINES segment from vertex a to vertex b, using a's normal for both ends.
void segment(const PackedObjDB& geometry, int a, int b) {
    const PackedVertex& first = geometry.vertices()[a];
    const PackedVertex& second = geometry.vertices()[b];
    glNormal3f(first.nx, first.ny, first.nz);
    glVertex3f(first.px, first.py, first.pz);
    glNormal3f(first.nx, first.ny, first.nz);
    glVertex3f(second.px, second.py, second.pz);
}

// The group's polygon outline, or its tag's outline edges when the
// display geometry has them.
void drawGroupLines(PackedObjDB& geometry, const PackedElement& group, double lineWidth) {
    glLineWidth(static_cast<float>(lineWidth));
    const GrowArray<OutlineEdge>* edges = nullptr;
    if (auto* display = dynamic_cast<DisplayGeometry*>(&geometry))
        if (group.tag >= 0) edges = display->outlineEdges(group.tag);
    glBegin(GL_LINES);
    if (edges != nullptr) {
        for (const OutlineEdge& e : *edges) segment(geometry, e.from, e.to);
    } else {
        // Without outline edges, each corner is joined to the one before it and the first to the
        // last; with 4 corners the segments are (3,0), (0,1), (1,2), (2,3).
        const int* indices = geometry.indexPool().data + group.firstIndex;
        int n = group.cornerCount;
        for (int i = 0; i < n; ++i) segment(geometry, indices[i == 0 ? n - 1 : i - 1], indices[i]);
    }
    glEnd();
    // Line width goes back to 1 for whatever draws next.
    glLineWidth(1.0f);
}

void drawGroup(const PackedObjDB& geometry, const PackedElement& group) {
    // The indices are read from the index pool in memory, so no element buffer may be bound here;
    // FaceRun binds its buffer only around its own call.
    drawElementsOfKind(group.kind, group.cornerCount, GL_UNSIGNED_INT,
                       geometry.indexPool().data + group.firstIndex);
}

// The faces of a display geometry as triangles, kept between pictures so
// that runs of faces under one material go to OpenGL in one call rather
// than one call per face. A face of n corners becomes the triangles
// (c[i-1], c[i], c[0]) for i = 2 .. n-1: the very triangles, in the very
// corner order, that the rasteriser makes of a GL_POLYGON, so the pixels
// are the same.
struct FaceTriangles {
    // Three indices per triangle; a face of corners c0 … c4 gives (c1,c2,c0), (c2,c3,c0),
    // (c3,c4,c0), nine indices.
    std::vector<GLuint> indices;
    // Per element, the first of its indices; one more entry at the end.
    std::vector<int> start;
};

// The corners of one face as the triangle lists were built from them.
struct FaceKey {
    int kind;
    int cornerCount;
    int firstIndex;
    bool operator==(const FaceKey& o) const {
        return kind == o.kind && cornerCount == o.cornerCount && firstIndex == o.firstIndex;
    }
};

struct FaceTrianglesEntry {
    // What the triangles were built from: compared at every use, so that
    // geometry changed in place (the same mesh at the same address) is
    // never drawn through stale triangles. The comparison costs far less
    // than one OpenGL call per face.
    std::vector<int> indexPool;
    std::vector<FaceKey> faces;
    // The cache pass when the entry was last used, compared by ageFaceTriangles.
    std::uint64_t lastPass = 0;
    FaceTriangles triangles;
    // The mesh kept in buffer objects of the shared contexts, so that a
    // picture does not send it to OpenGL again: the face triangles, sent
    // whenever they are built again, and the vertices as of vertexStamp,
    // the display geometry's stamp when they were sent (0: none sent).
    GLuint indexBuffer = 0;
    // Cleared whenever the triangles are built again, so the index buffer is refilled on its next
    // use.
    bool indicesSent = false;
    GLuint vertexBuffer = 0;
    std::uint64_t vertexStamp = 0;
    // Compared along with the stamp, so a change in vertex count also sends the vertices again.
    int vertexCount = 0;
};

struct FaceTrianglesCache {
    // Every read or change of entries and pass takes this lock.
    std::mutex mutex;
    // Keyed by address only; a different mesh later at the same address is caught by sameFaces and
    // by the vertex stamp.
    std::unordered_map<const PackedObjDB*, FaceTrianglesEntry> entries;
    std::uint64_t pass = 0;
};

FaceTrianglesCache& faceTrianglesCache() {
    // A function-local static, built on first use.
    static FaceTrianglesCache cache;
    return cache;
}

// Deletes the entry's buffer objects, with a context current; without one
// they are left to the contexts that own them.
void deleteBuffers(FaceTrianglesEntry& entry) {
    const GLExtensionFunctions& f = glExt();
    if (wglGetCurrentContext() != nullptr && f.glDeleteBuffersARB != nullptr) {
        if (entry.indexBuffer != 0) f.glDeleteBuffersARB(1, &entry.indexBuffer);
        if (entry.vertexBuffer != 0) f.glDeleteBuffersARB(1, &entry.vertexBuffer);
    }
    // The entry's state is reset whether or not the buffers could be deleted, so the next use
    // makes and fills new ones.
    entry.indexBuffer = entry.vertexBuffer = 0;
    entry.indicesSent = false;
    entry.vertexStamp = 0;
}

// Sends size bytes into the buffer (made when 0) as its whole contents.
void fillBuffer(GLuint& buffer, GLenum target, const void* data, size_t size) {
    const GLExtensionFunctions& f = glExt();
    // A new name is made only the first time; later calls replace the whole contents of the same
    // buffer.
    if (buffer == 0) f.glGenBuffersARB(1, &buffer);
    f.glBindBufferARB(target, buffer);
    f.glBufferDataARB(target, static_cast<GLsizeiptrARB>(size), data, GL_STATIC_DRAW_ARB);
    // Unbinding afterwards keeps other array and index pointers meaning memory, not offsets into
    // this buffer.
    f.glBindBufferARB(target, 0);
}

void buildFaceTriangles(const PackedObjDB& geometry, FaceTriangles& out) {
    const GrowArray<PackedElement>& elements = geometry.elements();
    const GrowArray<int>& pool = geometry.indexPool();
    out.indices.clear();
    // One start per element plus a final end, so element e always spans start[e] .. start[e+1].
    out.start.assign(static_cast<size_t>(elements.count) + 1, 0);
    for (int e = 0; e < elements.count; ++e) {
        out.start[e] = static_cast<int>(out.indices.size());
        const PackedElement& group = elements[e];
        // Non-polygons, faces of fewer than 3 corners and faces running past the pool get an empty
        // span and are drawn singly or not at all by FaceRun.
        if (group.kind != 0 || group.firstIndex < 0 || group.cornerCount < 3) continue;
        // Added in long long so that a huge firstIndex cannot overflow the bound check.
        if (static_cast<long long>(group.firstIndex) + group.cornerCount > pool.count) continue;
        const int* corners = pool.data + group.firstIndex;
        for (int i = 2; i < group.cornerCount; ++i) {
            out.indices.push_back(static_cast<GLuint>(corners[i - 1]));
            out.indices.push_back(static_cast<GLuint>(corners[i]));
            out.indices.push_back(static_cast<GLuint>(corners[0]));
        }
    }
    out.start[elements.count] = static_cast<int>(out.indices.size());
}

bool sameFaces(const FaceTrianglesEntry& entry, const PackedObjDB& geometry) {
    const GrowArray<int>& pool = geometry.indexPool();
    const GrowArray<PackedElement>& elements = geometry.elements();
    if (entry.indexPool.size() != static_cast<size_t>(pool.count) ||
        entry.faces.size() != static_cast<size_t>(elements.count))
        return false;
    // memcmp is skipped for an empty pool, whose data need not point anywhere.
    if (pool.count > 0 &&
        std::memcmp(entry.indexPool.data(), pool.data, sizeof(int) * pool.count) != 0)
        return false;
    for (int e = 0; e < elements.count; ++e) {
        const PackedElement& group = elements[e];
        if (!(entry.faces[e] == FaceKey{group.kind, group.cornerCount, group.firstIndex}))
            return false;
    }
    return true;
}

// The face triangles of a display geometry, built again whenever its faces
// differ from those they were built from; with buffers, also in the index
// buffer, which is set (0 without).
const FaceTriangles* faceTrianglesFor(const PackedObjDB& geometry, bool buffers,
                                      GLuint* indexBuffer) {
    FaceTrianglesCache& cache = faceTrianglesCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // operator[] makes an empty entry on first sight of a geometry; sameFaces then fails unless
    // the geometry has no indices or elements, and the triangles are built.
    FaceTrianglesEntry& entry = cache.entries[&geometry];
    if (!sameFaces(entry, geometry)) {
        const GrowArray<int>& pool = geometry.indexPool();
        entry.indexPool.assign(pool.data, pool.data + pool.count);
        entry.faces.clear();
        for (const PackedElement& group : geometry.elements())
            entry.faces.push_back(FaceKey{group.kind, group.cornerCount, group.firstIndex});
        buildFaceTriangles(geometry, entry.triangles);
        entry.indicesSent = false;
    }
    entry.lastPass = cache.pass;
    *indexBuffer = 0;
    if (buffers && !entry.triangles.indices.empty()) {
        if (!entry.indicesSent) {
            fillBuffer(entry.indexBuffer, GL_ELEMENT_ARRAY_BUFFER_ARB,
                       entry.triangles.indices.data(),
                       entry.triangles.indices.size() * sizeof(GLuint));
            entry.indicesSent = true;
        }
        *indexBuffer = entry.indexBuffer;
    }
    return &entry.triangles;
}

// The buffer object holding the vertices of the object's display geometry
// at level, sent again whenever the geometry's stamp changes; 0 where
// meshes are not kept in buffers.
GLuint vertexBufferFor(Object& object, DetailLevel level, const PackedObjDB& geometry) {
    if (!meshBuffersUsable()) return 0;
    const Object::DisplayGeometryPort* port =
        object.displayGeometryPort(object.effectiveLevel(level));
    const std::uint64_t stamp = port != nullptr ? port->stamp() : 0;
    const GrowArray<PackedVertex>& vertices = geometry.vertices();
    // Without a stamp (no port, or stamp 0) or without vertices, nothing is cached and the arrays
    // come from memory.
    if (stamp == 0 || vertices.count == 0) return 0;
    FaceTrianglesCache& cache = faceTrianglesCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    FaceTrianglesEntry& entry = cache.entries[&geometry];
    if (entry.vertexStamp != stamp || entry.vertexCount != vertices.count) {
        fillBuffer(entry.vertexBuffer, GL_ARRAY_BUFFER_ARB, vertices.data,
                   sizeof(PackedVertex) * static_cast<size_t>(vertices.count));
        entry.vertexStamp = stamp;
        entry.vertexCount = vertices.count;
    }
    entry.lastPass = cache.pass;
    return entry.vertexBuffer;
}

// Runs of consecutive faces drawn as one list of triangles, taken from the
// index buffer where there is one.
class FaceRun {
public:
    // A run is the span first_ .. end_ of the triangle indices, -1 .. -1 when empty; elements
    // extend it while each begins where the last ended.
    FaceRun(const PackedObjDB& geometry, const FaceTriangles* triangles, GLuint indexBuffer)
        : geometry_(geometry), triangles_(triangles), indexBuffer_(indexBuffer) {}
    // Any pending run is drawn when the object leaves scope.
    ~FaceRun() { flush(); }

    // Draws the element now or adds it to the run.
    void draw(int element, const PackedElement& group) {
        // A non-polygon, or any element when there are no triangles, ends the run and is drawn
        // alone, keeping the draw order.
        if (triangles_ == nullptr || group.kind != 0) {
            flush();
            drawGroup(geometry_, group);
            return;
        }
        const int first = triangles_->start[element], end = triangles_->start[element + 1];
        // Empty spans add nothing and leave the run open; the next element starts at the same end,
        // so the run continues across them.
        if (first == end) return;
        // Also taken on the first element, when end_ is -1; e.g. element 3 spanning 12 .. 21 then
        // element 4 spanning 21 .. 27 make one run 12 .. 27, one call of 15 indices.
        if (end_ != first) {
            flush();
            first_ = first;
        }
        end_ = end;
    }
    // Sends the run; called before any change of OpenGL state.
    void flush() {
        if (end_ > first_) {
            if (indexBuffer_ != 0) {
                // Bound only around the call: other groups' indices are in
                // memory.
                const GLExtensionFunctions& f = glExt();
                f.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer_);
                glDrawElements(GL_TRIANGLES, end_ - first_, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(sizeof(GLuint) * first_));
                f.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
            } else {
                glDrawElements(GL_TRIANGLES, end_ - first_, GL_UNSIGNED_INT,
                               triangles_->indices.data() + first_);
            }
        }
        first_ = end_ = -1;
    }

private:
    const PackedObjDB& geometry_;
    const FaceTriangles* triangles_;
    GLuint indexBuffer_;
    int first_ = -1;
    int end_ = -1;
};

int deepestStack(Object& object) {
    // At least one layer; otherwise the largest item count over the front and back stacks.
    int layers = 1;
    for (bool front : {true, false}) {
        GrowArray<MaterialStack>* stacks = object.materialStacks(front);
        if (stacks == nullptr) continue;
        for (const MaterialStack& s : *stacks) layers = std::max(layers, s.itemCount());
    }
    return layers;
}

}  // namespace

// Picks a pattern by opacity: 0 or less gives the sparse one, 0.3 the eighth, 0.6 the quarter, and
// 0.75 and above the half; the patterns are built once.
const GLubyte* fadeStipplePattern(double opacity) {
    static const SparseStipple none;
    static const Stipple sixteenth({0x88, 0x00, 0x00, 0x00});
    static const Stipple eighth({0x00, 0x22, 0x00, 0x88});
    static const Stipple quarter({0x55, 0x00, 0xAA, 0x00});
    static const Stipple half({0xAA, 0x55});
    if (opacity <= 0.0) return none.bytes;
    if (opacity < 0.25) return sixteenth.bytes;
    if (opacity < 0.5) return eighth.bytes;
    if (opacity < 0.75) return quarter.bytes;
    return half.bytes;
}

// The same hatch serves the ghost and solo stipples.
const GLubyte* ghostStipplePattern() {
    static const Stipple hatch({0x11, 0x22, 0x44, 0x88});
    return hatch.bytes;
}

// Always returns 0. The cleanup at the end runs even when the object is hidden in the hierarchy,
// once the geometry exists.
int drawObjectMeshes(Object& object, const RenderSettings& settings, int drawIndex,
                     const ColorRGBA* ambient, int mode, std::uint8_t* reflectionMark) {
    if (hidesBothSides(object)) return 0;
    if (settings.renderLevel && !object.isDrawable()) return 0;
    DetailLevel level = drawingLevel(settings);
    PackedObjDB* geometry = object.displayGeometry(level, nullptr);
    if (geometry == nullptr) return 0;

    glPushMatrix();
    // In local coordinates in 2D, each object is pushed back by its draw index: index 3 is drawn
    // at z -3.
    if (!settings.localCoordinates)
        multiplyGLMatrix(object.worldMatrix());
    else if (settings.drawing2D)
        glTranslated(0.0, 0.0, -drawIndex);

    bool parentIsSelected = parentSelected(object);
    ColorRGBA flat = settings.objectColor;
    if (settings.showEditorGuides || settings.showObjectOverlays) {
        const ColorRGBA* chosen = nullptr;
        // A selected parent wins over the object's own selection.
        if (parentIsSelected)
            chosen = &settings.parentSelectedColor;
        else if (object.isSelected())
            chosen =
                object.isPrimarySelection() ? &settings.selectionColor : &settings.selectedColor;
        if (chosen != nullptr)
            flat = ColorRGBA(chosen->r * 0.75f, chosen->g * 0.75f, chosen->b * 0.75f, 1.0f);
    }
    glColor4f(flat.r, flat.g, flat.b, flat.a);

    if (shownInHierarchy(object, settings)) {
        bool lighting = settings.shadingMode != 0;
        if (lighting) {
            glEnable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
        } else {
            glDisable(GL_LIGHTING);
        }
        // The fade stipple is only for world-coordinate, interactive drawing when fading is on.
        if (!settings.localCoordinates && !settings.noFade && !settings.renderLevel &&
            object.opacity() < 1.0)
            setPolygonStipple(fadeStipplePattern(object.opacity()));

        bool ghost = false;
        int secondAt = listPosition(settings.secondMemberList, object);
        auto* extruded = dynamic_cast<ObjectX*>(&object);
        // A member of the second list is always ghost-stippled, and its flag decides whether curve
        // handles are drawn; in 2D, an extruded object only takes the flag from the main list,
        // without a stipple.
        if (secondAt >= 0) {
            enableGhostStipple();
            ghost = flagAt(settings.secondMemberList, settings.secondMemberFlags, secondAt);
        } else if (settings.drawing2D && extruded != nullptr) {
            ghost = flagAt(settings.memberList, settings.memberFlags,
                           listPosition(settings.memberList, object));
        }
        // The solo stipple applies only when there is no second member list.
        if (settings.secondMemberList.count == 0) soloStipple(object, settings);

        // The current colour is reset to white before the material callbacks; the unlit wireframe
        // sets the flat colour again.
        glColor4f(1, 1, 1, 1);
        submitVertexArray(*geometry, vertexBufferFor(object, level, *geometry));
        if (lighting) {
            MaterialCallbackContext context;
            context.settings = &settings;
            context.ambient = ambient;
            // Mode 1 runs acceptMaterial instead of the colour callback, and leaves the reflection
            // mark untouched.
            if (mode == 1) {
                drawMeshByMaterial(settings, object, *geometry, mode, 0, context, acceptMaterial);
            } else {
                drawMeshByMaterial(settings, object, *geometry, mode, 0, context,
                                   applyMaterialState);
                if (reflectionMark != nullptr)
                    *reflectionMark = (*reflectionMark != 0 || context.reflectionNeeded) ? 1 : 0;
            }
        }
        if (!settings.drawing2D) {
            // Unshaded 3D draws every group as a line loop in the flat colour, whatever its
            // material.
            if (settings.shadingMode == 0) {
                glColor4f(flat.r, flat.g, flat.b, flat.a);
                for (const PackedElement& group : geometry->elements())
                    if (group.cornerCount > 0 && group.firstIndex >= 0)
                        glDrawElements(GL_LINE_LOOP, group.cornerCount, GL_UNSIGNED_INT,
                                       geometry->indexPool().data + group.firstIndex);
            }
        } else if (extruded != nullptr) {
            // Lighting and blending are saved here and put back after the outlines and handles.
            bool wasLit = glIsEnabled(GL_LIGHTING), wasBlending = glIsEnabled(GL_BLEND);
            glDisable(GL_LIGHTING);
            glDisable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            Profile* profile = extruded->outlineProfile();
            bool selected = object.isSelected();
            glLineWidth(selected ? 2.0f : 1.0f);
            double alpha = selected ? settings.selectedAlpha2D : settings.otherAlpha2D;
            if (profile != nullptr) {
                drawProfileOutlines(profile->inputProfile(),
                                    profile->flattenedGeometry(DetailLevel::Preview2D), settings,
                                    alpha, selected, object.isPrimarySelection(), parentIsSelected);
            }
            // Stipples go off before the handles so that they are drawn solid.
            stipplesOff(settings);
            // Handles are for a selected, non-ghost object with a profile, and only when curve
            // handles are shown.
            if (!ghost && settings.showCurveHandles && selected && profile != nullptr) {
                glDisable(GL_BLEND);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                drawCurvePoints(object.scene(), settings, profile->inputProfile(),
                                settings.pointsOnly);
                glDisable(GL_BLEND);
                glDisable(GL_ALPHA_TEST);
                glDisable(GL_LIGHTING);
                disableTexturing();
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                drawCurveHandles(object.scene(), settings, profile->inputProfile(), false);
            }
            glLineWidth(1.0f);
            if (wasBlending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            if (wasLit) glEnable(GL_LIGHTING);
        }
    }
    // Restores the state every path may have changed: stipples, client arrays, matrix, lighting
    // and texturing.
    stipplesOff(settings);
    disableArrays();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    disableTexturing();
    return 0;
}

void drawMeshByMaterial(const RenderSettings& settings, Object& object, PackedObjDB& geometry,
                        int mode, int kind, MaterialCallbackContext& context,
                        MaterialCallback callback) {
    // Opacity decides only mode 2's skipping: in 2D it is the selected or other alpha, at render
    // level the object's opacity, outside mode 1.
    double opacity = 1.0;
    if (settings.drawing2D)
        opacity = object.isSelected() ? settings.selectedAlpha2D : settings.otherAlpha2D;
    else if (mode != 1 && settings.renderLevel)
        opacity = object.opacity();
    // In unshaded 2D the callbacks still run, but no group is drawn.
    bool drawGroups = !(settings.drawing2D && settings.shadingMode == 0);
    bool both = object.hasOption(kOptionBothSides);
    bool frontHidden = object.hasOption(kOptionFrontHidden);
    bool backHidden = object.hasOption(kOptionBackHidden);
    if (both || frontHidden || backHidden) glEnable(GL_CULL_FACE);
    // Two passes only with both sides: pass 0 culls back faces and pass 1 front faces. With the
    // back hidden alone there is one pass culling back faces; with both sides and the front
    // hidden, pass 0 is skipped and pass 1 draws with front faces culled.
    int passes = both ? 2 : 1;
    int layers = deepestStack(object);
    DetailLevel level = drawingLevel(settings);
    // The callback runs only when the stack item changes, across elements, layers and passes, and
    // lastAnswer holds its answer for the groups that follow.
    const MaterialStackItem* last = nullptr;
    bool lastAnswer = false;
    GLuint indexBuffer = 0;
    // Only kind 0 batches into triangles; other kinds draw each group directly.
    const FaceTriangles* triangles =
        kind == 0 ? faceTrianglesFor(geometry, meshBuffersUsable(), &indexBuffer) : nullptr;
    // Flushed before every state change, so that batched faces are drawn under the state they were
    // added with.
    FaceRun run(geometry, triangles, indexBuffer);
    // Set while nothing has enabled texturing since the last disableTexturing.
    bool texturingOff = false;
    // The layer's enabled item and material of each part, looked up once
    // per layer: a mesh has many faces of each part, and the material
    // lookup takes the scene's name lock.
    struct PartLayer {
        bool known = false;
        const MaterialStackItem* item = nullptr;
        MaterialX* material = nullptr;
    };
    // Indexed by part number; parts 0 .. 255 are cached for the current layer, and any other part
    // is looked up again for each element.
    std::vector<PartLayer> partLayers;
    for (int pass = 0; pass < passes; ++pass) {
        run.flush();
        if ((both && pass == 1) || frontHidden) glCullFace(GL_FRONT);
        if ((both && pass == 0) || backHidden) glCullFace(GL_BACK);
        bool front = pass == 0;
        if (front ? frontHidden : backHidden) continue;
        for (int layer = 0; layer < layers; ++layer) {
            auto lookUp = [&](int part) {
                PartLayer found;
                found.known = true;
                MaterialStack* stack = materialStackOrDefault(object, part, front);
                const MaterialStackItem* item = stack != nullptr ? stack->getItem(layer) : nullptr;
                if (item == nullptr || !item->enabled) return found;
                found.item = item;
                found.material = dynamic_cast<MaterialX*>(item->material());
                return found;
            };
            // Keeps the size but marks every part unknown, since each layer reads a different
            // stack item.
            partLayers.assign(partLayers.size(), PartLayer());
            for (int element = 0; element < geometry.elements().count; ++element) {
                const PackedElement& group = geometry.elements()[element];
                // Only groups of the requested kind with corners and a valid first index are
                // drawn.
                if (group.kind != kind || group.cornerCount == 0 || group.firstIndex < 0) continue;
                PartLayer single;
                PartLayer* known = &single;
                constexpr int kPartsKept = 256;
                if (group.part >= 0 && group.part < kPartsKept) {
                    if (partLayers.size() <= static_cast<size_t>(group.part))
                        partLayers.resize(static_cast<size_t>(group.part) + 1);
                    known = &partLayers[static_cast<size_t>(group.part)];
                }
                if (!known->known) *known = lookUp(group.part);
                const MaterialStackItem* item = known->item;
                MaterialX* material = known->material;
                if (item == nullptr || material == nullptr) continue;
                // Mode 2 draws only opaque groups: any opacity below 1 or material transparency
                // skips the group.
                if (mode == 2 && (opacity < 1.0 || material->getTransparencyAmount() > 0.0))
                    continue;
                if (item != last) {
                    run.flush();
                    last = item;
                    lastAnswer = callback(object, *item, context);
                    // A new callback may have enabled texturing, so matte groups must disable it
                    // again.
                    texturingOff = false;
                }
                if (!lastAnswer || !drawGroups) continue;
                int style = material->materialStyle();
                if (style == kMaterialMatte || style == kMaterialShadowCatcher) {
                    if (!texturingOff) {
                        run.flush();
                        disableTexturing();
                        texturingOff = true;
                    }
                    // Matte is drawn interactively and, at render level, in mode 1; the shadow
                    // catcher only interactively.
                    bool draws = style == kMaterialMatte ? (!settings.renderLevel || mode == 1)
                                                         : !settings.renderLevel;
                    if (draws) run.draw(element, group);
                } else if (style == kMaterialWireframe ||
                           (style == kMaterialHiddenLine && mode != 1)) {
                    run.flush();
                    object.baseGeometry(level);
                    // Wireframe, and hidden-line outside mode 1, draw the group's edges at the
                    // material's line width, never batched.
                    drawGroupLines(geometry, group, material->lineWidth);
                } else if (style == kMaterialHiddenLine) {
                    run.flush();
                    bool fill = material->getUseHiddenFill();
                    if (fill) {
                        glDisable(GL_LIGHTING);
                        const ColorRGBA& c = material->getHiddenFillColor();
                        glColor4f(c.r, c.g, c.b, c.a);
                        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    } else {
                        glColor4f(1, 1, 1, 1);
                    }
                    // Pushes the fill's depth back, so that coplanar lines stay in front of it.
                    glPolygonOffset(1.0f, 2.0f);
                    glEnable(GL_POLYGON_OFFSET_FILL);
                    drawGroup(geometry, group);
                    glDisable(GL_POLYGON_OFFSET_FILL);
                    // Colour writes are on only for a filled group and off after it.
                    if (fill) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                } else {
                    // All other styles join the current run.
                    run.draw(element, group);
                }
            }
        }
    }
    run.flush();
}

void ageFaceTriangles() {
    // Entries of geometry not drawn in the last 64 passes go.
    constexpr std::uint64_t kKeptPasses = 64;
    FaceTrianglesCache& cache = faceTrianglesCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    ++cache.pass;
    if (cache.pass % kKeptPasses != 0) return;
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        if (it->second.lastPass + kKeptPasses < cache.pass) {
            deleteBuffers(it->second);
            it = cache.entries.erase(it);
        } else {
            ++it;
        }
    }
}

void clearFaceTriangles() {
    // Drops every entry; buffers are deleted only where a context is current (see deleteBuffers).
    FaceTrianglesCache& cache = faceTrianglesCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (auto& [geometry, entry] : cache.entries) deleteBuffers(entry);
    cache.entries.clear();
}

// Like drawObjectMeshes, but visibility is only the object's own hierarchy flag, the solo stipple
// is not gated on the second list, and no colour or outlines are drawn; always returns 0.
int drawObjectReflections(Object& object, const RenderSettings& settings, int drawIndex) {
    if (hidesBothSides(object)) return 0;
    if (settings.renderLevel && !object.isDrawable()) return 0;
    glPushMatrix();
    if (!settings.localCoordinates)
        multiplyGLMatrix(object.worldMatrix());
    else if (settings.drawing2D)
        glTranslated(0.0, 0.0, -drawIndex);
    if (object.isVisibleInHierarchy() || settings.showHiddenObjects) {
        bool lighting = settings.shadingMode != 0;
        if (lighting) {
            glEnable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
        } else {
            glDisable(GL_LIGHTING);
        }
        if (!settings.localCoordinates && !settings.noFade && !settings.renderLevel &&
            object.opacity() < 1.0)
            setPolygonStipple(fadeStipplePattern(object.opacity()));
        soloStipple(object, settings);
        const DetailLevel level = drawingLevel(settings);
        PackedObjDB* geometry = object.displayGeometry(level, nullptr);
        if (geometry != nullptr) {
            glColor4f(1, 1, 1, 1);
            submitVertexArray(*geometry, vertexBufferFor(object, level, *geometry));
            if (lighting) drawReflectionLayer(*geometry, object, settings);
            disableArrays();
        }
        stipplesOff(settings);
    }
    glPopMatrix();
    glDisable(GL_LIGHTING);
    disableTexturing();
    return 0;
}

void drawReflectionLayer(PackedObjDB& geometry, Object& object, const RenderSettings& settings) {
    GLint bound = 0;
    // The 2D texture bound on entry is rebound after the attributes are popped.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_TEXTURE_BIT);
    // GL_EQUAL lets the reflection fall only on pixels where this surface's depth is already
    // written, blended over the colour there.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setTextureTarget(2);
    glDisable(GL_LIGHTING);
    // Sphere-map texture coordinates are generated from the normals for S and T.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // Alpha writes are off, so the reflection leaves destination alpha as the colour pass wrote
    // it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // These filters act on the texture bound at this point, the one bound on entry.
    if (settings.smoothTextures) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    MaterialCallbackContext context;
    context.settings = &settings;
    // Mode 4 with the reflection callback; every group of kind 0 goes through the same side, layer
    // and batching logic as the colour pass.
    drawMeshByMaterial(settings, object, geometry, 4, 0, context, applyReflectionState);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}
