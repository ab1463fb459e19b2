// VividTextEdit: the editing area of the 3D Text dialog.
//
// It edits a private copy of a text member's block: the user types, selects
// with mouse and keys, copies and pastes, undoes, and restyles the
// selection through the dialog's controls, which read the selection's style
// with the selection getters (each with a flag that says whether every
// selected character agrees) and write it with the setters. The dialog
// copies the edited block back when the user accepts. Lines are laid out and
// drawn by text_layout.h.
//
// Copy and cut go to a private scrap that keeps the characters' styles;
// paste takes that scrap when it holds a range, else the Unicode text of the
// system clipboard. The undo history holds snapshots (EditSnapshot) of the
// caret, the typing style, the wrap width and, for text edits, the block;
// its length is the preferences' undo step count.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/text_attr.h"
#include "text/text_block.h"
#include "toolkit/control.h"
#include "ui/controls/text_layout.h"

class VividPrefs;

// The preferences whose undo step count ("NumberUndos") limits the editor's
// history; null for the default of 50. The application sets it at start-up.
VividPrefs*& textEditPrefs();
// The clock of the caret's blinking (GetTickCount; tests put in their own).
extern uint32_t (*textEditClock)();

// The notices the editor sends its parent, besides 0 (a click, a drag step,
// a double click, an undo or a redo) and 12345 (after a key).
constexpr int kTextEditCommit = -1;  // Enter with Ctrl, or a line feed
constexpr int kTextEditEscape = -1234567;
constexpr int kTextEditFind = -1234565;     // Ctrl+F
constexpr int kTextEditJustify = -1234566;  // Ctrl+J
constexpr int kTextEditCtrl1 = -1234564;    // Ctrl+1 ... Ctrl+5: -1234564 ... -1234560

// One step of the editor's undo history.
struct EditSnapshot {
    std::unique_ptr<TextBlock> block;  // a copy of the edited block, or none
    TextAttr typingStyle;
    int caret = 0;
    int selectionLength = 0;
    int wrapWidth = 0;
};

class VividTextEdit : public qvControl {
public:
    // The edited block is a copy of member's (which may be null: the editor
    // then has no block); the caret stands at the end of the text.
    VividTextEdit(const qvRect& rect, qvWindow* parent, int commandId, int wrapWidth,
                  TextBlock* member, const TextAttr& defaultStyle);
    ~VividTextEdit() override;

    void setBounds(const qvRect& rect) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    void onGainFocus() override;
    void onLoseFocus() override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onMouseEnter(const qvPoint&) override {}
    void onMouseLeave(const qvPoint&) override {}
    bool onKeyDown(qvEvent& event) override;
    void onIdle() override;
    void idleRefresh() { onIdle(); }

    // Drops the history and the scrap; with a member, the edited block
    // becomes a copy of its block with its object links. Lays out again.
    void reset(TextBlock* member);
    TextBlock* textBlock() const { return block_.get(); }
    // Deletes the history and the edited block.
    void releaseBlock();
    void selectAll();
    void setWrapWidth(int width, bool recordStep);
    int wrapWidth() const { return wrapWidth_; }
    int widestLine() const { return widestTextLine(lines_); }
    int contentHeight() const { return textContentHeight(lines_); }
    void caretGeometry(int& x, int& y, int& height) const;
    const std::vector<TextLine>& lines() const { return lines_; }

    // A copy of the scrap and its range; the scrap as a copy of member's
    // block with that range.
    void takeScrap(TextBlock& out, int& start, int& length) const;
    void setScrap(TextBlock* member, int start, int length);

    int caret() const { return caret_; }
    int selectionLength() const { return selectionLength_; }
    bool caretAtEnd() const { return caretAtEnd_; }
    bool caretShown() const { return caretShown_; }
    bool hasFocus() const { return hasFocus_; }
    const TextAttr& typingStyle() const { return typingStyle_; }
    int snapshotCount() const { return static_cast<int>(snapshots_.size()); }
    int currentSnapshot() const { return currentSnapshot_; }
    const EditSnapshot& snapshotAt(int i) const { return *snapshots_[i]; }

