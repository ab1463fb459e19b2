// VividSceneViewTopMenu: the 27-pixel strip above a scene view in a
// multi-view container, with three pop-up menus: the camera the view looks
// through, the lens of that camera, and the View menu that snaps the camera
// to a standard or saved view, fits it to the members and saves views.
// VividLensDialog asks a custom focal length.
#pragma once

#include <memory>
#include <string>

#include "toolkit/window.h"

class Camera;
class qvButton;
class qvCaption;
class qvEditField;
class qvMenu;
class VividSceneView;

// Fills a View menu with the camera manager's standard views (and its
// saved views, a separator and the fit and save items with
// withSavedViews).
void fillViewMenu(qvMenu* menu, bool withSavedViews);

class VividSceneViewTopMenu : public qvWindow {
public:
    static constexpr int kHeight = 27;
    // The menus' command ids.
    static constexpr int kCameraMenuId = 1;
    static constexpr int kLensMenuId = 2;
    static constexpr int kViewMenuId = 3;
    // The lens menu's commands: the presets 0-6 from 10503, then the custom
    // lens.
    static constexpr int kFirstLensCommand = 10503;
    static constexpr int kOtherLensCommand = 10510;

    VividSceneViewTopMenu(const qvRect& rect, qvWindow* parent, const char* cameraName,
                          VividSceneView* ownerView);
    ~VividSceneViewTopMenu() override;

    virtual void setCameraName(const char* name);
    // Shows camera code 1-9: the lens and View menus only for the comp and
    // the two user cameras.
    virtual void selectCamera(int code);
    virtual bool hasCameraMenu() const { return cameraMenu_ != nullptr; }

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    bool onDraw(qvEvent& event) override;
    bool handleEvent(qvEvent& event) override;

    const std::string& cameraName() const { return cameraName_; }
    qvMenu* cameraMenu() const { return cameraMenu_.get(); }
    qvMenu* lensMenu() const { return lensMenu_.get(); }
    qvMenu* viewMenu() const { return viewMenu_.get(); }

private:
    Camera* camera() const;
    void setLensLabel();
    void lensCommand(int command);
    void viewCommand(int command);

    std::string cameraName_;
    VividSceneView* ownerView_;
    std::unique_ptr<qvMenu> cameraMenu_;
    std::unique_ptr<qvMenu> lensMenu_;
    std::unique_ptr<qvMenu> viewMenu_;
};

// What the lens dialog hands back: the focal length typed and whether OK
// took it.
struct LensDialogResult {
    int millimetres = 0;
    bool accepted = false;
};

class VividLensDialog : public qvWindow {
public:
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kEntryId = 3;

    VividLensDialog(const qvRect& rect, const char* title, LensDialogResult* result);
    ~VividLensDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    qvEditField* entry() const { return entry_.get(); }

private:
    LensDialogResult* result_;
    std::unique_ptr<qvButton> ok_;
    std::unique_ptr<qvButton> cancel_;
    std::unique_ptr<qvCaption> caption_;
    std::unique_ptr<qvEditField> entry_;
};
