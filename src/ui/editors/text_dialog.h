// VividTextDialog: the 3D Text dialog, a modal window titled "3D Text" that
// edits one text block. From left to right it holds the font chooser
// (VividFontPane), a column of attribute controls, and below them the text
// in a VividTextEdit with its block-width marker and scroll bars. Each
// attribute control edits the selected characters, or with nothing selected
// the style of the next typed ones. OK carries the text back into the scene
// as 3D characters; Cancel leaves the block as it was opened.
#pragma once

#include <memory>
#include <string>

#include "text/text_attr.h"
#include "toolkit/tabbed_window.h"

class qvButton;
class qvCaption;
class qvCheckbox;
class qvEditField;
class qvMenu;
class qvScrollbar;
class qvWidthMarker;
class SceneX;
class TextBlock;
class VividFontPane;
class VividObjectManager;
class VividPrefs;
class qvScrollButton;
class qvPictureButton;
class VividSceneManager;
class VividTextEdit;
class VividTextManager;

// Whether the small-size warning was shown in this run (tests reset it).
bool& textDialogSizeWarningShown();

class VividTextDialog : public qvTabbedWindow {
public:
    // Attribute fields in Tab order, by command id.
    enum Command {
        kOk = 1,
        kCancel = 2,
        kRebuildAll = 3,
        kFontMenu = 4,
        kAlignLeft = 5,  // 5-9: left, centre, right, justify, justify all
        kCenterText = 11,
        kShowPreviews = 13,
        kSize = 14,
        kLeading = 16,
        kSpacing = 18,
        kWidthScale = 20,
        kHeightScale = 22,
        kBaseShift = 24,
        kKerning = 26,
        kAddFavorite = 28,
        kWidthMarker = 29,
        kTextEdit = 30,
        kHorizontalBar = 31,
        kVerticalBar = 32,
        kFontPane = 34,
    };
    static constexpr int kScrollbarThickness = 16;
    static constexpr int kPaneWidth = 400;
    // The id of the " 0" preset items.
    static constexpr int kZeroPreset = -25000;

    // rect: the window's outer rectangle; block: the edited block (not
    // owned); fontName: the font of a new text (empty or " ": the default).
    // createObjects is handed to the object builder on OK (off, only the layout of
    // the characters is written). outlineMode, fixed for the dialog's life,
    // changes only what OK does: the text is laid out for its outlines, with
    // no whitespace objects, no object style and no track steps.
    VividTextDialog(const qvRect& rect, TextBlock* block, bool centering, bool createWhitespaces,
                    const char* fontName = "", VividObjectManager* objects = nullptr,
                    VividTextManager* texts = nullptr, VividSceneManager* scenes = nullptr,
                    bool createObjects = true, bool outlineMode = false);
    ~VividTextDialog() override;

    // Takes another block and its options (the dialog is used again).
    void reinitialise(TextBlock* block, bool centering, bool createWhitespaces);
    void loadBlock(TextBlock* block, const char* fontName);

    // The text edit's kept block (not owned) and its two numbers: handed in
    // when the dialog opens and back when it closes.
    void setKeptBlock(TextBlock* block, int first, int second);
    TextBlock* keptBlock() const { return keptBlock_; }
    int keptFirst() const { return keptFirst_; }
    int keptSecond() const { return keptSecond_; }

    TextBlock* block() const { return block_; }
    TextBlock* editedBlock() const { return block_; }
    bool centering() const { return centering_; }
    bool isCentered();
    bool isRebuildAll();
    bool createWhitespaces() const { return createWhitespaces_; }
    // The "Center Text Block" box.
    void setCentered(bool on);
    // The "Create Whitespace Objects" box is never made: read as off, and
    // setting it does nothing.
    bool isCreatingWhitespace() const { return false; }
    void setCreatingWhitespace(bool) {}
    bool outlineMode() const { return outlineMode_; }
    // Substitutes the default font silently for the edited text's fonts
    // that are not installed, and takes the last character's style as the
    // current one.
    void refreshFromLastCharacter();
    // Redraws, then substitutes the missing fonts of the edited text
    // without a message; answers true.
    bool substituteMissingFonts();
    bool thirdOption() const { return thirdOption_; }
    bool accepted() const { return accepted_; }
    // Whether the user changed the block, and whether the dialog already
    // brought the objects up to date.
    bool changed() const { return changed_; }
    bool refreshedObjects() const { return refreshedObjects_; }