    // The style of the selection (or, without one, of the typing style);
    // same is false when two selected characters differ.
    int selectionFontIndex(bool& same) const;
    int selectionAlignment(bool& same) const;
    double selectionSize(bool& same) const;
    // The effective line spacing (1.2 x size for automatic leading).
    double selectionLeading(bool& same) const;
    double selectionSpacing(bool& same) const;
    double selectionWidthScale(bool& same) const;
    double selectionHeightScale(bool& same) const;
    double selectionBaseShift(bool& same) const;
    double selectionKerning(bool& same) const;

    // Each records an undo step first, restyles the selection (or, for all
    // but size, font and style, the character before the caret) and the
    // typing style, and redraws.
    void setSelectionSize(double value);
    // 0 or less is automatic leading; a positive value below 0.1 is 0.1.
    void setSelectionLeading(double value);
    void setSelectionSpacing(double value);
    void setSelectionWidthScale(double value);
    void setSelectionHeightScale(double value);
    void setSelectionBaseShift(double value);
    void setSelectionKerning(double value);
    void setSelectionFont(const char* name);
    // A style whose alignment is -1 keeps the characters' alignments.
    void setSelectionStyle(const TextAttr& style);
    // Every paragraph the selection (or the caret) touches.
    void setParagraphAlignment(int alignment);

    // The character index under a client point; with lineEndRounding a point
    // past a line's end gives the next line's start.
    int charIndexAt(int x, int y, bool lineEndRounding) const;

    void recordUndo(bool withText);
    void undo();
    void redo();

private:
    std::unique_ptr<EditSnapshot> takeSnapshot(bool withText) const;
    void restore(const EditSnapshot& snapshot);
    int undoLimit() const;
    void layout();

    // Removes the selection; the OrigIndex of its first character, or the
    // one of the character before the caret when nothing was selected.
    int removeSelection();
    int origIndexBeforeCaret() const;
    // Inserts c at the caret; origin is the OrigIndex the new character
    // derives from; typedReturn gives a return a style of its own.
    void insertAtCaret(int c, int origin, bool typedReturn);
    void paste();
    void copyToScrap();

    int lineOfIndex(int index) const;
    double indexX(int index) const;
    int indexOnLine(int line, double x) const;
    int lineUpIndex(int index) const;
    int lineDownIndex(int index) const;
    // Moves the caret (or, with extend, the selection's moving end) to index.
    void moveTo(int index, bool extend);
    // The selection's moving end.
    int movingEnd() const;
    // The typing style becomes the style of the character before the caret
    // (of character 0 at the start), when it has one.
    void takeStyleBeforeCaret();

    // The characters a setter changes: the selection, or the character before
    // the caret (when allowBeforeCaret); each gets a style of its own.
    std::vector<TextAttr*> stylesToChange(bool allowBeforeCaret);
    template <typename Apply>
    void applyToStyles(bool allowBeforeCaret, Apply apply);
    template <typename Read>
    double readSelection(bool& same, Read read) const;

    std::unique_ptr<TextBlock> block_;
    int wrapWidth_ = 0;
    bool hasFocus_ = true;
    TextAttr typingStyle_;
    uint32_t blinkTime_ = 0;
    bool caretShown_ = true;
    int caret_ = 0;
    int selectionLength_ = 0;
    bool caretAtEnd_ = true;
    int caretX_ = 0, caretY_ = 0, caretHeight_ = 0;
    int currentLine_ = 0;
    int scrollX_ = 0, scrollY_ = 0;
    std::vector<TextLine> lines_;
    int pressX_ = 0, pressY_ = 0;
    int anchor_ = 0;
    bool selecting_ = false;
    std::unique_ptr<TextBlock> scrap_;
    int scrapStart_ = 0, scrapLength_ = 0;
    std::vector<std::unique_ptr<EditSnapshot>> snapshots_;
    int currentSnapshot_ = -1;
};
