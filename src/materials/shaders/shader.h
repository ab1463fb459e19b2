// Shaders: procedural and image textures.
//
// Given a rectangle of 2D texture space (the footprint of one sample), a
// shader returns a colour with straight alpha. Its placement (translate,
// rotate, scale about the texture centre (0.5, 0.5)) is kept as a matrix
// that the shader layer applies before it evaluates the shader.
//
// evaluate() runs on every render thread at once: it only reads the shader.
// Placement changes, reading and editing happen on the main thread while no
// render runs.
#pragma once

#include <vector>

#include "core/color.h"
#include "core/command_enabler.h"
#include "core/matrix4x4.h"
#include "geometry/transform.h"

class ImageFile;
class Scene;
class ShaderParamList;

// The ShaderKind codes.
enum ShaderKind : int {
    kShaderUnset = 1,
    kShaderColor = 2,
    kShaderImage = 3,
    kShaderGradient = 4,
    kShaderNoisePerlin = 5,
    kShaderNoiseWorley = 6,
    kShaderGrid = 7,
    kShaderLayerMap = 8,  // 8 + n stands for material-stack layer n
};

// Luminance of a shader colour: the weights of this subsystem, summing to 1.
inline float shaderLuminance(const ColorRGBA& c) {
    return 0.37333333f * c.r + 0.32f * c.g + 0.30666667f * c.b;
}

class Shader : public CommandEnabler {
public:
    Shader();
    ~Shader() override = default;

    // The placement line ("transform", only when the placement is not the
    // identity). Every class writes this first.
    int writeCommands(CommandIO& io) override;
    const char* className() const override { return "Shader"; }
    // "transform" and "end", which every class's table starts from.
    static const KeywordTable& baseKeywords();

    // Kind, placement and matrix of other; classes then copy their
    // parameters.
    virtual void copyFrom(const Shader& other);
    // Equal kind, transformed flag and placement (exactly, origin included).
    bool equalsBase(const Shader& other) const;
    // equalsBase; classes add their parameters.
    virtual bool equals(const Shader& other) const { return equalsBase(other); }
    // A new shader of the same class and settings, owned by the caller.
    virtual Shader* clone() const = 0;
    virtual const char* shortName() const = 0;
    virtual const char* displayName() const = 0;
    virtual std::string toolTip() const = 0;
    // Restores the class's default parameters and releases what it holds.
    virtual void resetToDefaults() {}
    // Takes the values of an editor's parameter rows.
    virtual void applyEditorValues(const ShaderParamList&) {}
    virtual bool hasEditor() const = 0;
    // Opens the shader's editor modally (part 3 for a layer's colour shader,
    // 4 for its alpha shader; justPicked when the shader was just chosen).
    // True when the user accepted a change.
    virtual bool openEditor(void* ownerWindow, int part, bool justPicked);

    // The colour at a footprint with corners (uA, vA) and (uB, vB) in the
    // shader's own texture space. With grey, a grey level in r, g and b and
    // alpha 1. time is the scene time of movie media; pointSample asks image
    // shaders for the nearest pixel at (uA, vA).
    virtual ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                               bool pointSample) const = 0;

    // The size at which the shader is best baked into a texture.
    virtual void naturalSize(int* width, int* height) const;
    // The duration of the shader's movie in seconds; 0 for none.
    virtual double mediaDuration() const { return 0.0; }
    virtual bool isLayerMap() const { return false; }
    virtual bool usesLayer(int) const { return false; }
    virtual bool hasAnimatedMedia() const { return false; }
    // Adds the movies the shader shows.
    virtual void collectMedia(std::vector<ImageFile*>&) const {}
    // Re-resolves media links in the scene the shader now belongs to.
    virtual void relinkMediaTo(Scene*) {}
    // The same when a material moves from one scene to another by copy mode.
    virtual void relinkMedia(Scene*, Scene*, int) {}
    virtual void markMediaForWrite() {}

    int kind() const { return kind_; }
    bool transformed() const { return transformed_; }
    const Transform& placement() const { return placement_; }
    const Matrix4x4& textureMatrix() const { return textureMatrix_; }
    // Stores the placement and rebuilds the texture matrix: a point p maps
    // to c + S R (p - c + t) with c = (0.5, 0.5, 0), R the rotation by the
    // negated angles, S the scale. transformed becomes false when the
    // matrix is the identity within 0.00001.
    void setTransform(const Transform& placement);

    // Writes "begin <class> <index>", the keywords and "end <class>".
    int writeBlock(CommandIO& io, int index) { return writeIndexedBlock(io, index); }

protected:
    void setKind(int kind) { kind_ = kind; }

private:
    int readTransform(CommandIO& io);

    int kind_ = kShaderUnset;
    bool transformed_ = false;
    Transform placement_{"trs", "xyz"};
    Matrix4x4 textureMatrix_;
};

// Reads the four floats r, g, b, a of a colour line into color: kStreamOk,
// or kStreamError with color unchanged when they cannot be read.
int readColorValues(CommandIO& io, ColorRGBA& color);

// The size the procedural shaders are baked at ("ShaderTextureWidth" and
// "ShaderTextureHeight" of the preferences; 256 x 256 by default).
int shaderTextureWidth();
int shaderTextureHeight();
void setShaderTextureSize(int width, int height);
