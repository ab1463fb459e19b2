/*
 * Implements the extruded object's references, settings, copying and keyword reading and writing.
 * The face profile and the style are held as name handles and resolved on each call, so their
 * accessors give null when the name names nothing or a member of another type. The copying
 * constructors and assignFrom settle those references into the target scene through settle(), copy
 * the meshing values, relink the port chains and push settings; the setters likewise end by
 * pushing. Reading goes through a keyword table in which legacy keywords are consumed and dropped,
 * and endCommand relinks the front part materials once the block ends. Free helpers gather the
 * styles of a set of members and decide whether a style may be applied.
 */
#include "extrusion/objectx/object_x.h"

#include <cstring>
#include <string>

#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile.h"
#include "scene/files/member_copy.h"
#include "scene/model/group.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"

// Ports are built before they are linked and handed settings, since linkPorts and pushSettings
// reach them through the per-level arrays; the face and style handles start empty.
ObjectX::ObjectX(Scene* scene, const char* name) : Object(scene, name) {
    setKind(ObjectKind::Extruded);
    buildPorts();
    addChangeFlags(7);
    linkPorts();
    pushSettings();
}

// The handles are rebuilt from the source's names in this scene's name table, so they point at
// whatever member carries that name here.
ObjectX::ObjectX(Scene* scene, const char* name, const ObjectX& source)
    : Object(scene, name, source),
      face_(&scene->nameTable(), source.face_.name()),
      style_(&scene->nameTable(), source.style_.name()) {
    setKind(ObjectKind::Extruded);
    buildPorts();
    addChangeFlags(7);
    copyValuesFrom(source, true);
    linkPorts();
    pushSettings();
}

// References are settled after buildPorts and before the values are copied and the chain is
// linked, so linkPorts and pushSettings see the face and style chosen in the target scene.
ObjectX::ObjectX(Scene* scene, const ObjectX& source, int mode) : Object(scene, source, mode) {
    setKind(ObjectKind::Extruded);
    buildPorts();
    addChangeFlags(7);
    settleReferences(source, mode, false);
    copyValuesFrom(source, true);
    copyTextCharacter(const_cast<ObjectX*>(&source), this);
    linkPorts();
    pushSettings();
}

// Ports go in reverse order of construction, before the object's own.
ObjectX::~ObjectX() {
    // Leaving the listed style's users list first means the style keeps no pointer to this object
    // once it is gone.
    listWithStyle(nullptr);
    // The links among the object's own ports are cut at once, before the
    // ports go.
    detachPortsForTeardown();
    // Within each kind the levels go from the highest index down to 0, and the kinds go from the
    // interpolation ports back to the face ports.
    for (int i = kDetailLevelCount - 1; i >= 0; --i) interpPorts_[i].reset();
    for (int i = kDetailLevelCount - 1; i >= 0; --i) dynPorts_[i].reset();
    for (int i = kDetailLevelCount - 1; i >= 0; --i) geometryPorts_[i].reset();
    for (int i = kDetailLevelCount - 1; i >= 0; --i) capsPorts_[i].reset();
    for (int i = kDetailLevelCount - 1; i >= 0; --i) facePorts_[i].reset();
}

void ObjectX::assignFrom(const ObjectX& source, int mode) {
    // Only mode 0 copies the offset repair mode; any other mode keeps this object's own.
    if (this == &source) return;
    copyFrom(source);
    reverseSweep_ = source.reverseSweep_;
    settleReferences(source, mode, true);
    copyValuesFrom(source, mode == 0);
    linkPorts();
    pushSettings();
}

// withRepairMode is true from both copying constructors, and from assignFrom only in mode 0.
void ObjectX::copyValuesFrom(const ObjectX& source, bool withRepairMode) {
    reverseSweep_ = source.reverseSweep_;
    meshingOn_ = source.meshingOn_;
    draftTileResolution_ = source.draftTileResolution_;
    bestTileResolution_ = source.bestTileResolution_;
    draftEdgeMeshing_ = source.draftEdgeMeshing_;
    bestEdgeMeshing_ = source.bestEdgeMeshing_;
    if (withRepairMode) offsetRepairMode_ = source.offsetRepairMode_;
}

