/*
 * Implements the port network of profiles. The "Profile" port holds the outline and only takes
 * fresh stamps; each of the three flattened ports pulls that outline, copies it and flattens the
 * copy into loops with its own settings, and each bounds port pulls its level's loops and measures
 * them. OutlineProfile gives the flattened ports their settings and links all six dependent ports
 * to one another at construction. The query methods pass their own settings to the Preview
 * flattener. Any edit of the outline has to end in outlineEdited so that every flattened port sees
 * a newer outline.
 */
#include "extrusion/profiles/profile.h"

#include <algorithm>
#include <cstring>

#include "extrusion/profiles/level_slots.h"
#include "scene/model/scene_x.h"

bool Profile::FlattenedProfileSettings::differs(const Settings& other) const {
    const auto& o = static_cast<const FlattenedProfileSettings&>(other);
    // Every field takes part, so two settings that differ only in steps still count as different
    // and force a new flattening even in tolerance mode.
    return !(tolerance == o.tolerance) || !(cornerAngle == o.cornerAngle) ||
           applyPointModifications != o.applyPointModifications || applyMirror != o.applyMirror ||
           orientBottomToTop != o.orientBottomToTop || !(minLoopArea == o.minLoopArea) ||
           bySteps != o.bySteps || steps != o.steps || keepStepJoins != o.keepStepJoins ||
           addFrame != o.addFrame;
}

std::unique_ptr<Settings> Profile::FlattenedProfileSettings::clone() const {
    return std::make_unique<FlattenedProfileSettings>(*this);
}

void Profile::ProfilePort::setInputProfile(const InputProfile2& outline) {
    // The outline is copied before freshen, so the new stamp covers the new outline.
    outline_.assign(outline);
    freshen();
}

Profile::FlattenedProfilePort::FlattenedProfilePort(const char* name, Profile* owner)
    : OutputPort(name, owner), profile_(owner) {}

bool Profile::FlattenedProfilePort::compute(const Settings* settings) {
    // With no source value the port reports failure and keeps whatever geometry it held before.
    auto* input = static_cast<InputProfile2*>(profileInput_.sourceValue());
    if (input == nullptr) return false;
    // The count includes flattenings that stop part way on an error, since it is taken before
    // flattening starts.
    ++computeCount_;
    FlattenedProfileSettings defaults;
    // Without settings the struct defaults apply: tolerance 1.5, corner angle 30, point
    // modifications on, every other switch off.
    const auto& s =
        settings != nullptr ? static_cast<const FlattenedProfileSettings&>(*settings) : defaults;

    // Flattening works on a copy: the profile's own outline never changes.
    InputProfile2 work(*input);
    // Orientation is applied to the copy before flattening, so the loops come out already running
    // from bottom to top.
    if (s.orientBottomToTop) work.orientBottomToTop();
    // Old loops are cleared first; the flatteners append to geometry_ and would otherwise mix old
    // and new loops.
    geometry_.clear();
    // A flattening error keeps the loops made before it.
    if (s.bySteps)
        work.flattenBySteps(s.applyPointModifications, s.applyMirror, s.steps, s.cornerAngle,
                            s.keepStepJoins, geometry_);
    else
        work.flatten(s.applyPointModifications, s.applyMirror, s.tolerance, s.cornerAngle,
                     geometry_);

    if (s.addFrame && profile_ != nullptr) {
        // The frame comes from the anchor box of the unflattened outline, so handles lying off the
        // curve do not widen it.
        Box2D box = profile_->bounds(true);
        // The empty box of an outline without anchors fails this test, and no frame is added.
        if (box.minX <= box.maxX && box.minY <= box.maxY) {
            // A flat outline gets a frame with some room around it.
            double pad = box.minX == box.maxX || box.minY == box.maxY ? 2.0 : 0.0;
            // Example: anchors lying only on y = 0 from x = -3 to 3 give a pad of 2 and the
            // positions (-5,-2) and (5,2).
            geometry_.addPosition(Vector2D(box.minX - pad, box.minY - pad));
            geometry_.addPosition(Vector2D(box.maxX + pad, box.maxY + pad));
        }
    }
    // Area filtering is skipped in by-steps mode and when minLoopArea is 0.
    if (s.minLoopArea != 0.0 && !s.bySteps) geometry_.removeLoopsBelowArea(s.minLoopArea);
    // Lengths are measured last, only for the loops that survived filtering.
    for (int i = 0; i < geometry_.loopCount(); ++i) geometry_.updateLoopLength(i);
    return true;
}

