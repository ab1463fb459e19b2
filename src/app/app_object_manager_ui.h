// The object manager's windows in the program: the model and Illustrator
// file dialogs and the locate dialog (through qvFileSpec and the toolkit's
// file dialogs), its questions (the toolkit's question dialog), the updates
// of the frame manager's panels and the object-style swatches that need a
// new picture.
//
// Text blocks are laid out with the text editor's layout, in their styles'
// GDI fonts.
#pragma once

#include "document/object_manager_ui.h"

class AppObjectManagerUi : public ObjectManagerUi {
public:
    bool chooseModelToImport(const char* title, int& kind, float& scale, uint8_t& moveToCenter,
                             PathName& path) override;
    bool chooseModelExportFile(const char* title, ModelTransferSettings& settings, bool bestDraft,
                               PathName& path) override;
    bool chooseIllustratorFile(IllustratorChoices& choices, bool optionsDisabled, const char* title,
                               void* owner, PathName& path) override;
    bool chooseFileToOpen(const char* prompt, int fileType, const char* startName,
                          PathName& path) override;
    int askUser(const char* text, const char* first, const char* second) override;
    bool isShiftDown() override;
    void updatePanel(int panelIndex, int value) override;
    void styleChanged(const char* styleName) override;
    // The Material Splits panel: the style it shows and its splits.
    void showProfile(ObjectXStyle* style) override;
    ObjectXStyle* shownProfile() override;
    SplitAccessor* splitAccessor() override;
    // The set-up window's Copy and Paste.
    void copySelection() override;
    void pasteSelection() override;
    void screenSize(int& width, int& height) override;
    // The 3D Text dialog, modal over the frame window.
    bool runTextDialog(TextDialogRequest& request) override;
    bool reportMissingFonts(TextBlock& block, bool showMessage) override;
    // Places the block's characters as the 3D Text dialog lays them out, at
    // the block's maximum width.
    void layoutTextBlock(TextBlock& block) override;
    // The refresh after an edit: the Object List's track layers and its
    // rows of deleted members, the Animation Controls' parent menus and
    // the Animation Timeline's rows, each when its panel exists.
    void refreshTrackLayers() override;
    bool dropStaleLayerRows() override;
    void refreshTrackMenus() override;
    void refreshTimelineRows() override;
    // The Animation Timeline panel's playback, when the panel exists.
    bool timelineExists() override;
    bool timelineIsPlaying() override;
    bool timelinePlaysWorkRange() override;
    void stopTimelinePlayback() override;
    void sendTimelineCommand(int command) override;
};

// The one instance the application gives its object manager.
AppObjectManagerUi& appObjectManagerUi();