namespace {

// Whether an extruded object of the scene has profile as its face.
bool faceInUse(SceneX& scene, SceneMember* profile) {
    // A linear scan that stops at the first extruded object whose resolved face is profile;
    // members that are not ObjectX fail the dynamic_cast and are skipped.
    for (int i = 0; i < scene.objectCount(); ++i) {
        auto* object = dynamic_cast<ObjectX*>(scene.objectAt(i));
        if (object != nullptr && object->faceProfile() == profile) return true;
    }
    return false;
}

// The member of target that a copy of an extruded object refers to for ref
// (its face profile or its style), by the copy mode.
SceneMember* settle(SceneX& target, SceneMember* ref, int mode, bool face, bool assigning) {
    // A null reference stays null. Otherwise the member of the same name in target is looked up,
    // and sameClass holds only when one is found and its class name matches ref's.
    if (ref == nullptr) return nullptr;
    bool sameScene = ref->scene() == &target;
    NameEntry* entry = target.nameTable().find(ref->name());
    SceneMember* found = entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr;
    bool sameClass = found != nullptr && std::strcmp(found->className(), ref->className()) == 0;
    if (assigning) {
        // Variant 0 shares or overwrites what it finds, any other reuses it;
        // what is missing is copied.
        if (found == nullptr) return copyMemberInto(target, *ref, mode == 0 ? 0 : 1);
        // When ref already lives in target, the found member is kept without copying; under
        // another class name found is returned too, but nothing is copied.
        if (sameScene) return found;
        if (sameClass) copyMemberInto(target, *ref, mode == 0 ? 0 : 4);
        return found;
    }
    // Mode 5 never copies: it keeps ref when ref is already a member of target and drops the
    // reference otherwise.
    if (mode == 5) return sameScene ? ref : nullptr;
    // Mode 2 skips reuse even when a member of that name exists and falls through to the copy at
    // the end with mode 2.
    if (found != nullptr && mode != 2) {
        // In mode 0 a found member from another scene is copied in with mode 0 when the classes
        // match and with mode 3 when they do not.
        if (mode == 0) {
            if (sameScene) return found;
            if (sameClass) return copyMemberInto(target, *ref, 0);
            return copyMemberInto(target, *ref, 3);
        }
        // Each extruded object has a face of its own: a found face is taken
        // only while no other object uses it (a merge brings the profiles
        // before the objects, and copying those again left unused copies).
        bool taken = face && faceInUse(target, found);
        // Example: in mode 3, a face "F" that is found and already the face of another object
        // gives a fresh copy; in mode 1 the same "F" is shared unless it is a text profile.
        if (mode == 3 && taken) return copyMemberInto(target, *ref, 3);
        // A character profile belongs to one object: it gets a copy of its own.
        auto* profile = face ? dynamic_cast<Profile*>(ref) : nullptr;
        if (taken && profile != nullptr && profile->profileKind() == ProfileKind::Text)
            return copyMemberInto(target, *ref, 2);
        return found;
    }
    // Reached when nothing of that name is found, or in mode 2: ref is copied into target with the
    // caller's mode.
    return copyMemberInto(target, *ref, mode);
}

}  // namespace

// Only the face lookup passes face as true, so the in-use and text-profile checks never apply to
// the style. A null result leaves an empty handle.
void ObjectX::settleReferences(const ObjectX& source, int mode, bool assigning) {
    auto& target = *static_cast<SceneX*>(scene());
    SceneMember* face = settle(target, source.faceProfile(), mode, true, assigning);
    SceneMember* style = settle(target, source.style(), mode, false, assigning);
    face_ = face != nullptr ? face->nameHandle() : NameHandle();
    style_ = style != nullptr ? style->nameHandle() : NameHandle();
}

Profile* ObjectX::faceProfile() const {
    SceneMember* member = memberOf(face_);
    return member != nullptr && member->memberType() == MemberType::Profile
               ? static_cast<Profile*>(member)
               : nullptr;
}

// Reads the handle's member without memberOf, then applies the same type check as style().
ObjectXStyle* ObjectX::shadingStyle() const {
    auto* member = static_cast<SceneMember*>(style_.peekMember());
    return member != nullptr && member->memberType() == MemberType::ObjectStyle
               ? static_cast<ObjectXStyle*>(member)
               : nullptr;
}

// Listing the same style again does nothing; otherwise the old style drops the object before the
// new one takes it, so this method leaves it on at most one users list.
void ObjectX::listWithStyle(ObjectXStyle* style) {
    if (style == listedStyle_) return;
    if (listedStyle_ != nullptr) listedStyle_->removeUser(this);
    listedStyle_ = style;
    if (style != nullptr) style->addUser(this);
}

