// What the object manager asks of the windows: the model and Illustrator
// file dialogs, the mixed-materials question, the material-splits and
// object-drawing panels (with the splits panel's accessor), the panel
// updates, the swatch pictures of changed styles and the layout of text
// blocks, which measures characters with their fonts.
//
// The object manager is engine code; the application gives it an
// implementation of this interface at start-up. The default answers as a program without windows:
// every dialog is cancelled, the question answered with its first button, there are no panels and
// text is not laid out.
#pragma once

#include <cstdint>

#include "core/path_name.h"

class ObjectXStyle;
class TextBlock;
struct ProfilePropertyEntry;

// Which objects an export collects.
enum class ExportObjectSet : int { All = 0, Selected = 1, Visible = 2 };

// The remembered values of the import and export dialogs: one instance for
// the whole run of the program, never saved. The dialogs show them and
// write back the user's choice.
struct ModelTransferSettings {
    int lastImportFormat = 9;  // no kind chosen yet
    float importScale = 1.0f;
    uint8_t importMoveToCenter = 1;
    int exportFormat = 0;
    int exportObjectSet = 0;  // ExportObjectSet
    int exportQuality = 0;    // 0 best, 1 draft
    uint8_t exportBakeTransforms = 1;
    float exportScale = 1.0f;
};

// The check boxes of the Illustrator Open dialog.
struct IllustratorChoices {
    uint8_t openAsLayers = 0;
    uint8_t layerCycle = 0;
    uint8_t useColors = 0;
    uint8_t dismantleGroups = 0;
    uint8_t moveToCenter = 1;
};

// The material-splits panel's view of the style it shows: its splits by
// number and the split entries of each shape.
class SplitAccessor {
public:
    virtual ~SplitAccessor() = default;
    // Puts the material into the split numbered split of the shown style.
    virtual void setSplitMaterial(int split, const char* material) = 0;
    // The split entry of a shape: of the perimeter (perimeter set) or of the
    // hole. Null when the panel has none.
    virtual const ProfilePropertyEntry* findSplit(int shape, bool perimeter) = 0;
};

// What the 3D Text dialog is opened with and what it hands back.
struct TextDialogRequest {
    // In: the block edited (never null while the dialog runs). Out: the same
    // block, or null when an accepted empty text removed it from the scene.
    TextBlock* block = nullptr;
    // In: the window's screen rectangle.
    int left = 0, top = 0, width = 0, height = 0;
    // In: the font a new block starts with (empty for an existing block).
    const char* fontName = "";
    // In and out: the dialog's options.
    bool centering = false;
    bool createWhitespaces = false;
    bool thirdOption = false;
    // In: the dialog's outline mode (the text becomes outlines, not
    // objects), and the argument the views pass when text is typed in place.
    bool outline = false;
    int fifth = 0;
    // In and out: the text edit's kept block (null before the first use)
    // with its two numbers. The block handed in stays the object manager's;
    // the one handed out stays the dialog's, and the object manager keeps a
    // copy of it for the next use.
    TextBlock* keptBlock = nullptr;
    int keptFirst = -1, keptSecond = 0;
    // Out: whether the user changed the block, and whether the dialog
    // already brought the objects up to date.
    bool changed = false;
    bool refreshedObjects = false;
    // Out: the window's last screen rectangle.
    int endLeft = 0, endTop = 0, endWidth = 0, endHeight = 0;
};

class ObjectManagerUi {
public:
    virtual ~ObjectManagerUi() = default;

