// VividMultiSceneView: divides a panel's view area between one to four
// scene views (or a drawing view with an inset bevel view), with dividers
// that the user drags between them.
#pragma once

#include "core/grow_array.h"
#include "core/name_table.h"
#include "toolkit/control.h"
#include "toolkit/point.h"

class VividSceneView;
class VividSceneViewTopMenu;

class VividMultiSceneView : public qvControl {
public:
    // Half the thickness of a divider: a divider is 2 * 3 + 1 pixels thick.
    static constexpr int kDividerHalfWidth = 3;
    // The height of a view's menu strip.
    static constexpr int kStripHeight = 27;

    VividMultiSceneView(const qvRect& rect, qvWindow* parent, int id);
    ~VividMultiSceneView() override;

    void getClassName(char* buffer) override;
    // Lays the views out in the new rectangle.
    void setBounds(const qvRect& rect) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool handleEvent(qvEvent& event) override;

    // The view is not owned. withTopMenu: the view gets a menu strip above
    // it (owned by the view).
    void addView(VividSceneView* view, bool withTopMenu);
    // 1 one view; 2 two stacked; 3 side by side; 4 four; 5 a view with an
    // inset view. A code without enough views is refused.
    void setLayout(int code, bool relayoutNow);
    int layoutCode() const { return layoutCode_; }
    void relayout();
    void setHorizontalSplit(double fraction);
    void setVerticalSplit(double fraction);
    double horizontalSplit() const { return horizontalSplit_; }
    double verticalSplit() const { return verticalSplit_; }
    // 0 nothing, 1 the vertical divider, 2 the horizontal one, 3 both.
    int dividerHit() const { return dividerHit_; }
    void rebuildViews();
    // Every view takes the shelf's tool and the document's shading,
    // background and guide settings, and the scene's default background
    // image.
    void syncViewsToDocument();
    void setViewMembersAll(const GrowArray<NameHandle>& handles, bool frame);
    void setObjectAxisMode(int flag);
    const GrowArray<VividSceneView*>& views() const { return views_; }
    const GrowArray<VividSceneViewTopMenu*>& topMenus() const { return topMenus_; }

private:
    // Places the views and their strips; true when a window moved, was
    // shown or was hidden.
    bool layoutChildren();
    void nearDividers(const qvPoint& p, bool* nearV, bool* nearH);
    void showCursorFor(bool nearV, bool nearH);

    GrowArray<VividSceneView*> views_{0, 10};
    GrowArray<VividSceneViewTopMenu*> topMenus_{0, 10};
    int layoutCode_ = 1;
    double horizontalSplit_ = 0.5;
    double verticalSplit_ = 0.5;
    int dividerHit_ = 0;
    int grabOffsetX_ = 0;
    int grabOffsetY_ = 0;
    qvPoint pressPoint_;
};