ObjectXStyle* ObjectX::style() const {
    SceneMember* member = memberOf(style_);
    return member != nullptr && member->memberType() == MemberType::ObjectStyle
               ? static_cast<ObjectXStyle*>(member)
               : nullptr;
}

bool ObjectX::usesLongExtrusion() const {
    ObjectXStyle* s = style();
    return s != nullptr && s->extrusionStyle() == ExtrusionStyle::VividLong;
}

bool ObjectX::isNoodle() const {
    ObjectXStyle* s = style();
    return s != nullptr && s->extrusionStyle() == ExtrusionStyle::Noodle;
}

// usesLongExtrusion is true only with a resolved style, so s is non-null whenever it is
// dereferenced here.
Profile* ObjectX::outlineProfile() const {
    ObjectXStyle* s = style();
    return usesLongExtrusion() ? s->perimeterProfile() : faceProfile();
}

Profile* ObjectX::bevelViewProfile() const {
    ObjectXStyle* s = style();
    if (usesLongExtrusion()) return faceProfile();
    return s != nullptr ? s->perimeterProfile() : nullptr;
}

// An unresolved name leaves the face null and skips the normalisation; unlike setStyleByName
// nothing is pushed, and the result is 0 in every case.
int ObjectX::setFaceByName(const char* name) {
    face_ = NameHandle(&scene()->nameTable(), name);
    if (Profile* face = faceProfile())
        if (InputProfile2* outline = face->inputProfile()) outline->normalizeBezierRuns();
    linkPorts();
    return 0;
}

int ObjectX::setStyleByName(const char* name) {
    NameHandle wanted(&scene()->nameTable(), name);
    // Resolved members are compared, not names, so another name for the same style marks nothing
    // dirty. Example: switching from style "A" to an unknown name marks the face ports dirty (A to
    // null), then falls back to "defaultObjXStyle"; if that name resolves to nothing too, the
    // handle stays unresolved.
    if (wanted.member() != style_.member()) {
        style_ = wanted;
        markFacePortsDirty();
    }
    if (style_.member() == nullptr) style_ = NameHandle(&scene()->nameTable(), "defaultObjXStyle");
    linkPorts();
    pushSettings();
    return 0;
}

// Each level's face port is marked dirty and its output released; every pointer is dereferenced
// unchecked, so the ports must already be built.
void ObjectX::markFacePortsDirty() {
    for (auto& port : facePorts_) {
        port->markDirty();
        port->releaseOutput();
    }
}

// The face ports are dirtied even when no style resolves and the kind change goes nowhere.
void ObjectX::setExtrusionStyle(ExtrusionStyle kind) {
    if (ObjectXStyle* s = style()) s->setExtrusionStyle(kind);
    markFacePortsDirty();
}

// Needs a resolved style; a missing face is tolerated. The new face is named "<object
// name>-faceProfile", made unique when the name is already taken. A noodle matches neither branch
// but is still relinked and pushed.
void ObjectX::convertExtrusionKind() {
    ObjectXStyle* s = style();
    Profile* face = faceProfile();
    if (s == nullptr) return;
    auto& target = *static_cast<SceneX*>(scene());
    std::string faceName = std::string(name()) + "-faceProfile";
    if (target.nameTable().contains(faceName.c_str(), true, true)) target.makeUniqueName(faceName);

    // Extrusion to lathe: the old face becomes both perimeter and hole profile, with its outline
    // mirrored and closures updated, then a new primitive profile becomes the face.
    if (s->extrusionStyle() == ExtrusionStyle::Vivid) {
        setExtrusionStyle(ExtrusionStyle::VividLong);
        s->setBuildAxis(BuildAxis::Y);
        if (face != nullptr) {
            std::string former = face->name();
            s->setPerimeterProfileByName(former.c_str());
            s->setHoleProfileByName(former.c_str());
            if (InputProfile2* outline = face->inputProfile()) {
                outline->setMirror(true);
                for (CompositeCurve2& shape : outline->shapes) shape.updateClosure();
            }
            face->outlineEdited();
        }
        auto* fresh = new ProfileI(scene(), faceName.c_str());
        fresh->setPrimitiveShape(5, 50, 50);
        setFaceByName(fresh->name());
    } else if (s->extrusionStyle() == ExtrusionStyle::VividLong) {
        Profile* silhouette = s->perimeterProfile();
        auto* fresh = new ProfileI(scene(), faceName.c_str());
        if (silhouette != nullptr && silhouette->inputProfile() != nullptr) {
            InputProfile2 outline(*silhouette->inputProfile());
            outline.setMirror(false);
            for (CompositeCurve2& shape : outline.shapes) shape.updateClosure();
            fresh->setInputProfile(outline);
        }
        std::string former = face != nullptr ? face->name() : "";
        setFaceByName(fresh->name());
        setExtrusionStyle(ExtrusionStyle::Vivid);
        s->setBuildAxis(BuildAxis::Z);
        s->setPerimeterProfileByName(former.c_str());
        s->setHoleProfileByName(former.c_str());
    }
    linkPorts();
    pushSettings();
}

