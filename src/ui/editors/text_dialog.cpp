/*
 * Runs the 3D Text editor window: a font menu and font pane, five alignment buttons, seven numeric
 * attribute rows, a wrap-width marker, the text edit and its scroll bars. When opened on a block,
 * it keeps a copy of that block in a private scene (saved_), which accept later passes to the
 * object builder. The text edit owns the working text. showSelectionAttributes copies the
 * selection's font, alignment and numbers into the controls, and the field, preset, menu and pane
 * commands send the user's changes back to the text edit. handleEvent routes every command. accept
 * asks its questions on scratch copies, then writes the lines back, rebuilds the character objects
 * and tracks, and quits. cancel only releases the block and quits.
 */
#include "ui/editors/text_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/text_block_fonts.h"
#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "text/text_block.h"
#include "toolkit/alert.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture_button.h"
#include "toolkit/question_dialog.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_button.h"
#include "toolkit/value_prompts.h"
#include "toolkit/width_marker.h"
#include "ui/controls/text_edit.h"
#include "ui/controls/text_layout.h"
#include "ui/editors/floating_window.h"
#include "ui/editors/font_pane.h"

namespace {

// The picture passed to the floating "Preparing Font List..." window.
constexpr int kFloatingPicture = 20643;

// The attribute rows: command, caption, x offsets of caption and field
// from the pane's right edge, y, caption width.
struct AttributeRow {
    int command;
    const char* caption;
    int captionX;
    int fieldX;
    int y;
    int captionWidth;
    const char* toolTip;
    double smallStep, largeStep;
    std::vector<int> presets;    // 0 stands for a separator, kZeroPreset for " 0"
    const char* help = nullptr;  // the caption tip's explanatory text
};
// The id of the leading menu's "Auto" item, and the value stored in TextAttr.Leading for automatic
// leading. fieldCommand tests Leading against the same -1000.
constexpr int kAuto = -1000;
constexpr int kZero = VividTextDialog::kZeroPreset;
const std::vector<int> kSizePresets = {60, 72, 100, 120, 150, 200};
const std::vector<int> kScalePresets = {25, 50, 75, 90, 100, 110, 125, 150, 175, 200};
// The rows form two columns. Size, Leading, Spacing and Kerning sit 222/267 pixels right of the
// pane at y 5, 25, 45 and 65. Width Scale, Height Scale and Base Shift sit at 350/412.
const AttributeRow kRows[7] = {
    {VividTextDialog::kSize, "Size", 222, 267, 5, 45,
     "Scrub or type numbers to\rset the size of the text", 1, 4, kSizePresets,
     "Using large sizes for text will create\rbetter 3D models. Stay above 72.\r\rEvery "
     "character can have its own Size, Font,\rScale, etc. In order to make a change to "
     "a\rcharacter "
     "it needs to be selected.\r\rSelect characters by dragging over them.\rDouble click to "
     "select entire words."},
    {VividTextDialog::kLeading,
     "Leading",
     222,
     267,
     25,
     45,
     "Set the space between lines of text",
     1,
     4,
     {kAuto, 0, 60, 72, 100, 120, 150, 200}},
    {VividTextDialog::kSpacing,
     "Spacing",
     222,
     267,
     45,
     45,
     "Set the space between the selected characters",
     1,
     10,
     {-100, -75, -50, -20, -10, kZero, 50, 100, 200, 500, 1000}},
    {VividTextDialog::kKerning,
     "Kerning",
     222,
     267,
     65,
     45,
     "Set the space between two characters",
     1,
     10,
     {-100, -75, -50, -20, -10, kZero, 10, 20, 50, 75, 100},
     "Use Option (Alt) and the left/right\rarrow keys to adjust kerning with\ryour keyboard."},
    {VividTextDialog::kWidthScale, "Width Scale", 350, 412, 5, 62,
     "Adjust the width of the selected characters", 1, 5, kScalePresets},
    {VividTextDialog::kHeightScale, "Height Scale", 350, 412, 25, 62,
     "Adjust the height of the selected characters", 1, 5, kScalePresets},
    {VividTextDialog::kBaseShift,
     "Base Shift",
     350,
     412,
     45,
     62,
     "Move characters above or below the baseline",
     1,
     2,
     {-50, -36, -20, -10, kZero, 10, 20, 36, 50}},
};

// A linear search over the seven rows. It returns -1 for a command that names no row, and field()
// and stepper() turn that into null.
int rowOfCommand(int command) {
    for (int i = 0; i < 7; ++i)
        if (kRows[i].command == command) return i;
    return -1;
}

// The font menu as the text manager fills it.
class MenuSink : public FontMenuSink {
public:
    explicit MenuSink(qvMenu* menu) : menu_(menu) {}
    void addItem(const char* text, int id) override { menu_->addItem(text, id); }
    void addSeparator() override { menu_->addSeparator(); }
    FontMenuSink* addSubmenu(const char*) override { return this; }

private:
    qvMenu* menu_;
};

// Compares squared distance against 0.01, so vectors count as different only when they are more
// than 0.1 apart. For example, (0,0,0) and (0.05,0.05,0.05) give 0.0075 and count as equal.
bool differs(const Vector3D& a, const Vector3D& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz > 0.01;
}

}  // namespace

// A function-local static, so the small-size warning is shared by every text dialog and shown at
// most once per run.
bool& textDialogSizeWarningShown() {
    static bool shown = false;
    return shown;
}

