// What the mesh code asks an object about the materials of its parts.
//
// The cartoon coordinates and the diced copies of packed meshes draw faces
// differently by the material style of their part (cartoon shading,
// wireframe, hidden line). The object that owns the mesh answers through its
// material stacks; the geometry code sees only this interface, so it does not
// depend on the scene model.
#pragma once

// The lighting models of a material. Cartoon, wireframe and hidden line
// also change how the mesh code treats a face.
enum MaterialStyleCode : int {
    kMaterialStandard = 0,
    kMaterialAbsolute = 1,
    kMaterialCartoon = 2,
    kMaterialMatte = 3,
    kMaterialShadowCatcher = 4,
    kMaterialWireframe = 5,
    kMaterialHiddenLine = 6,
    kMaterialFresnel = 7,
};

class PartMaterialStyles {
public:
    virtual ~PartMaterialStyles() = default;
    // How many material parts the object has.
    virtual int materialPartCount() const = 0;
    // Whether the part has a material stack on its front side.
    virtual bool hasMaterialStack(int part) const = 0;
    // Whether the part's front-side material stack uses the style; false
    // when it has no stack.
    virtual bool partUsesMaterialStyle(int part, int style) const = 0;
};