void ObjectX::convertLatheVector(Profile* bevel) {
    // Whether it was a lathe is read before converting; the bevel is applied only when a lathe
    // became a non-lathe, replacing the former face that convertExtrusionKind put in as perimeter
    // and hole profile.
    const bool wasLathe = usesLongExtrusion();
    convertExtrusionKind();
    ObjectXStyle* s = style();
    if (!wasLathe || bevel == nullptr || s == nullptr || usesLongExtrusion()) return;
    s->setPerimeterProfileByName(bevel->name());
    s->setHoleProfileByName(bevel->name());
    linkPorts();
    pushSettings();
}

// Each meshing setter stores the value as given, with no range check, and pushes settings at once.
void ObjectX::setMeshingOn(bool on) {
    meshingOn_ = on;
    pushSettings();
}

void ObjectX::setDraftTileResolution(const Vector2D& size) {
    draftTileResolution_ = size;
    pushSettings();
}

void ObjectX::setBestTileResolution(const Vector2D& size) {
    bestTileResolution_ = size;
    pushSettings();
}

void ObjectX::setDraftEdgeMeshing(double step) {
    draftEdgeMeshing_ = step;
    pushSettings();
}

void ObjectX::setBestEdgeMeshing(double step) {
    bestEdgeMeshing_ = step;
    pushSettings();
}

void ObjectX::setPropagatedValue(int value) {
    Object::setPropagatedValue(value);
    // A face or style that is always written keeps its own value.
    if (Profile* face = faceProfile(); face != nullptr && !face->alwaysWrite())
        face->setPropagatedValue(value);
    if (ObjectXStyle* s = style(); s != nullptr && !s->alwaysWrite()) s->setPropagatedValue(value);
}

void ObjectX::markForWrite() {
    setWriteMark(true);
    if (Profile* face = faceProfile()) face->markForWrite();
    if (ObjectXStyle* s = style()) s->markForWrite();
    // Placed members of both levels are marked; placements whose name resolves to nothing are
    // skipped.
    for (auto* list : {&previewPlacements_, &renderPlacements_})
        for (ShapePlacement& placement : *list)
            if (SceneMember* member = memberOf(placement.member)) member->markForWrite();
}

void ObjectX::setPreviewSmoothness(double value) {
    Object::setPreviewSmoothness(value);
    pushSettings();
}

void ObjectX::setRenderSmoothness(double value) {
    Object::setRenderSmoothness(value);
    pushSettings();
}

// The applyNow argument is ignored: the base is called with false and no geometry is returned.
PackedObjDB* ObjectX::setHardShadingAngle(double angle, bool) {
    Object::setHardShadingAngle(angle, false);
    pushSettings();
    return nullptr;
}

void ObjectX::simulateSpringSystem(double frame, bool useFrame) {
    Object::simulateSpringSystem(frame, useFrame);
    pushSettings();
}

bool ObjectX::isClosedSolid() {
    ObjectXStyle* s = style();
    // All four part bits must be set: front, back and perimeter without hole gives false.
    unsigned all = kStylePartFront | kStylePartBack | kStylePartPerimeter | kStylePartHole;
    return s == nullptr || (s->partFlags() & all) == all;
}

void ObjectX::onDeselected() {
    if (Profile* face = faceProfile())
        if (InputProfile2* outline = face->inputProfile())
            for (CompositeCurve2& shape : outline->shapes) shape.clearSelection();
}