bool Profile::BoundsPort::compute(const Settings*) {
    // The bounds are reset first, so a failed pull leaves the empty box rather than the last
    // extent.
    bounds_ = Box2D();
    auto* geometry = static_cast<ProfileGeometry*>(flattenedInput_.sourceValue());
    if (geometry == nullptr) return false;
    Box2D box;
    for (int i = 0; i < geometry->loopCount(); ++i) {
        Box2D loop;
        geometry->loopBounds(loop, i);
        box.minX = std::min(box.minX, loop.minX);
        box.maxX = std::max(box.maxX, loop.maxX);
        box.minY = std::min(box.minY, loop.minY);
        box.maxY = std::max(box.maxY, loop.maxY);
    }
    bounds_ = box;
    return true;
}

void Profile::outlineEdited() {
    InputProfile2* outline = inputProfile();
    // Automatic handles are recomputed only when the outline has them switched on.
    if (outline != nullptr && outline->autoHandle()) outline->applyAutoHandles();
}

Box2D Profile::bounds(bool onlyAnchors) {
    Box2D box;
    InputProfile2* outline = inputProfile();
    if (outline == nullptr) return box;
    for (const CompositeCurve2& shape : outline->shapes) {
        for (const Curve2& run : shape.runs) {
            for (int i = 0; i < run.pointCount(); ++i) {
                const CurvePoint* p = run.point(i);
                // With onlyAnchors, handles are skipped, so a curve's control points never widen
                // the box.
                if (onlyAnchors && p->isHandle()) continue;
                box.minX = std::min(box.minX, p->x);
                box.maxX = std::max(box.maxX, p->x);
                box.minY = std::min(box.minY, p->y);
                box.maxY = std::max(box.maxY, p->y);
            }
        }
    }
    return box;
}

int Profile::beginOutlineCommand(CommandIO& io) {
    char word[kMaxNameLength + 1];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    InputProfile2* outline = inputProfile();
    // The word is checked before the outline is cleared, so a block of the wrong class leaves the
    // current outline intact.
    if (std::strcmp(word, "InputProfile2") != 0 || outline == nullptr) return kStreamError;
    outline->clear();
    // Pushing the outline directs the lines that follow to it until its own end line.
    io.pushObject(outline);
    return kStreamOk;
}

int Profile::endOutlineCommand(CommandIO& io) {
    if (InputProfile2* outline = inputProfile()) {
        outline->normalizeBezierRuns();
        // The flag is set only around this one call, so an override of outlineEdited can tell an
        // outline just read, whose run lengths were measured while reading, from an edit.
        outlineJustRead_ = true;
        outlineEdited();
        outlineJustRead_ = false;
    }
    return endBlockHandler(io, *this);
}

OutlineProfile::OutlineProfile(Scene* scene, const char* name, ProfileKind kind)
    : Profile(scene, name, kind) {
    // Settings are given before the ports are linked. The qualified call runs this class's
    // linkPorts, which is also what a virtual call made from a constructor would reach.
    setDefaultFlattenSettings();
    OutlineProfile::linkPorts();
}

OutlineProfile::OutlineProfile(Scene* scene, const OutlineProfile& source, int mode)
    : Profile(scene, source, mode) {
    setDefaultFlattenSettings();
    OutlineProfile::linkPorts();
}

OutlineProfile::OutlineProfile(Scene* scene, const char* name, ProfileKind kind,
                               const FlattenedProfileSettings& preview2D,
                               const FlattenedProfileSettings& others)
    : Profile(scene, name, kind) {
    setFlattenSettings(preview2D, others);
    OutlineProfile::linkPorts();
}

OutlineProfile::OutlineProfile(Scene* scene, const OutlineProfile& source, int mode,
                               const FlattenedProfileSettings& preview2D,
                               const FlattenedProfileSettings& others)
    : Profile(scene, source, mode) {
    setFlattenSettings(preview2D, others);
    OutlineProfile::linkPorts();
}

void OutlineProfile::setDefaultFlattenSettings() {
    FlattenedProfileSettings s;
    s.applyPointModifications = false;
    s.tolerance = 0.1;
    // others starts as a copy of s, so Preview and Render share every switch with Preview2D and
    // differ only in tolerance, 1.5 against 0.1.
    FlattenedProfileSettings others = s;
    others.tolerance = 1.5;
    setFlattenSettings(s, others);
}

void OutlineProfile::setFlattenSettings(const FlattenedProfileSettings& preview2D,
                                        const FlattenedProfileSettings& others) {
    preview2DFlattened_.setSettings(preview2D);
    previewFlattened_.setSettings(others);
    renderFlattened_.setSettings(others);
}