// The saved copy lives in a scene of its own, so it exists independently of the edit. With a null
// block, saved_ stays empty.
VividTextDialog::VividTextDialog(const qvRect& rect, TextBlock* block, bool centering,
                                 bool createWhitespaces, const char* fontName,
                                 VividObjectManager* objects, VividTextManager* texts,
                                 VividSceneManager* scenes, bool createObjects, bool outlineMode)
    : qvTabbedWindow(rect, nullptr, "3D Text", false, true, false, true),
      block_(block),
      centering_(centering),
      createWhitespaces_(createWhitespaces),
      create_(createObjects),
      outlineMode_(outlineMode),
      objects_(objects),
      texts_(texts),
      scenes_(scenes) {
    if (block != nullptr) {
        saverScene_ = std::make_unique<SceneX>("TextDialogSaver");
        saved_ = std::make_unique<TextBlock>(saverScene_.get(), "__TextDialogSaver", *block);
    }
    create();
    qvColor face(1);
    setBackgroundColor(face, false);
    // The rectangle is the window's outer one, frame and title included, so
    // that a dialog as tall as the screen fits on it.
    MoveWindow(getHwnd(), rect.left, rect.top, rect.getWidth(), rect.getHeight(), FALSE);

    // The menu and the caption share the same rectangle. The menu is hidden and keeps the font
    // list and selection, while the caption shows the font pane's current name (see
    // syncFontCaption).
    fontMenu_ = new qvMenu(qvRect(405, 4, 605, 21), this, kFontMenu, false, true, nullptr);
    fontMenu_->setBlinkOnFocus(true);
    fontMenu_->hide();
    fontCaption_ = new qvCaption(qvRect(405, 4, 605, 21), this, "", 0, kCaptionLeft, nullptr, false,
                                 0, 0, nullptr, 0);
    if (texts_ != nullptr) {
        std::unique_ptr<VividFloatingWindow> floating;
        // Only when the text manager has no menu fonts yet is the "Preparing Font List..." window
        // shown. It is painted at once and held for at least about 50 ms. The unsigned tick
        // difference stays correct across a tick-count wrap.
        if (texts_->menuFonts().empty()) {
            floating = std::make_unique<VividFloatingWindow>(
                qvRect(100, 100, 300, 120), "Preparing Font List...", kFloatingPicture);
            UpdateWindow(floating->getHwnd());
            const DWORD start = GetTickCount();
            while (GetTickCount() - start < 50) Sleep(10);
        }
        MenuSink sink(fontMenu_);
        texts_->buildFontMenu(&sink, false);
        if (floating) floating->hide();
    }
    qvRect client;
    getClientRect(client);
    // A static empty list, so the pane gets a reference that outlives the dialog even when there
    // is no text manager.
    static std::vector<FontRecord> noFonts;
    fontPane_ = new VividFontPane(qvRect(0, 0, kPaneWidth, client.getHeight()), this, kFontPane,
                                  fontMenu_, texts_ != nullptr ? &texts_->menuFonts() : &noFonts);
    fontPane_->setSceneManager(scenes_);

    // Defaults are size 72, alignment 1 and the given font name. A name of "" or " " keeps the
    // default name. The last character's style replaces all of these when the block has text.
    current_ = TextAttr();
    current_.Size = 72;
    if (fontName != nullptr && fontName[0] != 0 && std::strcmp(fontName, " ") != 0)
        current_.Name = fontName;
    current_.Alignment = 1;
    if (block_ != nullptr && block_->charCount() > 0)
        if (TextAttr* last = block_->charStyle(block_->charCount() - 1)) current_ = *last;
    alignment_ = current_.Alignment;

    struct AlignButton {
        int normal, on;
        const char* toolTip;
    };
    // Button i carries command kAlignLeft + i, so alignment_ is simply the button index 0..4. Both
    // the normal and the hover picture use the off image.
    static const AlignButton kAlign[5] = {
        {346, 345, "Align Left"},          {344, 343, "Align Center"},
        {342, 341, "Align Right"},         {1085, 1086, "Justify with last line\raligned left"},
        {1202, 1203, "Justify all lines"},
    };
    for (int i = 0; i < 5; ++i) {
        // Every control built here gets a placeholder rectangle, and layout() places it relative
        // to the font pane later.
        alignButtons_[i] =
            new qvPictureButton(qvRect(0, 24, 25, 37), this, kAlignLeft + i, false, 0, 0, 0, 0);
        alignButtons_[i]->setPicture(kAlign[i].normal);
        alignButtons_[i]->setHoverPicture(kAlign[i].normal);
        alignButtons_[i]->setOnPicture(kAlign[i].on);
        alignButtons_[i]->setPressedPicture(kAlign[i].on);
        alignButtons_[i]->setToolTip(kAlign[i].toolTip);
    }
    showAlignment();
    centerBox_ = new qvCheckbox(qvRect(0, 55, 140, 72), this, "Center Text Block", kCenterText,
                                true, false, nullptr, false, 0);
    centerBox_->setToolTip("Used when doing versioning");
    centerBox_->setToolTipHelp(
        "When OFF, the baseline of the top line of\rtext is used as the registration point.\rGood "
        "for lower thirds.\r\rWhen ON, the center of the text block is\rused as the "
        "registration point.\rGood for doing main titles.");
    if (centering_) centerBox_->check();
    previewsBox_ = new qvCheckbox(qvRect(0, 38, 140, 55), this, "Show Font Previews", kShowPreviews,
                                  true, false, nullptr, false, 0);
    previewsBox_->setToolTip("Turn off font previews");
    previewsBox_->check();
    for (int i = 0; i < 7; ++i) {
        const AttributeRow& row = kRows[i];
        captions_[i] =
            new qvCaption(qvRect(0, row.y + 2, row.captionWidth, row.y + 19), this, row.caption, 0,
                          kCaptionLeft, nullptr, false, 0, 0, nullptr, 0);
        captions_[i]->setToolTip(row.toolTip);
        if (row.help != nullptr) captions_[i]->setToolTipHelp(row.help);
        // The field, its stepper and the row's caption tip share the row command. The stepper is
        // bound to the field and steps it by ±smallStep or ±largeStep.
        fields_[i] = new qvEditField(qvRect(0, row.y, 30, row.y + 17), this, row.command, false,
                                     false, false, false, 0, 0, 0, true, false);
        steppers_[i] =
            new qvScrollButton(qvRect(30, row.y, 44, row.y + 17), this, row.command, fields_[i],
                               row.smallStep, -row.smallStep, row.largeStep, -row.largeStep);
        steppers_[i]->setPicture(1087);
        steppers_[i]->setUpPicture(1088);
        steppers_[i]->setDownPicture(1089);
        presets_[i] = new qvMenu(qvRect(44, row.y, 62, row.y + 17), this, row.command + 1, false,
                                 false, nullptr);
        presets_[i]->setPicture(1090);
        presets_[i]->setOnPicture(1091);
        // A value of 0 becomes a separator, kAuto becomes "Auto", and kZero is shown as " 0" but
        // keeps kZero as its item id.
        for (int value : row.presets) {
            if (value == 0) {
                presets_[i]->addSeparator();
            } else if (value == kAuto) {
                presets_[i]->addItem("Auto", kAuto);
            } else {
                char text[16];
                std::snprintf(text, sizeof text, " %d", value == kZero ? 0 : value);
                presets_[i]->addItem(text, value);
            }
        }
    }
    // Tab order: Size, Leading, Spacing, Kerning, Width Scale, Height Scale,
    // Base Shift.
    for (int command : {kSize, kLeading, kSpacing, kKerning, kWidthScale, kHeightScale, kBaseShift})
        addToTabOrder(fields_[rowOfCommand(command)]);

    presets_[rowOfCommand(kBaseShift)]->setToolTip("Move characters above or below the baseline");
    favoriteButton_ = new qvButton(qvRect(0, 65, 126, 82), this, "Add Font To Favorites",
                                   kAddFavorite, false, nullptr);
    favoriteButton_->setToolTip("Turns the selected character into a Favorite");
    favoriteButton_->setToolTipHelp(
        "A Favorite holds all character attributes:\rfont, size, scale, baseline shift, "
        "etc.\r\rFavorites are added to the top of the font list.\r\rFavorites can be deleted "
        "by selecting one\rand hitting the delete key.");
    okButton_ = new qvButton(qvRect(0, 0, 70, 20), this, "OK", kOk, false, nullptr);
    cancelButton_ = new qvButton(qvRect(0, 0, 70, 20), this, "Cancel", kCancel, false, nullptr);
    rebuildBox_ = new qvCheckbox(qvRect(0, 0, 70, 30), this, "Rebuild all\rcharacters", kRebuildAll,
                                 true, false, nullptr, false, 0);
    rebuildBox_->setToolTip("Resets the letters back\rto default position");
    rebuildBox_->setToolTipHelp(
        "Strips away custom position, rotation\rand scale adjustments, for all\rcharacters in "
        "this text block.\r\rThis feature is used to reset objects when\rthey get out of "
        "alignment.  Especially when\ryou move one or two letters in a block,\rthen edit the "
        "words causing them to look\rout of position.\r\rWhen you use this feature you may "
        "have\rto re-apply any custom position changes\ryou made. However, it is usually easier "
        "to\rreposition all the words at once rather\rthan moving one or two letters to "
        "match\rthe others.\r\rWhen doing text substitution it is important\rnot to do custom "
        "positioning in the\rObject Drawing panel otherwise you may get\runexpected results.  "
        "Always move your\robjects around with the 3D controls.");
    // With no block, the width is 1000. The marker accepts 50 to 10000 and the text edit wraps at
    // the same width.
    const double maxWidth = block_ != nullptr ? block_->maxWidth() : 1000;
    marker_ = new qvWidthMarker(qvRect(0, 90, 100, 100), this, kWidthMarker, 50, 10000, maxWidth);
    marker_->setToolTip("Set the size of the Text Block");
    marker_->setToolTipHelp(
        "Sets where text will soft-wrap.\r\rEven though this is a text block,\rcharacters are "
        "not locked together.\rEvery object can be moved\rindependently in the 3D "
        "windows.\r\rIf doing Text Substitution be sure\rto make the block size large "
        "enough\rto handle the substituted text.");
    textEdit_ = new VividTextEdit(qvRect(0, 100, 100, 200), this, kTextEdit,
                                  static_cast<int>(maxWidth), block_, current_);
    vBar_ = new qvScrollbar(qvRect(0, 100, 16, 200), this, kVerticalBar, true, 0, 0, 0);
    hBar_ = new qvScrollbar(qvRect(0, 0, 100, 16), this, kHorizontalBar, false, 0, 0, 0);
    vBar_->setPageSize(25);
    hBar_->setPageSize(25);

    // The window is shown before loadBlock, which may raise a missing-fonts alert over it. The
    // pane may widen up to the client width less 568 pixels.
    show();
    loadBlock(block_, fontName);
    fontPane_->setMaximumWidth(client.getWidth() - 568);
    markForRedraw();
}