void ObjectX::selectFaceShapes(bool invert) {
    Profile* face = faceProfile();
    InputProfile2* outline = face != nullptr ? face->inputProfile() : nullptr;
    if (outline == nullptr) return;
    if (invert) {
        GrowArray<CurvePoint*> points;
        for (CompositeCurve2& shape : outline->shapes) {
            shape.selected = shape.selected != 0 ? 0 : 1;
            if (shape.selected != 0) shape.selectAllPoints(points, true);
        }
        return;
    }
    // Without invert, an existing selection is kept; only when no shape is selected does the first
    // get selected, and never for a lathe or an empty outline.
    for (const CompositeCurve2& shape : outline->shapes)
        if (shape.selected != 0) return;
    if (!usesLongExtrusion() && outline->shapes.count > 0) outline->shapes[0].selected = 1;
}

void ObjectX::collectMaterialNames(GrowArray<NameHandle>& out, bool front) {
    // out is emptied first, so with no style it comes back empty.
    out.count = 0;
    if (ObjectXStyle* s = style()) s->collectMaterials(front, out);
}

bool ObjectX::sameMaterialsAs(int aspect, const Object& other) {
    const auto* x = dynamic_cast<const ObjectX*>(&other);
    // Aspect 0 compares the face handles and aspect 1 the styles; any other aspect and any
    // non-extruded object give false. Two objects that both lack a style, or share one, count as
    // equal.
    if (x == nullptr) return false;
    if (aspect == 0) return face_.equals(x->face_);
    if (aspect != 1) return false;
    ObjectXStyle* mine = style();
    ObjectXStyle* theirs = x->style();
    if (mine == theirs) return true;
    return mine != nullptr && theirs != nullptr &&
           mine->sameSetting(ObjectXStyle::Aspect::Materials, *theirs);
}

void ObjectX::resetMaterials() {
    ObjectXStyle* s = style();
    if (s == nullptr) return;
    s->resetPartMaterials();
    s->pushSettings();
}

void ObjectX::setMaterial(int part, const char* material, bool front) {
    ObjectXStyle* s = style();
    if (s == nullptr) return;
    // The style's part material is set first, then a copy of its stack goes to the object so both
    // match; the shape flag, relinking and pushing follow.
    s->setPartMaterial(part, material, front);
    if (MaterialStack* stack = s->partMaterialStack(part, front)) {
        MaterialStack copy = *stack;
        setMaterialStack(part, copy, front);
    }
    addChangeFlags(kChangeShape);
    linkPorts();
    pushSettings();
}

GrowArray<MaterialStack>* ObjectX::materialStacks(bool front) {
    ObjectXStyle* s = style();
    return s != nullptr ? &s->partStacks(front) : nullptr;
}

GrowArray<MaterialStack>* ObjectX::materialAssignments(bool front) {
    ObjectXStyle* s = style();
    return s != nullptr ? &s->partMaterials(front) : nullptr;
}

MaterialStack* ObjectX::materialForElement(int element, bool front, DetailLevel level) {
    GrowArray<MaterialStack>* stacks = materialAssignments(front);
    // elementPart picks the stack; an index below 0 or at or past the count (part 3 of 3 stacks)
    // gives null.
    int part = elementPart(element, front, level);
    if (stacks == nullptr || part < 0 || part >= stacks->count) return nullptr;
    return &(*stacks)[part];
}

// --- Keyword block ---

int ObjectX::writeCommands(CommandIO& io) {
    // The base lines go first and any error there ends the block. A missing face or style is
    // written as an empty quoted name, and only the last write's status is returned.
    int result = Object::writeCommands(io);
    if (result != 0) return result;
    Profile* face = faceProfile();
    ObjectXStyle* s = style();
    io.writeFormatted("face \"%s\"\n", escapeQuotes(face != nullptr ? face->name() : "").c_str());
    io.writeFormatted("style \"%s\"\n", escapeQuotes(s != nullptr ? s->name() : "").c_str());
    io.writeFormatted("smoothnessPreview %f\n", smoothness(DetailLevel::Preview));
    io.writeFormatted("smoothnessRender %f\n", smoothness(DetailLevel::Render));
    io.writeFormatted("selected %d\n", isSelected() ? 1 : 0);
    io.writeFormatted("meshingOn %d\n", meshingOn_ ? 1 : 0);
    io.writeFormatted("draftTileResolution %f %f\n", draftTileResolution_.x,
                      draftTileResolution_.y);
    io.writeFormatted("bestTileResolution %f %f\n", bestTileResolution_.x, bestTileResolution_.y);
    io.writeFormatted("draftEdgeMeshing %f\n", draftEdgeMeshing_);
    return io.writeFormatted("bestEdgeMeshing %f\n", bestEdgeMeshing_);
}