    VividTextEdit* textEdit() const { return textEdit_; }
    VividFontPane* fontPane() const { return fontPane_; }
    qvEditField* field(int command) const;
    // The stepper beside that field.
    qvScrollButton* stepper(int command) const;
    const TextAttr& currentStyle() const { return current_; }
    std::string fontCaptionText() const { return captionText_; }
    // What the font menu shows: its label, else its current item.
    std::string fontMenuText() const;

    // Looks the fonts of the block's styles up (with substitute a font that
    // is not installed gives way to the default one) and, with showMessage,
    // reports the missing ones in a question owned by owner: false only when
    // the user answers Cancel.
    static bool reportMissingFonts(TextBlock& block, HWND owner, bool showMessage, bool substitute);
    // The alert text of a loaded block's fonts that are not installed, empty
    // when every one is.
    static std::string missingBlockFontsMessage(const TextBlock& block);
    // The text of a field for a value: empty when mixed, "(n)" for an
    // automatic (negative) leading.
    static std::string fieldText(double value, bool same, bool leading);
    // The first of base, "base 1", "base 2" ... that is neither a favourite's
    // name nor an installed font's, counting from counter.
    static std::string freeFavoriteName(const std::string& base, const VividPrefs* prefs,
                                        int& counter);
    // Whether a font's file can still be read as a font of the entry's kind:
    // a Type 1 entry needs a ".pfa" or ".pfb" file, a TrueType or OpenType
    // one a ".ttf", ".otf" or ".ttc" file, and the file must open.
    static bool fontFileMatches(const FontRecord& entry);
    // "%s-%g" of a style's font name and size.
    static std::string favoriteBaseName(const TextAttr& style);
    // Adds the current style to the favourites under a name the user gives.
    void addFavorite();

    // Shows the attributes of the selection in the controls.
    void showSelectionAttributes();
    // Runs OK's processing (false when a question sent the user back).
    bool accept();
    void cancel();
    void layout();

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    void onGainFocus() override;
    bool onKeyDown(qvEvent& event) override;
    // The close box cancels.
    bool onOtherMessage(qvEvent& event) override;

private:
    void fieldCommand(int command);
    // A preset item chosen for the field of command: its number goes into
    // the field, which is then taken as typed.
    void presetCommand(int command, int value);
    void applyChosenFont();
    void syncFontCaption();
    void updateScrollbars(bool followCaret);
    // Fills the font menu again from the text manager (with rescan, from a
    // new scan of the installed fonts) and keeps the pane's selection.
    void rebuildFontMenu(bool rescan = false);
    void showAlignment();

    TextBlock* block_;
    bool centering_;
    bool createWhitespaces_;
    bool thirdOption_ = false;
    bool create_ = true;
    bool outlineMode_ = false;
    bool changed_ = false;
    bool refreshedObjects_ = false;
    bool accepted_ = false;
    TextBlock* keptBlock_ = nullptr;
    int keptFirst_ = -1;
    int keptSecond_ = 0;
    VividObjectManager* objects_;
    VividTextManager* texts_;
    VividSceneManager* scenes_;

    std::unique_ptr<SceneX> saverScene_;
    std::unique_ptr<TextBlock> saved_;
    TextAttr current_;
    int alignment_ = 1;
    std::string captionText_;

    qvMenu* fontMenu_ = nullptr;
    qvCaption* fontCaption_ = nullptr;
    VividFontPane* fontPane_ = nullptr;
    qvCheckbox* centerBox_ = nullptr;
    qvCheckbox* previewsBox_ = nullptr;
    qvCaption* captions_[7] = {};
    qvEditField* fields_[7] = {};
    qvScrollButton* steppers_[7] = {};
    qvMenu* presets_[7] = {};
    qvButton* favoriteButton_ = nullptr;
    qvPictureButton* alignButtons_[5] = {};
    qvButton* okButton_ = nullptr;
    qvButton* cancelButton_ = nullptr;
    qvCheckbox* rebuildBox_ = nullptr;
    qvWidthMarker* marker_ = nullptr;
    VividTextEdit* textEdit_ = nullptr;
    qvScrollbar* hBar_ = nullptr;
    qvScrollbar* vBar_ = nullptr;
};