// Deletes every control the constructor created with new. The saved block and its scene are owned
// by unique_ptr and go with the object.
VividTextDialog::~VividTextDialog() {
    delete fontMenu_;
    delete fontCaption_;
    delete fontPane_;
    for (qvPictureButton* b : alignButtons_) delete b;
    delete centerBox_;
    delete previewsBox_;
    for (int i = 0; i < 7; ++i) {
        delete captions_[i];
        delete fields_[i];
        delete steppers_[i];
        delete presets_[i];
    }
    delete favoriteButton_;
    delete okButton_;
    delete cancelButton_;
    delete rebuildBox_;
    delete marker_;
    delete textEdit_;
    delete hBar_;
    delete vBar_;
}

void VividTextDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividTextDialog");
}

qvEditField* VividTextDialog::field(int command) const {
    const int i = rowOfCommand(command);
    return i >= 0 ? fields_[i] : nullptr;
}

qvScrollButton* VividTextDialog::stepper(int command) const {
    const int i = rowOfCommand(command);
    return i >= 0 ? steppers_[i] : nullptr;
}

bool VividTextDialog::isCentered() {
    return centerBox_ != nullptr && centerBox_->isChecked();
}

bool VividTextDialog::isRebuildAll() {
    return rebuildBox_ != nullptr && rebuildBox_->isChecked();
}

void VividTextDialog::setCentered(bool on) {
    if (on)
        centerBox_->check();
    else
        centerBox_->uncheck();
}

std::string VividTextDialog::fontMenuText() const {
    return fontMenu_->shownText();
}

// Menu ids are font positions plus one, since 0 is no item id. The label is taken from the system
// font list by current_.Index only when that index is in range.
void VividTextDialog::refreshFromLastCharacter() {
    TextBlock* text = textEdit_->textBlock();
    if (text == nullptr) return;
    reportMissingFonts(*text, getHwnd(), false, true);
    if (text->charCount() == 0) return;
    if (TextAttr* last = text->charStyle(text->charCount() - 1)) current_ = *last;
    if (texts_ != nullptr) {
        fontMenu_->selectId(texts_->menuIndexOfFont(current_.Name.c_str()) + 1);
        syncFontCaption();
    }
    const auto& fonts = VividTextManager::systemFonts();
    if (current_.Index >= 0 && current_.Index < static_cast<int>(fonts.size()))
        fontMenu_->setLabel(fonts[current_.Index]->fullName.c_str(), true, false);
}

// Always returns true; missing fonts are substituted without asking.
bool VividTextDialog::substituteMissingFonts() {
    markForRedraw();
    if (TextBlock* text = textEdit_->textBlock()) reportMissingFonts(*text, getHwnd(), false, true);
    return true;
}

// Resets the per-edit flags before loading. A null block keeps the copy saved from the previous
// block.
void VividTextDialog::reinitialise(TextBlock* block, bool centering, bool createWhitespaces) {
    centering_ = centering;
    createWhitespaces_ = createWhitespaces;
    changed_ = false;
    refreshedObjects_ = false;
    if (centering)
        centerBox_->check();
    else
        centerBox_->uncheck();
    if (block != nullptr) {
        saverScene_ = std::make_unique<SceneX>("TextDialogSaver");
        saved_ = std::make_unique<TextBlock>(saverScene_.get(), "__TextDialogSaver", *block);
    }
    textEdit_->reset(block);
    loadBlock(block, "");
}

void VividTextDialog::setKeptBlock(TextBlock* block, int first, int second) {
    keptBlock_ = block;
    keptFirst_ = first;
    keptSecond_ = second;
}

