// VividTextDialog: the 3D Text dialog, a modal window titled "3D Text" that
// edits one text block. The object manager's 3D text command opens it at the
// remembered rectangle and reads its options back when it closes.
//
// Until its editing panes join it, the window holds the block and its
// options and closes on its close box.
#pragma once

#include "toolkit/window.h"

class TextBlock;

class VividTextDialog : public qvWindow {
public:
    VividTextDialog(const qvRect& rect, TextBlock* block, bool centering, bool createWhitespaces);

    // Takes another block and its options (the dialog is used again).
    void reinitialise(TextBlock* block, bool centering, bool createWhitespaces);

    // The text edit's kept block (not owned) and its two numbers: handed in
    // when the dialog opens and back when it closes.
    void setKeptBlock(TextBlock* block, int first, int second);
    TextBlock* keptBlock() const { return keptBlock_; }
    int keptFirst() const { return keptFirst_; }
    int keptSecond() const { return keptSecond_; }

    TextBlock* block() const { return block_; }
    bool centering() const { return centering_; }
    bool createWhitespaces() const { return createWhitespaces_; }
    bool thirdOption() const { return thirdOption_; }
    // Whether the user changed the block, and whether the dialog already
    // brought the objects up to date.
    bool changed() const { return changed_; }
    bool refreshedObjects() const { return refreshedObjects_; }

    // Looks the fonts of the block's styles up (with substitute a font that
    // is not installed gives way to the default one) and, with showMessage,
    // reports the missing ones in a question owned by owner: false only when
    // the user answers Cancel.
    static bool reportMissingFonts(TextBlock& block, HWND owner, bool showMessage, bool substitute);

    bool onDraw(qvEvent& event) override;
    // The close box ends the modal loop.
    bool onOtherMessage(qvEvent& event) override;

private:
    TextBlock* block_;
    bool centering_;
    bool createWhitespaces_;
    bool thirdOption_ = false;
    bool changed_ = false;
    bool refreshedObjects_ = false;
    TextBlock* keptBlock_ = nullptr;
    int keptFirst_ = -1;
    int keptSecond_ = 0;
};