const KeywordTable& ObjectX::keywords() {
    using X = ObjectX;
    // Built once and extended from Object's table; the map keywords and extrusionStyle are parsed
    // only to consume their values, which are dropped.
    static const KeywordTable table(
        Object::keywords(),
        {
            {"extrusionStyle", keywordHandler<X, &X::ignoredTokenCommand>},
            {"face", keywordHandler<X, &X::faceCommand>},
            {"style", keywordHandler<X, &X::styleCommand>},
            {"flatPreview", keywordHandler<X, &X::flatPreviewCommand>},
            {"flatRender", keywordHandler<X, &X::flatRenderCommand>},
            {"smoothnessPreview", keywordHandler<X, &X::smoothnessPreviewCommand>},
            {"smoothnessRender", keywordHandler<X, &X::smoothnessRenderCommand>},
            {"selected", keywordHandler<X, &X::selectedCommand>},
            {"meshingOn", keywordHandler<X, &X::meshingOnCommand>},
            {"draftTileResolution", keywordHandler<X, &X::draftTileResolutionCommand>},
            {"bestTileResolution", keywordHandler<X, &X::bestTileResolutionCommand>},
            {"draftEdgeMeshing", keywordHandler<X, &X::draftEdgeMeshingCommand>},
            {"bestEdgeMeshing", keywordHandler<X, &X::bestEdgeMeshingCommand>},
            {"mapAutoFit", keywordHandler<X, &X::ignoredSwitchCommand>},
            {"mapRepeatX", keywordHandler<X, &X::ignoredSwitchCommand>},
            {"mapRepeatY", keywordHandler<X, &X::ignoredSwitchCommand>},
            {"mapMirrorX", keywordHandler<X, &X::ignoredSwitchCommand>},
            {"mapMirrorY", keywordHandler<X, &X::ignoredSwitchCommand>},
            {"mapProportional", keywordHandler<X, &X::ignoredSwitchCommand>},
            {"mapType", keywordHandler<X, &X::ignoredTokenCommand>},
            {"mapScale", keywordHandler<X, &X::ignoredVectorCommand>},
            {"mapPosition", keywordHandler<X, &X::ignoredVectorCommand>},
            {"mapRotation", keywordHandler<X, &X::ignoredVectorCommand>},
            {"end", keywordHandler<X, &X::endCommand>},
        });
    return table;
}

// The face profile is written after the objects, so the link is bound by
// name and follows a rename that the same load gives the profile.
int ObjectX::faceCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, face_, name);
    if (Profile* face = faceProfile())
        if (InputProfile2* outline = face->inputProfile()) outline->normalizeBezierRuns();
    linkPorts();
    return kStreamOk;
}

// Styles are written before the objects that use them.
int ObjectX::styleCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The name read goes through the scene's loaded-name mapping first, and setStyleByName's
    // fallback applies when no style matches.
    return setStyleByName(scene()->loadedName(io, name).c_str());
}

int ObjectX::ignoredTokenCommand(CommandIO& io) {
    char token[CommandIO::kTokenSize];
    // The ignored keywords still read their argument so the stream moves on to the next keyword;
    // only a failed read is an error.
    return io.readToken(token, sizeof token) != 0 ? kStreamError : kStreamOk;
}

int ObjectX::ignoredSwitchCommand(CommandIO& io) {
    int on = 0;
    return io.readSwitch(&on) != 0 ? kStreamError : kStreamOk;
}

int ObjectX::ignoredVectorCommand(CommandIO& io) {
    double v[3];
    return io.readVector3(v) != 0 ? kStreamError : kStreamOk;
}

double smoothnessFromFlatness(double a, double fallback) {
    // The negated test also catches NaN. Below 1 the flatness is narrowed to float first.
    // Examples: 0.5 gives (2 - 1) * 2.222222 + 15 = 17.222222; 2 gives 10; 8 gives 2 * 1.1111111 =
    // 2.2222222; 10 gives 0; 12 comes out negative and gives the fallback.
    if (!(a > 0.0)) return fallback;
    double s;
    if (a < 1.0)
        s = (1.0 / static_cast<double>(static_cast<float>(a)) - 1.0) * 2.222222 + 15.0;
    else if (a < 5.0)
        s = 10.0;
    else
        s = (10.0 - a) * 1.1111111;
    return s < 0.0 ? fallback : s;
}