// Each missing font is listed once. Bytes of 128 and above become spaces. A name is appended only
// while the message stays under 512 characters, so later names can be dropped although the message
// is still returned. For example, missing fonts A, B, A give "...Missing fonts: A, B". An empty
// string means nothing is missing.
std::string VividTextDialog::missingBlockFontsMessage(const TextBlock& block) {
    std::string message =
        "This text uses fonts that are not available on this computer. NOTE: There was a change "
        "in how fonts were tracked between version 4 and version 5, so sometimes this message "
        "appears even though the font is installed on your computer.  Not to worry, just "
        "reselect the font and everything will work fine.\r\r\r\r\rMissing fonts: ";
    bool any = false;
    std::vector<std::string> listed;
    for (int f = 0; f < block.fontCount(); ++f) {
        std::string name = block.fontAt(f)->fontName;
        if (VividTextManager::indexOfFont(name.c_str()) >= 0) continue;
        if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
        listed.push_back(name);
        for (char& c : name)
            if (static_cast<unsigned char>(c) >= 128) c = ' ';
        const std::string next = (any ? ", " : "") + name;
        if (message.size() + next.size() < 512) message += next;
        any = true;
    }
    return any ? message : std::string();
}

// Runs in a fixed order: favourites count, missing-font alert, marker width, current_ style, font
// menu selection, then the text edit's style and wrap width. Only after those come layout, scroll
// bars and attribute display, so each step sees the values set before it.
void VividTextDialog::loadBlock(TextBlock* block, const char* fontName) {
    if (texts_ != nullptr && scenes_ != nullptr && scenes_->prefs() != nullptr)
        fontPane_->setFavoriteCount(scenes_->prefs()->fontFavoriteCount(), false);
    block_ = block;
    accepted_ = false;
    if (block != nullptr) {
        const std::string missing = missingBlockFontsMessage(*block);
        if (!missing.empty()) showAlert(missing.c_str(), this);
        marker_->setValue(block->maxWidth());
    }
    // An empty or absent block gets size 72 and the given font name, keeping the rest of current_.
    // Otherwise the last character's whole style is copied.
    if (block == nullptr || block->charCount() == 0) {
        current_.Size = 72;
        if (fontName != nullptr && fontName[0] != 0 && std::strcmp(fontName, " ") != 0)
            current_.Name = fontName;
    } else if (TextAttr* last = block->charStyle(block->charCount() - 1)) {
        current_ = *last;
    }
    int found = 0;
    current_.Index = VividTextManager::findSystemFont(current_.Name.c_str(), found);
    if (texts_ != nullptr) {
        const int position = texts_->menuIndexOfFont(current_.Name.c_str());
        fontMenu_->selectId(position + 1);
        syncFontCaption();
    }
    textEdit_->setSelectionStyle(current_);
    textEdit_->setWrapWidth(static_cast<int>(marker_->getValue()), false);
    layout();
    updateScrollbars(false);
    showSelectionAttributes();
    takeFocus(textEdit_);
}

// The pane keeps its current width p and only takes the client height. Everything else is placed
// relative to p or to the right edge. For example, with w 1000, h 600 and p 300, OK spans x 920 to
// 990 and the text edit spans 300..984 by 100..584. The max(101, …) keeps the edit and bar at
// least one pixel high in a very short window.
void VividTextDialog::layout() {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    qvRect paneBounds;
    fontPane_->getBounds(paneBounds);
    const int p = paneBounds.getWidth();
    fontPane_->setBounds(qvRect(0, 0, p, h));
    okButton_->setBounds(qvRect(w - 80, 5, w - 10, 25));
    cancelButton_->setBounds(qvRect(w - 80, 30, w - 10, 50));
    rebuildBox_->setBounds(qvRect(w - 80, 55, w - 10, 85));
    marker_->setBounds(qvRect(p + 3, 90, w - 16, 100));
    textEdit_->setBounds(qvRect(p, 100, w - 16, std::max(101, h - 16)));
    vBar_->setBounds(qvRect(w - 16, 100, w, std::max(101, h - 16)));
    hBar_->setBounds(qvRect(p, h - 16, w - 16, h));
    fontCaption_->setBounds(qvRect(p + 5, 4, p + 205, 21));
    previewsBox_->setBounds(qvRect(p + 39, 38, p + 179, 55));
    centerBox_->setBounds(qvRect(p + 39, 55, p + 179, 72));
    for (int i = 0; i < 7; ++i) {
        const AttributeRow& row = kRows[i];
        captions_[i]->setBounds(
            qvRect(p + row.captionX, row.y + 2, p + row.captionX + row.captionWidth, row.y + 19));
        fields_[i]->setBounds(qvRect(p + row.fieldX, row.y, p + row.fieldX + 30, row.y + 17));
        steppers_[i]->setBounds(
            qvRect(p + row.fieldX + 30, row.y, p + row.fieldX + 44, row.y + 17));
        presets_[i]->setBounds(qvRect(p + row.fieldX + 44, row.y, p + row.fieldX + 62, row.y + 17));
    }
    favoriteButton_->setBounds(qvRect(p + 348, 65, p + 474, 82));
    for (int i = 0; i < 5; ++i)
        alignButtons_[i]->setBounds(qvRect(p + 42 + 25 * i, 24, p + 67 + 25 * i, 37));
    showAlignment();
    updateScrollbars(false);
    markForRedraw();
}