    // The model Open dialog titled title; shows and writes back the kind,
    // the import scale and the centre flag. False when cancelled.
    virtual bool chooseModelToImport(const char* /*title*/, int& /*kind*/, float& /*scale*/,
                                     uint8_t& /*moveToCenter*/, PathName& /*path*/) {
        return false;
    }
    // The model Save dialog titled title with the export fields of the
    // settings (bestDraft: the "Best"/"Draft" layout, else
    // "Final"/"Preview"); the chosen filter's extension is appended to the
    // path. False when cancelled.
    virtual bool chooseModelExportFile(const char* /*title*/, ModelTransferSettings& /*settings*/,
                                       bool /*bestDraft*/, PathName& /*path*/) {
        return false;
    }
    // The Illustrator Open dialog with the layer-cycle box, titled title
    // (null: the system's title); with optionsDisabled the boxes are greyed
    // and choices is left alone. False when cancelled.
    virtual bool chooseIllustratorFile(IllustratorChoices& /*choices*/, bool /*optionsDisabled*/,
                                       const char* /*title*/, void* /*owner*/, PathName& /*path*/) {
        return false;
    }
    // The Open dialog for one kind of file (the file dialogs' FileType: 14
    // Illustrator files, 34 all files) with prompt above the system's
    // controls, starting at the file name startName. False when cancelled.
    virtual bool chooseFileToOpen(const char* /*prompt*/, int /*fileType*/,
                                  const char* /*startName*/, PathName& /*path*/) {
        return false;
    }
    // Whether Shift is held now (read just after a dialog was confirmed).
    virtual bool isShiftDown() { return false; }
    // A question with two buttons: 1 or 2 for the button pressed.
    virtual int askUser(const char* /*text*/, const char* /*first*/, const char* /*second*/) {
        return 1;
    }

    // A panel of the frame manager (by its number: 7 the material docks)
    // updates its controls with value, when the panel exists.
    virtual void updatePanel(int /*panelIndex*/, int /*value*/) {}
    // The Material Splits panel shows the style; the Object Drawing panel
    // edits it.
    virtual void showProfile(ObjectXStyle*) {}
    virtual void setEditedObject(ObjectXStyle*) {}
    virtual void refreshDrawingViews() {}
    // The style the Material Splits panel shows, or null.
    virtual ObjectXStyle* shownProfile() { return nullptr; }
    // The material-splits panel's accessor, null without the panel.
    virtual SplitAccessor* splitAccessor() { return nullptr; }
    // The object-style swatch of the style named so needs a new picture.
    virtual void styleChanged(const char* /*styleName*/) {}

    // Lays the block out (characters' positions, widths and base lines)
    // without drawing it.
    virtual void layoutTextBlock(TextBlock& /*block*/) {}

    // --- The refresh after an edit: each call reaches its panel only when
    // the panel exists. ---
    // Object List: its track layers; its layer list drops the rows whose
    // member is gone (true when it dropped one).
    virtual void refreshTrackLayers() {}
    virtual bool dropStaleLayerRows() { return false; }
    // Animation Controls: its track menus.
    virtual void refreshTrackMenus() {}
    // Animation Timeline: its track rows.
    virtual void refreshTimelineRows() {}

    // --- The Animation Timeline's playback ---
    virtual bool timelineExists() { return false; }
    virtual bool timelineIsPlaying() { return false; }
    virtual bool timelinePlaysWorkRange() { return false; }
    virtual void stopTimelinePlayback() {}
    // Sends the command (10084 play, 10089 play the work range).
    virtual void sendTimelineCommand(int /*command*/) {}

    // --- The frame window's clipboard commands on the current scene's
    // selection; after the paste the pasted members are selected. ---
    virtual void copySelection() {}
    virtual void pasteSelection() {}

    // --- The 3D Text dialog ---
    // The screen's size in pixels.
    virtual void screenSize(int& width, int& height) {
        width = 1280;
        height = 1024;
    }
    // Runs the dialog modally on the request's block. False when it could
    // not be shown (the request is then left as it was).
    virtual bool runTextDialog(TextDialogRequest& /*request*/) { return false; }
    // Looks the fonts of the block's styles up among the installed ones and,
    // with showMessage, reports those that are not installed: false when the
    // user refuses to go on.
    virtual bool reportMissingFonts(TextBlock& /*block*/, bool /*showMessage*/) { return true; }
};

// The interface that answers as a program without windows, for a manager
// that was given none.
ObjectManagerUi& windowlessObjectManagerUi();
