/*
 * Holds the process-wide texture size that noise shaders report as their natural size, and the
 * base Shader behaviour. That behaviour is copying and comparing the placement, deriving the
 * texture matrix from it, and writing and reading the transform block. setTransform is where
 * textureMatrix_ and transformed_ are computed from a placement. readTransform goes through it, so
 * reading a block sets the placement, the matrix and the flag together.
 */
#include "materials/shaders/shader.h"

#include <atomic>

namespace {

// Both values are 256 until setShaderTextureSize stores new ones, and each is loaded and stored as
// a whole value.
std::atomic<int> gTextureWidth{256};
std::atomic<int> gTextureHeight{256};

}  // namespace

int shaderTextureWidth() {
    return gTextureWidth.load(std::memory_order_relaxed);
}

int shaderTextureHeight() {
    return gTextureHeight.load(std::memory_order_relaxed);
}

void setShaderTextureSize(int width, int height) {
    gTextureWidth.store(width, std::memory_order_relaxed);
    gTextureHeight.store(height, std::memory_order_relaxed);
}

int readColorValues(CommandIO& io, ColorRGBA& color) {
    float c[4];
    if (io.readFloats(c, 4) != 0) return kStreamError;
    color = ColorRGBA(c[0], c[1], c[2], c[3]);
    return kStreamOk;
}

Shader::Shader() {
    setIdentity(textureMatrix_);
}

void Shader::copyFrom(const Shader& other) {
    kind_ = other.kind_;
    transformed_ = other.transformed_;
    placement_ = other.placement_;
    textureMatrix_ = other.textureMatrix_;
}

bool Shader::equalsBase(const Shader& other) const {
    return kind_ == other.kind_ && transformed_ == other.transformed_ &&
           placement_.equals(other.placement_);
}

bool Shader::openEditor(void*, int, bool) {
    return false;
}

// A large default for shaders without a texture of their own; the noise shaders override it with
// the shared texture size.
void Shader::naturalSize(int* width, int* height) const {
    *width = 100000;
    *height = 100000;
}

void Shader::setTransform(const Transform& placement) {
    placement_ = placement;
    const Vector3D& t = placement.translate();
    const Vector3D& r = placement.rotate();
    const Vector3D& s = placement.scale();
    // Row-vector storage: the product applies its left factor first.
    Matrix4x4 step, rotation, scale, m, n;
    // Moves x and y by the translation minus the centre (0.5, 0.5), rotates by the negated angles
    // and scales, then adds 0.5 back. Rotation and scale therefore pivot about the texture centre.
    // The origin is kept in placement_ but does not enter the matrix.
    setTranslation(step, t.x - 0.5, t.y - 0.5, t.z);
    rotation.setEulerRotation(-r.x, -r.y, -r.z, "xyz");
    setScale(scale, s.x, s.y, s.z);
    multiplyMatrices(m, step, rotation);
    multiplyMatrices(n, m, scale);
    setTranslation(step, 0.5, 0.5, 0.0);
    multiplyMatrices(textureMatrix_, n, step);
    // An identity result leaves transformed_ false, so writeCommands writes nothing and returns 0.
    transformed_ = !textureMatrix_.isIdentity();
}

int Shader::writeCommands(CommandIO& io) {
    if (!transformed_) return 0;
    const Vector3D& o = placement_.origin();
    const Vector3D& t = placement_.translate();
    const Vector3D& r = placement_.rotate();
    const Vector3D& s = placement_.scale();
    // The four vectors are written as origin, translate, rotate and scale, the same order in which
    // readTransform reads them back.
    return io.writeFormatted("transform\n\t%g %g %g\n\t%g %g %g\n\t%g %g %g\n\t%g %g %g\n", o.x,
                             o.y, o.z, t.x, t.y, t.z, r.x, r.y, r.z, s.x, s.y, s.z);
}

const KeywordTable& Shader::baseKeywords() {
    static const KeywordTable table({
        {"transform", keywordHandler<Shader, &Shader::readTransform>},
        {"end", endBlockHandler},
    });
    return table;
}

// All four vectors must read, or the shader stays as it was.
int Shader::readTransform(CommandIO& io) {
    double v[4][3];
    for (auto& vector : v)
        if (io.readVector3(vector) != 0) return kStreamError;
    Transform placement("trs", "xyz");
    placement.setOrigin(Vector3D(v[0][0], v[0][1], v[0][2]));
    placement.setTranslate(Vector3D(v[1][0], v[1][1], v[1][2]));
    placement.setRotate(Vector3D(v[2][0], v[2][1], v[2][2]));
    placement.setScale(Vector3D(v[3][0], v[3][1], v[3][2]));
    setTransform(placement);
    return kStreamOk;
}