// A mixed selection (same false) gives an empty field. A negative leading is shown in parentheses
// and truncated, so -86.4 reads "(86)". Any other value is truncated toward zero, so 12.9 reads
// "12".
std::string VividTextDialog::fieldText(double value, bool same, bool leading) {
    if (!same) return "";
    char text[32];
    if (leading && value < 0)
        std::snprintf(text, sizeof text, "(%d)", static_cast<int>(-value));
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

void VividTextDialog::showSelectionAttributes() {
    bool same = true;
    const int font = textEdit_->selectionFontIndex(same);
    const auto& fonts = VividTextManager::systemFonts();
    // Several fonts in the selection: the pane deselects and the caption says so.
    if (!same) {
        // The menu selects no item (an unknown id would select its first),
        // so that the caption, synchronised from it, reads "multiple
        // selected" too.
        fontMenu_->selectIndex(-1);
        fontMenu_->setLabel(" ", true, false);
        fontPane_->selectByMenuId(-1);
        captionText_ = "multiple selected";
        fontCaption_->setText(captionText_.c_str());
    } else if (font >= 0 && font < static_cast<int>(fonts.size())) {
        // Prefers the favourite matching current_ over the plain menu entry, falling back to
        // position 0. The menu is reselected only when the pane is not already on that entry's
        // name.
        const std::string name = fonts[font]->fullName;
        int position = -1;
        if (scenes_ != nullptr && scenes_->prefs() != nullptr)
            position = scenes_->prefs()->findFontFavorite(current_);
        if (position < 0 && texts_ != nullptr) position = texts_->menuIndexOfFont(name.c_str());
        if (position < 0) position = 0;
        if (texts_ != nullptr && position < static_cast<int>(texts_->menuFonts().size()) &&
            fontPane_->currentName() != texts_->menuFonts()[position].fullName) {
            fontMenu_->selectId(position + 1);
            syncFontCaption();
        }
        current_.Name = name;
        current_.Index = font;
        fontMenu_->setLabel(name.c_str(), true, false);
    }
    // With mixed alignment every button goes off, but alignment_ keeps its last single value.
    bool alignSame = true;
    const int align = textEdit_->selectionAlignment(alignSame);
    if (alignSame) alignment_ = align;
    for (int i = 0; i < 5; ++i) {
        if (alignSame && i == alignment_)
            alignButtons_[i]->setOn();
        else
            alignButtons_[i]->setOff();
    }
    // Pointer-to-member table: each reader fills s with whether the whole selection agrees.
    struct Read {
        int command;
        double (VividTextEdit::*read)(bool&) const;
    };
    static const Read kReads[] = {
        {kSize, &VividTextEdit::selectionSize},
        {kSpacing, &VividTextEdit::selectionSpacing},
        {kWidthScale, &VividTextEdit::selectionWidthScale},
        {kHeightScale, &VividTextEdit::selectionHeightScale},
        {kBaseShift, &VividTextEdit::selectionBaseShift},
        {kKerning, &VividTextEdit::selectionKerning},
    };
    for (const Read& r : kReads) {
        bool s = true;
        const double v = (textEdit_->*r.read)(s);
        field(r.command)->setText(fieldText(v, s, false).c_str());
    }
    // An automatic leading comes back as the effective spacing: shown
    // negative, in parentheses.
    bool s = true;
    double leading = textEdit_->selectionLeading(s);
    if (s) {
        // By default, whether leading is automatic comes from the typing style. With a selection,
        // the style of the character at the caret decides.
        const TextAttr& typing = textEdit_->typingStyle();
        bool automatic = typing.Leading <= 0;
        if (textEdit_->selectionLength() > 0) {
            TextBlock* b = textEdit_->textBlock();
            TextAttr* first = b != nullptr ? b->charStyle(textEdit_->caret()) : nullptr;
            if (first != nullptr) automatic = first->Leading <= 0;
        }
        if (automatic) leading = -leading;
    }
    field(kLeading)->setText(fieldText(leading, s, true).c_str());
}

// The pane follows the menu's selected id and scrolls to it, and the caption is then copied from
// the pane's name, so menu, pane and caption agree.
void VividTextDialog::syncFontCaption() {
    fontPane_->selectByMenuId(fontMenu_->getSelectedId());
    fontPane_->updateScrollbars();
    fontPane_->scrollToSelection(false);
    captionText_ = fontPane_->currentName();
    fontCaption_->setText(captionText_.c_str());
}

void VividTextDialog::updateScrollbars(bool followCaret) {
    qvRect r;
    textEdit_->getClientRect(r);
    const int visibleWidth = r.getWidth(), visibleHeight = r.getHeight();
    const int overflowX =
        std::max(textEdit_->wrapWidth(), textEdit_->widestLine()) + 6 - visibleWidth;
    const int maxH = overflowX > 0 ? (overflowX + 9) / 10 : 0;
    const int overflowY = textEdit_->contentHeight() - visibleHeight;
    const int maxV = overflowY >= 1 ? (overflowY + 19) / 20 : 0;
    int h = std::min(hBar_->value(), maxH), t = std::min(vBar_->value(), maxV);
    // When following the caret, the bar moves two extra steps past the point where the caret would
    // leave a 10-pixel horizontal margin, or a margin of about two line heights vertically. Both
    // values are then clamped back into range.
    if (followCaret) {
        int cx = 0, cy = 0, lh = 0;
        textEdit_->caretGeometry(cx, cy, lh);
        const int u = cx - 10 * h;
        if (u - 10 < 0)
            h += u / 10 - 2;
        else if (visibleWidth < u + 10)
            h += (u - visibleWidth) / 10 + 2;
        if (cy - 20 * t - 2 * lh < 0)
            t += (cy - 20 * t - lh) / 20 - 2;
        else if (visibleHeight < cy + lh - 20 * t)
            t += (cy - 20 * t - visibleHeight) / 20 + 2;
        h = std::max(0, std::min(maxH, h));
        t = std::max(0, std::min(maxV, t));
    }
    hBar_->setRangeAndValue(0, maxH, h);
    vBar_->setRangeAndValue(0, maxV, t);
    // The marker is shifted by the same pixels as the text, so its handle stays over the wrap
    // point.
    marker_->setOffset(10 * h);
    marker_->requestRedraw();
}

// An alignment outside 0..4 leaves every button off.
void VividTextDialog::showAlignment() {
    for (int i = 0; i < 5; ++i) {
        if (i == alignment_)
            alignButtons_[i]->setOn();
        else
            alignButtons_[i]->setOff();
    }
}

// rescan is passed to the text manager and defaults to a plain rebuild. The pane's favourite count
// is refreshed afterwards, because favourites head the menu.
void VividTextDialog::rebuildFontMenu(bool rescan) {
    fontMenu_->clearItems();
    if (texts_ != nullptr) {
        MenuSink sink(fontMenu_);
        texts_->buildFontMenu(&sink, rescan);
    }
    if (scenes_ != nullptr && scenes_->prefs() != nullptr)
        fontPane_->setFavoriteCount(scenes_->prefs()->fontFavoriteCount(), true);
}

// Ignores a leading shown in parentheses, which is the displayed automatic value, so automatic
// leading survives. It also ignores an empty field from a mixed selection. A value equal to
// current_ changes nothing. Focus always returns to the text edit.
void VividTextDialog::fieldCommand(int command) {
    char text[kEditTextCapacity] = {};
    qvEditField* f = field(command);
    f->getText(text, sizeof text);
    const std::string typed = text;
    if (command == kLeading && typed.size() >= 2 && typed.front() == '(' && typed.back() == ')')
        return;
    if (typed.empty()) return;
    const double value = std::atof(text);
    switch (command) {
        case kSize:
            if (value != current_.Size) {
                current_.Size = value;
                textEdit_->setSelectionSize(value);
                // With automatic leading, the shown leading depends on size, so the fields are
                // refreshed.
                if (current_.Leading == -1000) showSelectionAttributes();
            }
            break;
        case kLeading:
            if (value != current_.Leading) {
                current_.Leading = value;
                textEdit_->setSelectionLeading(value);
            }
            break;
        case kSpacing:
            if (value != current_.Spacing) textEdit_->setSelectionSpacing(current_.Spacing = value);
            break;
        case kWidthScale:
            if (value != current_.WidthScale)
                textEdit_->setSelectionWidthScale(current_.WidthScale = value);
            break;
        case kHeightScale:
            if (value != current_.HeightScale)
                textEdit_->setSelectionHeightScale(current_.HeightScale = value);
            break;
        case kBaseShift:
            if (value != current_.BaseShift)
                textEdit_->setSelectionBaseShift(current_.BaseShift = value);
            break;
        case kKerning:
            if (value != current_.Kerning) textEdit_->setSelectionKerning(current_.Kerning = value);
            break;
        default:
            break;
    }
    takeFocus(textEdit_);
}

// Writes the preset into the field and sends the row command, so presets go through fieldCommand
// like typed values. kZeroPreset arrives as "0".
void VividTextDialog::presetCommand(int command, int value) {
    // The " 0" items carry an id of their own, since 0 is no item id.
    const int number = value == kZeroPreset ? 0 : value;
    field(command)->setText(std::to_string(number).c_str());
    sendCommand(command, 0, kEventCommand);
}

// Menu id 0 or one past the list selects nothing. A font whose file check fails (before any
// rescan) triggers the alert and a rescanning rebuild, and the choice is not applied.
void VividTextDialog::applyChosenFont() {
    const int id = fontMenu_->getSelectedId();
    if (id < 1 || texts_ == nullptr) return;
    const auto& menu = texts_->menuFonts();
    if (id - 1 >= static_cast<int>(menu.size())) return;
    const FontRecord& entry = menu[id - 1];
    // Until a rescan has dropped them, the list may name fonts whose file
    // has gone or changed since the fonts were listed.
    if (!VividTextManager::fontListRescanned() && !fontFileMatches(entry)) {
        char message[600];
        std::snprintf(message, sizeof message,
                      "\rThe font '%s' is missing its printer font.\rI will now rebuild the font "
                      "list, removing all missing fonts.\rYour can avoid this message in the "
                      "future by not selecting this font.",
                      entry.fullName.substr(0, 255).c_str());
        showAlert(message, this);
        rebuildFontMenu(true);
        syncFontCaption();
        textEdit_->requestRedraw();
        return;
    }
    current_.Name = entry.fullName;
    int found = 0;
    current_.Index = VividTextManager::findSystemFont(entry.fullName.c_str(), found);
    fontMenu_->setLabel(entry.fullName.c_str(), true, false);
    textEdit_->setSelectionFont(entry.fullName.c_str());
    textEdit_->requestRedraw();
}

bool VividTextDialog::accept() {
    TextBlock* edited = textEdit_->textBlock();
    // 1. The small-size warning, once per run.
    if (!textDialogSizeWarningShown() && edited != nullptr) {
        // Stops at the first style under 60, for example at the second of 72 and 48. The flag is
        // set before asking, so choosing "Edit" (answer 2) keeps the dialog open and the warning
        // is not asked again.
        for (int i = 0; i < edited->styleCount(); ++i) {
            if (edited->styleAt(i)->Size >= 60) continue;
            textDialogSizeWarningShown() = true;
            if (askUser(this,
                        "Warning: You have set the font size below 60.\rPresets and smoothing are "
                        "designed to work with\r72 point letters. Using smaller values will\rmake "
                        "your letters look blocky and will require\rextra adjustments. Only use "
                        "values smaller than 72\rwhen you know what you're doing.",
                        "OK", "Edit", nullptr, 0, "") == 2)
                return false;
            break;
        }
    }
    if (block_ == nullptr || edited == nullptr) return false;
    TextBlock* editor = block_->editorBlock();
    if (editor == nullptr) {
        showAlert("\rThis text block has no text to edit.", this);
        return false;
    }
    // Every question is asked on a copy of the block and its editor block:
    // a question that sends the user back leaves them as they were opened.
    SceneX scratch("TextDialogScratch");
    // Copies of the block and its editor block, taken before the editor block is overwritten, so
    // restore() can undo every change made before a question returns the user to editing.
    TextBlock blockBefore(&scratch, "__blockBefore", *block_);
    TextBlock editorBefore(&scratch, "__editorBefore", *editor);
    auto restore = [&]() {
        block_->assign(blockBefore);
        editor->assign(editorBefore);
    };
    // The whitespace box is never made, and outlines have no blanks.
    const bool whitespace = isCreatingWhitespace() && !outlineMode_;
    edited->CreateWhitespaces = whitespace;
    block_->CreateWhitespaces = whitespace;
    editor->assign(*edited);
    std::vector<std::string> values;
    // The text variable values come from row -1 of the scene manager's table.
    if (scenes_ != nullptr && scenes_->textVariableRowCount() > 0)
        for (const GrowString& f : scenes_->textVariableRow(-1))
            values.emplace_back(f.data != nullptr ? f.data : "", f.length);
    std::string unresolved;
    if (!block_->applyEditorBlock(values, unresolved) && !unresolved.empty()) {
        // A name longer than 13 characters becomes its first 10 plus "...". For example,
        // "<<1:customer name>>" shows as "<<1:custom...". Answer 2 ("Edit Text Again") restores
        // and keeps the dialog open.
        std::string shown = unresolved.size() > 13 ? unresolved.substr(0, 10) + "..." : unresolved;
        const std::string question = "Error while parsing the variable: " + shown +
                                     "\r\rExample variable format: <<1:description>>\r\rIf you "
                                     "Keep Edits, the variable will be ignored.";
        if (askUser(this, question.c_str(), "Keep Edits", "Edit Text Again", nullptr, 0, "") == 2) {
            restore();
            return false;
        }
    }
    // drawTextBlock runs over the block's lines at its max width, with plain attributes, before
    // its character objects are collected.
    TextAttr plain;
    drawTextBlock(*block_, block_->lines(), static_cast<int>(block_->maxWidth()), plain, false, 0,
                  0, 0, 0, 0, nullptr);
    bool preserve = true;
    if (objects_ != nullptr) {
        GrowArray<ObjectX*> chars;
        objects_->collectTextBlockObjects(block_, nullptr, chars);
        bool mixed = false;
        // Every character's rotation and scale is compared with the first character's. The
        // question is asked only when there are at least two and some differ. Answer 3 restores
        // and returns to editing, and answer 1 (Reset) clears preserve.
        for (int i = 1; i < chars.count && !mixed; ++i)
            mixed = differs(chars[i]->transform().rotate(), chars[0]->transform().rotate()) ||
                    differs(chars[i]->transform().scale(), chars[0]->transform().scale());
        if (chars.count >= 2 && mixed) {
            const int answer = askUser(
                this,
                "The requested edits may reset the orientation of some characters.\r\rYou may "
                "reset the orientations, preserve the orientations, or cancel the edits and "
                "return to the Text Editor.",
                "Reset", "Preserve", "Cancel Edits", 0, "");
            if (answer == 3) {
                restore();
                return false;
            }
            preserve = answer != 1;
        }
    }
    // Every question is passed: the block takes the edit. New characters
    // go to the track of the object that was selected (and hang beside it),
    // found before the selection is cleared.
    VividTrackManager* tracks = objects_ != nullptr ? objects_->trackManager() : nullptr;
    int row = -1;
    SceneMember* rowObject = nullptr;
    // The track row must be found from the selection now, before clearSelection below removes it.
    if (tracks != nullptr)
        row =
            tracks->trackIndexOfRow(tracks->findRowForSelection(nullptr, &rowObject, false, false));
    accepted_ = true;
    if (objects_ != nullptr) objects_->clearSelection();
    // The edited lines are copied into the real block before the text edit lets go of its block.
    block_->lines() = edited->lines();
    textEdit_->releaseBlock();
    reloadTextBlockFonts(*block_);
    // Outlines take no object style and leave the scene's selection to
    // the drawing view.
    auto* scene = static_cast<SceneX*>(block_->scene());
    ObjectXStyle* style = nullptr;
    if (scene != nullptr && !outlineMode_) {
        style = dynamic_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
        // The default object style is looked up by name and made when missing.
        if (style == nullptr) style = ensureDefaultObjectStyle(*scene);
        scene->clearSelection(true);
    }
    const bool centring = isCentered();
    block_->CenterTextBlock = centring;
    centering_ = centring;
    // The object builder takes no orientation answer (kept characters keep
    // their placement either way): the question matters for its way back
    // to the editor.
    (void)preserve;
    if (objects_ != nullptr) {
        // saved_ (the block as opened) goes to the builder alongside the edited block. A nonzero
        // result clears block_, so the dialog no longer refers to it.
        const int result = objects_->buildTextObjects(block_, saved_.get(), style, true, whitespace,
                                                      row, dynamic_cast<Object*>(rowObject), false,
                                                      isRebuildAll(), true, create_, false);
        if (result != 0) block_ = nullptr;
        refreshedObjects_ = true;
    }
    // The tracks follow the new characters: segments relinked, tracks left
    // empty removed, and every track evaluated at the current frame again.
    if (!outlineMode_ && tracks != nullptr) {
        tracks->relinkAllSegments();
        tracks->removeEmptyTracks(false);
        tracks->setCurrentFrame(tracks->getCurrentFrame(), false, 0, true);
    }
    changed_ = true;
    requestQuit();
    return true;
}

// Nothing is written back: the block keeps its lines from before the edit.
void VividTextDialog::cancel() {
    textEdit_->releaseBlock();
    requestQuit();
}

// Returns false when the event is handled here and true to let it pass on. Scroll events from the
// two bars move them by a line or a page. A thumb drag only re-reads the bars.
bool VividTextDialog::handleEvent(qvEvent& event) {
    if (event.kind == kEventScrollLineDown || event.kind == kEventScrollLineUp ||
        event.kind == kEventScrollPageDown || event.kind == kEventScrollPageUp ||
        event.kind == kEventScrollThumb) {
        if (event.sourceId == kHorizontalBar || event.sourceId == kVerticalBar) {
            qvScrollbar* bar = event.sourceId == kHorizontalBar ? hBar_ : vBar_;
            if (event.kind == kEventScrollLineDown) bar->scrollBy(1);
            if (event.kind == kEventScrollLineUp) bar->scrollBy(-1);
            if (event.kind == kEventScrollPageDown) bar->scrollByPages(1);
            if (event.kind == kEventScrollPageUp) bar->scrollByPages(-1);
            updateScrollbars(false);
            textEdit_->requestRedraw();
            return false;
        }
        return true;
    }
    // Only command events with message WM_NULL are handled. The text-edit values below are checked
    // before the source id, so they act whichever control sends them.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    const int v = event.value;
    switch (v) {
        case kTextEditFind:
            takeFocus(fontPane_);
            return false;
        case kTextEditEscape:
            cancel();
            return false;
        case kTextEditJustify:
            accept();
            return false;
        default:
            break;
    }
    // The five values starting at kTextEditCtrl1 select favourites 1 to 5.
    if (v >= kTextEditCtrl1 && v <= kTextEditCtrl1 + 4) {
        fontPane_->selectFavorite(v - kTextEditCtrl1 + 1);
        return false;
    }
    if (v == kTabNotifyValue && qvTabbedWindow::handleEvent(event)) return false;
    const int command = event.sourceId;
    switch (command) {
        case kOk:
            accept();
            return false;
        case kCancel:
            cancel();
            return false;
        case kFontMenu:
            applyChosenFont();
            return false;
        case kAlignLeft:
        case kAlignLeft + 1:
        case kAlignLeft + 2:
        case kAlignLeft + 3:
        case kAlignLeft + 4:
            // The five alignment buttons act as one choice.
            alignment_ = command - kAlignLeft;
            showAlignment();
            textEdit_->setParagraphAlignment(alignment_);
            takeFocus(textEdit_);
            return false;
        case kShowPreviews:
            fontPane_->setPreviews(previewsBox_->isChecked());
            return false;
        case kSize:
        case kLeading:
        case kSpacing:
        case kWidthScale:
        case kHeightScale:
        case kBaseShift:
        case kKerning:
            fieldCommand(command);
            return false;
        // Preset menus carry row command + 1, so subtracting 1 gives the row, and v is the chosen
        // item id.
        case kSize + 1:
        case kSpacing + 1:
        case kWidthScale + 1:
        case kHeightScale + 1:
        case kBaseShift + 1:
        case kKerning + 1:
            presetCommand(command - 1, v);
            return false;
        case kLeading + 1:
            // "Auto" is set straight into current_ and the text edit without passing through the
            // field. The attributes are then refreshed to show the automatic value in parentheses.
            if (v == kAuto) {
                current_.Leading = kAuto;
                textEdit_->setSelectionLeading(kAuto);
                showSelectionAttributes();
                takeFocus(textEdit_);
            } else {
                presetCommand(kLeading, v);
            }
            return false;
        case kAddFavorite:
            addFavorite();
            return false;
        // The wrap width goes to the block at once. v is forwarded as the text edit's second
        // argument whenever it is nonzero.
        case kWidthMarker:
            if (block_ != nullptr) block_->setMaxWidth(static_cast<int>(marker_->getValue()));
            textEdit_->setWrapWidth(static_cast<int>(marker_->getValue()), v != 0);
            updateScrollbars(false);
            takeFocus(textEdit_);
            return false;
        case kTextEdit:
            if (v == kTextEditCommit) {
                accept();
                return false;
            }
            // Any other text-edit notification re-reads the typing style and wrap width. Only the
            // value 12345 makes the scroll bars follow the caret.
            current_ = textEdit_->typingStyle();
            marker_->setValue(textEdit_->wrapWidth());
            updateScrollbars(v == 12345);
            showSelectionAttributes();
            syncFontCaption();
            return false;
        case kFontPane:
            // A value of 0 to 999 is a favourite index: its whole style is applied with Alignment
            // set to -1. The value then still falls through, so the font chosen in the pane is
            // applied too.
            if (v >= 0 && v < 1000) {
                if (scenes_ != nullptr && scenes_->prefs() != nullptr)
                    if (TextAttr* favourite = scenes_->prefs()->fontFavorite(v)) {
                        TextAttr look = *favourite;
                        look.Alignment = -1;
                        textEdit_->setSelectionStyle(look);
                    }
            }
            switch (v) {
                case kFontPaneResized:
                    layout();
                    return false;
                case kFontPaneAccept:
                    accept();
                    return false;
                case kFontPaneReturnFocus:
                    takeFocus(textEdit_);
                    return false;
                case kFontPaneFavoriteDeleted:
                    rebuildFontMenu();
                    syncFontCaption();
                    return false;
                case kFontPaneUndo:
                    textEdit_->undo();
                    return false;
                case kFontPaneRedo:
                    textEdit_->redo();
                    return false;
                default:
                    break;
            }
            // Every other pane value means the pane's selection changed. The caption and menu
            // follow it, and the font is applied.
            captionText_ = fontPane_->currentName();
            fontCaption_->setText(captionText_.c_str());
            if (fontPane_->selectedEntry() >= 0)
                fontMenu_->selectId(fontPane_->selectedEntry() + 1);
            applyChosenFont();
            return false;
        default:
            return true;
    }
}

// Kind 0 is checked as Type 1 and kinds 1 and 2 as TrueType. Any other kind fails. The file must
// also open for reading.
bool VividTextDialog::fontFileMatches(const FontRecord& entry) {
    const char* path = entry.filePath.c_str();
    bool kindMatches = false;
    if (entry.kind == 0) kindMatches = isType1FontFile(path);
    if (entry.kind == 1 || entry.kind == 2) kindMatches = isTrueTypeFontFile(path);
    return kindMatches && std::ifstream(entry.filePath, std::ios::binary).good();
}

// Font name and size joined by a dash, for example "Book-72" or "Book-72.5".
std::string VividTextDialog::favoriteBaseName(const TextAttr& style) {
    char text[300];
    std::snprintf(text, sizeof text, "%s-%g", style.Name.c_str(), style.Size);
    return text;
}

// A counter of 0 tries the bare base name, and n tries "base n". The counter goes up until the
// name is neither a favourite nor a font name, and the caller sees where it stopped. For example,
// with "Book-72" taken, the result is "Book-72 1" with counter 1.
std::string VividTextDialog::freeFavoriteName(const std::string& base, const VividPrefs* prefs,
                                              int& counter) {
    auto taken = [&](const std::string& name) {
        return (prefs != nullptr && prefs->hasFontFavorite(name.c_str())) ||
               VividTextManager::indexOfFont(name.c_str()) >= 0;
    };
    std::string candidate = counter == 0 ? base : base + " " + std::to_string(counter);
    while (taken(candidate)) candidate = base + " " + std::to_string(++counter);
    return candidate;
}

void VividTextDialog::addFavorite() {
    VividPrefs* prefs = scenes_ != nullptr ? scenes_->prefs() : nullptr;
    if (prefs == nullptr) return;
    const std::string base = favoriteBaseName(current_);
    int counter = 0;
    std::string candidate = freeFavoriteName(base, prefs, counter);
    for (;;) {
        char answer[256] = {};
        // Cancelling the prompt ends the loop without adding anything.
        if (!promptForText(this, "Favorite Name", "Give this favorite a name:", -1,
                           candidate.c_str(), answer))
            break;
        const std::string name = answer;
        int index = -1;
        if (prefs->hasFontFavorite(name.c_str())) {
            const int choice = askUser(
                this,
                "\rThis favorite already exists. Would you like to replace it with this favorite "
                "or would you like to pick another name?",
                "Replace", "Pick Another", "Cancel", 0, "");
            // "Pick Another" prompts again with the same suggestion. Cancel or closing the
            // question ends the loop.
            if (choice == 2) continue;
            if (choice != 1) break;
            index = prefs->addFontFavorite(name.c_str(), current_);
        } else if (VividTextManager::indexOfFont(name.c_str()) < 0) {
            index = prefs->addFontFavorite(name.c_str(), current_);
        } else {
            if (askUser(this,
                        "\rThis name already exists as a font name. Please choose another name.",
                        "OK", "Cancel", nullptr, 0, "") != 1)
                break;
            // A clash with a font name suggests the next free numbered name and prompts again.
            ++counter;
            candidate = freeFavoriteName(base, prefs, counter);
            continue;
        }
        rebuildFontMenu();
        fontPane_->selectByMenuId(index + 1);
        // A pane command carrying the new favourite's index goes through handleEvent, so its style
        // is applied to the selection the same way as a favourite clicked in the pane.
        qvEvent chosen;
        chosen.kind = kEventCommand;
        chosen.message = WM_NULL;
        chosen.sourceId = kFontPane;
        chosen.value = index;
        handleEvent(chosen);
        syncFontCaption();
        scenes_->writePrefs();
        break;
    }
    favoriteButton_->requestRedraw();
    takeFocus(textEdit_);
}

// Looks up, and optionally substitutes, the block's fonts. Returns false only when a message is
// shown and the user picks Cancel.
bool VividTextDialog::reportMissingFonts(TextBlock& block, HWND owner, bool showMessage,
                                         bool substitute) {
    std::vector<std::string> names;
    const int missing = VividTextManager::lookUpBlockFonts(block, substitute, names);
    if (!showMessage || missing == 0) return true;
    std::string message = VividTextManager::missingFontsMessage(missing, names);
    return askUser(windowOfHandle(owner), message.c_str(), "OK", "Cancel", nullptr, 0, "") != 2;
}

bool VividTextDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvBrush face(0xEE00, 0xEE00, 0xEE00);
    device.fillRect(client, face);
    return false;
}

bool VividTextDialog::onSize(qvEvent& event) {
    qvWindow::onSize(event);
    // onSize can arrive before the constructor has built the font pane, and then the layout is
    // skipped.
    if (fontPane_ == nullptr) return false;
    layout();
    qvRect client;
    getClientRect(client);
    fontPane_->setMaximumWidth(client.getWidth() - 568);
    return false;
}

void VividTextDialog::onGainFocus() {
    if (textEdit_ != nullptr) takeFocus(textEdit_);
}

// Keys pressed anywhere in the dialog are handed to the text edit, which also takes focus.
bool VividTextDialog::onKeyDown(qvEvent& event) {
    takeFocus(textEdit_);
    return textEdit_->onKeyDown(event);
}

bool VividTextDialog::onOtherMessage(qvEvent& event) {
    // Closing the window counts as cancel, so the block is released as it is with the Cancel
    // button.
    if (event.message == WM_CLOSE) {
        cancel();
        return false;
    }
    return true;
}