// Every link feeds from a port of this same member.
void OutlineProfile::linkPorts() {
    const NameHandle& self = nameHandle();
    // The ports are this member's own, so they are linked as they are
    // instead of being looked up by name.
    preview2DFlattened_.profileInput().connectPort(self, &profilePort_);
    previewFlattened_.profileInput().connectPort(self, &profilePort_);
    renderFlattened_.profileInput().connectPort(self, &profilePort_);
    preview2DBounds_.flattenedInput().connectPort(self, &preview2DFlattened_);
    previewBounds_.flattenedInput().connectPort(self, &previewFlattened_);
    renderBounds_.flattenedInput().connectPort(self, &renderFlattened_);
}

void OutlineProfile::outlineEdited() {
    Profile::outlineEdited();
    // The base operation runs first, so the fresh stamp also covers any handles it recomputed.
    profilePort_.freshen();
}

ProfileGeometry* OutlineProfile::flattenedOutline(bool applyPointModifications, bool applyMirror,
                                                  bool orientBottomToTop, double tolerance,
                                                  double cornerAngle, uint64_t* stampOut) {
    FlattenedProfileSettings s;
    s.tolerance = tolerance;
    s.cornerAngle = cornerAngle;
    s.applyPointModifications = applyPointModifications;
    // A mirror request is masked by flattensMirrored, so a class that returns false never gets
    // mirrored loops, whatever the caller asks.
    s.applyMirror = applyMirror && flattensMirrored();
    s.orientBottomToTop = orientBottomToTop;
    // steps is set although bySteps stays off; because differs compares steps too, calls of this
    // method carry equal settings whenever their arguments are equal.
    s.steps = 20;
    // The geometry returned is the Preview port's own member, the same object
    // flattenedGeometry(Preview) hands out, and it is rebuilt in place on that port's next
    // computation.
    auto* geometry = static_cast<ProfileGeometry*>(previewFlattened_.valueWith(s));
    if (stampOut != nullptr) *stampOut = previewFlattened_.stamp();
    return geometry;
}

ProfileGeometry* OutlineProfile::flattenedOutlineBySteps(bool applyPointModifications,
                                                         bool applyMirror, int steps,
                                                         double cornerAngle, bool keepStepJoins,
                                                         uint64_t* stampOut) {
    FlattenedProfileSettings s;
    // flattenBySteps takes no tolerance; the value is fixed only so that by-steps settings with
    // equal arguments compare equal.
    s.tolerance = 1.5;
    s.cornerAngle = cornerAngle;
    s.applyPointModifications = applyPointModifications;
    s.applyMirror = applyMirror && flattensMirrored();
    s.bySteps = true;
    s.steps = steps;
    s.keepStepJoins = keepStepJoins;
    auto* geometry = static_cast<ProfileGeometry*>(previewFlattened_.valueWith(s));
    if (stampOut != nullptr) *stampOut = previewFlattened_.stamp();
    return geometry;
}

Box2D OutlineProfile::bounds2D() {
    auto* box = static_cast<Box2D*>(previewBounds_.value());
    // When the bounds cannot be computed, the empty box is returned.
    return box != nullptr ? *box : Box2D();
}

ProfileGeometry* OutlineProfile::flattenedGeometry(DetailLevel level) {
    return static_cast<ProfileGeometry*>(flattenedPort(level).value());
}

void OutlineProfile::setFlattenSettings(DetailLevel level,
                                        const FlattenedProfileSettings& settings) {
    flattenedPort(level).setSettings(settings);
}

Profile::FlattenedProfilePort& OutlineProfile::flattenedPort(DetailLevel level) {
    FlattenedProfilePort* ports[] = {&preview2DFlattened_, &previewFlattened_, &renderFlattened_};
    // levelSlot maps Preview2D, Preview and Render to 0, 1 and 2, the order of this array.
    return *ports[levelSlot(level)];
}

Profile::BoundsPort& OutlineProfile::boundsPort(DetailLevel level) {
    BoundsPort* ports[] = {&preview2DBounds_, &previewBounds_, &renderBounds_};
    return *ports[levelSlot(level)];
}

void refreshProfileOutlines(SceneX& scene) {
    for (int i = 0; i < scene.profileCount(); ++i) {
        auto* profile = static_cast<Profile*>(scene.profileAt(i));
        // Animated sequences are skipped; every other profile goes through its own outlineEdited
        // override.
        if (profile->profileKind() != ProfileKind::Animated) profile->outlineEdited();
    }
}
