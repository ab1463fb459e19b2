// VividSceneViewProfile: the bevel editor, a drawing view inset in the
// Object Drawing panel that shows and reshapes the perimeter and hole bevels
// of the extruded outline object being edited.
//
// It never edits the style's profiles in place: it edits temporary copies
// ("__QuoTempPerimProfile", "__QuoTempHoleProfile") placed side by side (or
// stacked) in its own coordinates, and writes their outlines back into the
// style's profiles after each change. Library bevels are locked: before one
// changes, the view offers an editable copy under a new name, keeps it among
// the user-drawn bevels and points the selected objects at it.
//
// The inset is a rectangle given as fractions of its parent: a press in the
// band along its border moves it (or, in a corner, resizes it) and key code
// 96 maximises it and back.
#pragma once

#include "core/matrix4x4.h"
#include "ui/views/scene_view_vector.h"

class Profile;
class ProfileHandleEditor;
class ProfileI;

// Whether a view point lies in the band along the view's border; corner
// receives 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, or -1
// along an edge.
bool nearInsetEdge(const qvPoint& point, int width, int height, int band, int* corner);

// Whether a bevel profile comes from a library and may not change in place:
// a ProfileI named like a user-drawn bevel's label, a ProfileL of the
// library (index 0 or more), any ProfileM or ProfileT.
bool isLockedBevel(Profile* profile);

class VividSceneViewProfile : public VividSceneViewVector {
public:
    // The grab band along the inset's border, in pixels.
    static constexpr int kInsetBorderWidth = 5;

    VividSceneViewProfile(const qvRect& rect, qvWindow* parent, int id, const char* cameraName,
                          bool withOpenGL = true);
    ~VividSceneViewProfile() override;

    // (Re)creates the temporary profiles from the edited object: always
    // with force, else only when the object changed.
    virtual void buildTempProfiles(bool force);
    // Writes the temporary outlines back into the style's bevels (a forced
    // write even when nothing changed); true.
    virtual bool applyProfileEdit(bool force);
    // Whether the change the current tool would make falls on a locked bevel.
    virtual bool editTouchesLockedBevel();
    virtual void rebuildProfile();
    // Frames the outlines with extra points (and the bevels' own corners).
    virtual void fitToProfile(const GrowArray<Vector3D>* extraPoints);
    bool perimeterBevelShown() const override { return perimeterShown_; }
    bool holeBevelShown() const override { return holeShown_; }
    virtual bool showsHoleBevel() const { return bevelEditorMode && holeShown_; }
    virtual bool showsPerimeterOnly() const { return bevelEditorMode && !holeShown_; }
    virtual bool acceptsDrop() const { return false; }
    // The inset's edges as fractions of the parent, as they are when not
    // maximised.
    virtual double insetLeftEdge() const { return insetMaximised ? savedEdges[0] : insetLeft(); }
    virtual double insetRightEdge() const { return insetMaximised ? savedEdges[1] : insetRight(); }
    virtual double insetTopEdge() const { return insetMaximised ? savedEdges[2] : insetTop(); }
    virtual double insetBottomEdge() const {
        return insetMaximised ? savedEdges[3] : insetBottom();
    }
    // The locked-bevel check and copy offer at a press whose scene x is
    // sceneX: false drops the press.
    virtual bool confirmEditLockedBevel(double sceneX);

    // --- Overrides ---
    // The inset stays above the view it sits in.
    void setBounds(const qvRect& rect) override;
    void setProfileLayout(int flag) override;
    void setViewMembers(const GrowArray<NameHandle>& handles, bool frame) override;
    // The temporary bevels are members of the closing scene: they are
    // deleted while it is still there, and the edited object is forgotten.
    void releaseViewCaches() override;
    void updateSelectionFrame(bool recentre) override;
    void recordEditUndo() override;
    bool isMemberEditable(int i) const override;
    bool canCopy() override { return editedObject != nullptr && editedProfiles.count > 0; }
    bool canPaste() override;
    bool copy() override;
    bool cut() override;
    bool paste(bool withOffset) override;
    bool duplicate() override;
    bool onKeyDown(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    void onIdle() override;
    // A material swatch (or a dock's number) dragged over a bevel places a
    // split: the drop gives the interval under it that material.
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;

    // Where the split handle of an interval is picked and drawn, in view
    // coordinates: side 0 the perimeter, 1 the hole.
    bool intervalHandleAt(int side, int shape, int interval, Vector3D* point);

    // Maximises the inset, or gives back the edges it had; with relayout
    // the container lays its views out again.
    void toggleMaximised(bool relayout);

    // The placements from bevel to view coordinates, by profile layout.
    static Matrix4x4 perimeterPlacementFor(int layout);
    static Matrix4x4 holePlacementFor(int layout);

    ObjectX* editedObject = nullptr;
    bool holeBevelSeparate = false;
    Profile* tempPerimeterProfile = nullptr;
    Profile* tempHoleProfile = nullptr;
    bool ownsTempPerimeter = false;
    bool ownsTempHole = false;
    Matrix4x4 perimeterPlacement = identityMatrix();
    Matrix4x4 holePlacement = identityMatrix();
    Matrix4x4 perimeterInverse = identityMatrix();
    Matrix4x4 holeInverse = identityMatrix();
    bool insetMaximised = false;
    double savedEdges[4] = {0, 0, 0, 0};  // left, right, top, bottom
    bool insetDragActive = false;
    int insetEdgeGrab = -1;  // the corner grabbed, -1 for an edge
    qvRect insetDragBounds;  // in the parent's client coordinates
    qvPoint insetDragPress;  // the press in the parent's client coordinates
    int splitDropState = 0;
    int splitDropIndex = -1;
    int borrowedDock = -1;

private:
    bool perimeterShown_ = false;
    bool holeShown_ = false;

    void deleteTempProfiles();
    // The style's outline of the temporary one: a copy oriented bottom to
    // top and mapped back through inverse.
    static InputProfile2 mappedBack(Profile* temp, const Matrix4x4& inverse);
    void placeTemp(Profile* temp, const InputProfile2& bevelOutline, const Matrix4x4& placement);
    bool perimeterChanged(bool pencilOrShape);
    bool holeChanged(bool pencilOrShape);
    void writeBack(Profile* styleProfile, const InputProfile2& outline);
    ObjectX* firstEditableObject() const;
    // Offers the copy of a locked bevel; false when the user declined.
    bool copyLockedBevel(Profile* bevel, bool perimeter);
    void updateDeletePanels();
    // A view pixel in the split editor's plane, with the plane units per
    // pixel.
    bool splitPlanePoint(double x, double y, Vector2D* point, double* scale);
    // Whether a side's splits are edited (the hole only when it has its own
    // profile), and the side's profile and placement.
    bool splitSide(int side, Profile** profile, const Matrix4x4** placement);
    // The bevels' material intervals drawn over their outlines, the
    // boundaries ticked and each interval's handle marked.
    void fillSplitOverlay();
    // The view interactor's split editor, mapping this view's pixels.
    ProfileHandleEditor* splitEditor();
    int splitModeBefore_ = 1;
    qvPoint parentPoint() const;
};