int ObjectX::flatPreviewCommand(CommandIO& io) {
    double a = 0.0;
    if (io.readDouble(&a) != 0) return kStreamError;
    setPreviewSmoothness(smoothnessFromFlatness(a, 20.0));
    return kStreamOk;
}

int ObjectX::flatRenderCommand(CommandIO& io) {
    double a = 0.0;
    if (io.readDouble(&a) != 0) return kStreamError;
    setRenderSmoothness(smoothnessFromFlatness(a, 50.0));
    return kStreamOk;
}

int ObjectX::smoothnessPreviewCommand(CommandIO& io) {
    double s = 0.0;
    if (io.readDouble(&s) != 0) return kStreamError;
    setPreviewSmoothness(s);
    return kStreamOk;
}

int ObjectX::smoothnessRenderCommand(CommandIO& io) {
    double s = 0.0;
    if (io.readDouble(&s) != 0) return kStreamError;
    setRenderSmoothness(s);
    return kStreamOk;
}

int ObjectX::selectedCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    // Only a set switch acts; 0 leaves the selection as it is.
    if (on != 0) scene()->addToSelection(this, true, true, true);
    return kStreamOk;
}

int ObjectX::meshingOnCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    setMeshingOn(on != 0);
    return kStreamOk;
}

int ObjectX::draftTileResolutionCommand(CommandIO& io) {
    double v[2];
    if (io.readVector2(v) != 0) return kStreamError;
    setDraftTileResolution(Vector2D(v[0], v[1]));
    return kStreamOk;
}

int ObjectX::bestTileResolutionCommand(CommandIO& io) {
    double v[2];
    if (io.readVector2(v) != 0) return kStreamError;
    setBestTileResolution(Vector2D(v[0], v[1]));
    return kStreamOk;
}

int ObjectX::draftEdgeMeshingCommand(CommandIO& io) {
    double step = 0.0;
    if (io.readDouble(&step) != 0) return kStreamError;
    setDraftEdgeMeshing(step);
    return kStreamOk;
}

int ObjectX::bestEdgeMeshingCommand(CommandIO& io) {
    double step = 0.0;
    if (io.readDouble(&step) != 0) return kStreamError;
    setBestEdgeMeshing(step);
    return kStreamOk;
}

int ObjectX::endCommand(CommandIO& io) {
    int result = endBlockHandler(io, *this);
    if (result != kStreamOk) return result;
    // Only after the base end handling succeeds, and only the front part assignments have their
    // materials relinked to this scene.
    if (GrowArray<MaterialStack>* stacks = materialAssignments(true))
        for (MaterialStack& stack : *stacks) stack.relinkMaterials(scene());
    return kStreamOk;
}

// --- Style collection ---

namespace {

void appendStyleOf(SceneMember* member, GrowArray<ObjectXStyle*>& out) {
    auto* extruded = dynamic_cast<ObjectX*>(member);
    ObjectXStyle* style = extruded != nullptr ? extruded->style() : nullptr;
    if (style == nullptr) return;
    // Styles are told apart by name rather than pointer, with a linear scan of out, so each name
    // appears once, in first-seen order.
    for (ObjectXStyle* listed : out)
        if (std::strcmp(listed->name(), style->name()) == 0) return;
    out.append(style);
}

}  // namespace

void collectObjectStyles(const GrowArray<SceneMember*>& members, GrowArray<ObjectXStyle*>& out) {
    out.count = 0;
    for (SceneMember* member : members) {
        appendStyleOf(member, out);
        // Members that are groups add the styles of their direct children only; deeper descendants
        // are not visited.
        if (member->memberType() != MemberType::Group) continue;
        auto* group = static_cast<Group*>(member);
        for (int i = 0; i < group->childCount(false); ++i) appendStyleOf(group->childAt(i), out);
    }
}

bool acceptsObjectStyle(const SceneMember* member) {
    if (member == nullptr || member->memberType() != MemberType::Object) return false;
    // Decided by class name: "ObjectT" is accepted before the ObjectX check, and any other object
    // class is refused.
    if (std::strcmp(member->className(), "ObjectT") == 0) return true;
    if (std::strcmp(member->className(), "ObjectX") != 0) return false;
    const auto* object = static_cast<const ObjectX*>(member);
    return !object->usesLongExtrusion() && !object->isNoodle();
}
