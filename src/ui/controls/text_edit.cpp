/*
 * Edits a private copy of a text block in a wrapping field with a caret, a selection and an undo
 * history. Keys, the scrap and the mouse change the copy, the caret index and the selection
 * length. Most edits first push a snapshot and then run layout, which refreshes the line table and
 * the caret's pixel geometry that drawing and caret movement read. Style changes split the block's
 * attributes so that only the chosen characters change. The owner hears of commands, clicks and
 * edits through notify.
 */
#include "ui/controls/text_edit.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "toolkit/device.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/window.h"

namespace {

constexpr int kReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kDefaultUndoLimit = 50;
// The caret toggles once more than this many milliseconds have passed since its last toggle.
constexpr uint32_t kBlinkMs = 400;
constexpr COLORREF kBackground = RGB(238, 238, 238);

uint32_t tickCount() {
    return GetTickCount();
}

// Fills a rectangle with a colour.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    // An empty or inverted box draws nothing; the brush is made and deleted on each call.
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT box = {left, top, right, bottom};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

}  // namespace

// The clock read for caret blinking; a replaceable function pointer that reads the tick count by
// default.
uint32_t (*textEditClock)() = tickCount;

// The preferences read for the undo limit; while this is null the limit is 50.
VividPrefs*& textEditPrefs() {
    static VividPrefs* prefs = nullptr;
    return prefs;
}

VividTextEdit::VividTextEdit(const qvRect& rect, qvWindow* parent, int commandId, int wrapWidth,
                             TextBlock* member, const TextAttr& defaultStyle)
    : qvControl(rect, parent, "", commandId), wrapWidth_(wrapWidth) {
    // The copy of member gets the wrap width, and the caret starts after its last character. The
    // typing style is copied from the last character's style, or from defaultStyle when there is
    // no block or that style is null. The closing reset(nullptr) empties the history, makes the
    // scrap block from the block's scene and lays out.
    snapshots_.reserve(10);
    if (member != nullptr) {
        block_ = std::make_unique<TextBlock>(member->scene(), "__TempVividTextBlock", *member);
        block_->setMaxWidth(wrapWidth_);
        lines_ = member->lines();
    }
    caret_ = block_ ? block_->charCount() : 0;
    TextAttr* last = block_ ? block_->charStyle(block_->charCount() - 1) : nullptr;
    typingStyle_ = last != nullptr ? *last : defaultStyle;
    blinkTime_ = textEditClock();
    create();
    reset(nullptr);
}

VividTextEdit::~VividTextEdit() {
    releaseBlock();
    scrap_.reset();
}

// Always drops the history and the scrap range. With member, the edited copy is replaced, links
// included, and the caret is clamped to the new length with no selection; with null, only the
// scrap and the layout are renewed. Without any scene, no scrap block exists afterwards.
void VividTextEdit::reset(TextBlock* member) {
    snapshots_.clear();
    currentSnapshot_ = -1;
    scrap_.reset();
    Scene* scene = member != nullptr ? member->scene() : block_ ? block_->scene() : nullptr;
    if (scene != nullptr) {
        scrap_ = std::make_unique<TextBlock>(scene, "__TempVividTextBlockPrivateScrap");
    }
    scrapStart_ = scrapLength_ = 0;
    if (member != nullptr) {
        block_ = std::make_unique<TextBlock>(member->scene(), "__Temp_Vivid_TextBlock", *member);
        block_->assignWithLinks(*member);
        block_->setMaxWidth(wrapWidth_);
        caret_ = std::min(caret_, block_->charCount());
        selectionLength_ = 0;
    }
    layout();
}

// After this, layout returns at once and drawing shows only the background, border and margin.
void VividTextEdit::releaseBlock() {
    snapshots_.clear();
    currentSnapshot_ = -1;
    block_.reset();
}

void VividTextEdit::setBounds(const qvRect& rect) {
    qvControl::setBounds(rect);
    // The block's wrap follows wrapWidth_, not the new bounds.
    if (block_) block_->setMaxWidth(wrapWidth_);
}

void VividTextEdit::layout() {
    if (!block_) return;
    computeTextLayout(*block_, lines_, wrapWidth_, typingStyle_);
    drawTextChars(nullptr, *block_, lines_, wrapWidth_, typingStyle_, false, hasFocus_, 0, scrollX_,
                  scrollY_, caret_, selectionLength_, nullptr);
    // lines_[currentLine_] is read, so lines_ must hold at least one line here. caretY_ is the
    // baseline, the line's top plus its ascent, and the caret is drawn upward from it.
    currentLine_ = lineOfIndex(caret_);
    const TextLine& line = lines_[currentLine_];
    caretX_ = static_cast<int>(std::lround(indexX(caret_)));
    caretY_ = textLineTop(lines_, currentLine_) + line.layout[kLineAscent];
    caretHeight_ = line.layout[kLineAscent];
}

void VividTextEdit::caretGeometry(int& x, int& y, int& height) const {
    x = caretX_;
    y = caretY_;
    height = caretHeight_;
}

void VividTextEdit::selectAll() {
    caret_ = 0;
    selectionLength_ = block_ ? block_->charCount() : 0;
    requestRedraw();
}

void VividTextEdit::setWrapWidth(int width, bool recordStep) {
    // A recorded step holds the old width without text, so undo restores the width alone.
    if (recordStep) recordUndo(false);
    wrapWidth_ = width;
    if (block_) block_->setMaxWidth(width);
    layout();
    requestRedraw();
}

void VividTextEdit::takeScrap(TextBlock& out, int& start, int& length) const {
    // The whole scrap block is copied out; start and length are set even when there is no scrap.
    if (scrap_) out.assignWithLinks(*scrap_);
    start = scrapStart_;
    length = scrapLength_;
}

void VividTextEdit::setScrap(TextBlock* member, int start, int length) {
    // A null member leaves the scrap as it was.
    if (member == nullptr) return;
    if (!scrap_)
        scrap_ = std::make_unique<TextBlock>(member->scene(), "__TempVividTextBlockPrivateScrap");
    scrap_->assignWithLinks(*member);
    scrapStart_ = start;
    scrapLength_ = length;
}

// --- Undo ---

int VividTextEdit::undoLimit() const {
    int limit = textEditPrefs() != nullptr ? textEditPrefs()->numberUndos() : kDefaultUndoLimit;
    // The preferences accept 0 and any number from a file: a history needs
    // room for one step at least.
    return std::max(limit, 1);
}

std::unique_ptr<EditSnapshot> VividTextEdit::takeSnapshot(bool withText) const {
    // Without withText only the caret, the selection, the typing style and the wrap width are
    // stored; restoring such a step leaves the text as it is.
    auto snapshot = std::make_unique<EditSnapshot>();
    if (withText && block_)
        snapshot->block =
            std::make_unique<TextBlock>(block_->scene(), "__Vivid_State_Block", *block_);
    snapshot->typingStyle = typingStyle_;
    snapshot->caret = caret_;
    snapshot->selectionLength = selectionLength_;
    snapshot->wrapWidth = wrapWidth_;
    return snapshot;
}

void VividTextEdit::restore(const EditSnapshot& snapshot) {
    // The text is replaced only when the snapshot holds one, and the caret and selection are then
    // clamped: with 10 characters, a caret of 12 becomes 10 and a selection of 3 becomes 0.
    if (snapshot.block && block_) block_->assign(*snapshot.block);
    typingStyle_ = snapshot.typingStyle;
    caret_ = snapshot.caret;
    selectionLength_ = snapshot.selectionLength;
    wrapWidth_ = snapshot.wrapWidth;
    if (block_) {
        block_->setMaxWidth(wrapWidth_);
        caret_ = std::clamp(caret_, 0, block_->charCount());
        selectionLength_ = std::clamp(selectionLength_, 0, block_->charCount() - caret_);
    }
    layout();
    requestRedraw();
}

void VividTextEdit::recordUndo(bool withText) {
    // Steps after the current one, which were undone, are dropped; then the oldest are erased
    // until there is room. With a limit of 3 and three steps, the first goes, the index drops from
    // 2 to 1, and the new step becomes index 2.
    snapshots_.resize(static_cast<size_t>(currentSnapshot_ + 1));
    const size_t limit = static_cast<size_t>(undoLimit());
    while (snapshots_.size() >= limit) {
        snapshots_.erase(snapshots_.begin());
        --currentSnapshot_;
    }
    snapshots_.push_back(takeSnapshot(withText));
    currentSnapshot_ = static_cast<int>(snapshots_.size()) - 1;
}

void VividTextEdit::undo() {
    if (currentSnapshot_ < 0) return;
    // The current step is swapped with a snapshot of the present, so a redo at the same index
    // brings back what undo replaced; the index then moves one back. A step without text stores
    // the present without text as well.
    auto& step = snapshots_[currentSnapshot_];
    auto present = takeSnapshot(step->block != nullptr);
    restore(*step);
    step = std::move(present);
    --currentSnapshot_;
    notify(0, kEventOther);
}

void VividTextEdit::redo() {
    if (currentSnapshot_ + 1 >= static_cast<int>(snapshots_.size())) return;
    // Applies the step after the current one the same way, swapping it with the present, and moves
    // the index forward.
    auto& step = snapshots_[currentSnapshot_ + 1];
    auto present = takeSnapshot(step->block != nullptr);
    restore(*step);
    step = std::move(present);
    ++currentSnapshot_;
    notify(0, kEventOther);
}

// --- Editing ---

int VividTextEdit::origIndexBeforeCaret() const {
    // Gives -1 for an empty block; at the text's start the first character's index is used.
    if (!block_ || block_->charCount() == 0) return -1;
    return block_->charAt(std::max(caret_ - 1, 0))->origIndex;
}

int VividTextEdit::removeSelection() {
    // Returns the OrigIndex of the first removed character, or of the character before the caret
    // when nothing is selected; callers hand it to insertAtCaret.
    if (!block_ || selectionLength_ <= 0) return origIndexBeforeCaret();
    int origin = block_->charAt(caret_)->origIndex;
    block_->removeChars(caret_, selectionLength_);
    selectionLength_ = 0;
    return origin;
}

void VividTextEdit::insertAtCaret(int c, int origin, bool typedReturn) {
    if (!block_) return;
    // Passes true for a typed return and for a character right after a return, and false
    // otherwise, including for a pasted return.
    bool ownStyle =
        c == kReturn ? typedReturn : caret_ > 0 && block_->charAt(caret_ - 1)->code == kReturn;
    block_->insertChar(caret_, c, typingStyle_, ownStyle);
    // Inserted characters carry an OrigIndex below -1 that still names the
    // character they were typed after.
    block_->charAt(caret_)->origIndex = origin < -1 ? origin : -100 - origin;
    ++caret_;
}

void VividTextEdit::copyToScrap() {
    // The whole block is copied and only the selection's start and length are kept, so paste later
    // walks that range of the copy; an empty selection gives length 0, which makes paste read the
    // clipboard.
    if (!block_) return;
    if (!scrap_)
        scrap_ = std::make_unique<TextBlock>(block_->scene(), "__TempVividTextBlockPrivateScrap");
    scrap_->assignWithLinks(*block_);
    scrapStart_ = caret_;
    scrapLength_ = selectionLength_;
}

void VividTextEdit::paste() {
    // The undo step is recorded before anything is read, even when there turns out to be nothing
    // to paste.
    recordUndo(true);
    std::u16string text;
    if (OpenClipboard(getHwnd())) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            // The clipboard text is read as 16-bit units up to its size or up to the first zero
            // unit.
            size_t units = GlobalSize(data) / 2;
            if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
                for (size_t k = 0; k < units && chars[k] != 0; ++k) text.push_back(chars[k]);
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // A non-empty scrap range wins over the clipboard text.
    bool fromScrap = scrapLength_ > 0 && scrap_;
    if (!fromScrap && text.empty()) return;
    int origin = removeSelection();
    if (!fromScrap) {
        for (size_t k = 0; k < text.size(); ++k) {
            int c = text[k];
            // A line break of another program is a carriage return with a
            // line feed: the pair is one return, as is either one alone.
            if (c == kReturn && k + 1 < text.size() && text[k + 1] == kLineFeed) ++k;
            if (c == kLineFeed) c = kReturn;
            insertAtCaret(c, origin, false);
        }
        return;
    }
    // Each scrap character brings its style, which becomes the typing style before insertion, so
    // the pasted run keeps the scrap's styles and the typing style ends as the last one's.
    for (int k = scrapStart_; k < scrapStart_ + scrapLength_ && k < scrap_->charCount(); ++k) {
        if (TextAttr* style = scrap_->charStyle(k)) typingStyle_ = *style;
        insertAtCaret(scrap_->charAt(k)->code, origin, false);
    }
}

// --- Caret movement ---

int VividTextEdit::lineOfIndex(int index) const {
    int line = 0;
    for (int l = 1; l < static_cast<int>(lines_.size()); ++l)
        if (lines_[l].firstChar <= index) line = l;
    return line;
}

double VividTextEdit::indexX(int index) const {
    // Inside the line it gives the character's own x, past the line's characters the right edge of
    // the character before, and on an empty line the line's left edge.
    int line = lineOfIndex(index);
    if (block_ && index < textLineEnd(*block_, lines_, line))
        return block_->charAt(index)->charPosX;
    if (block_ && index > lines_[line].firstChar) {
        const TextChar* before = block_->charAt(index - 1);
        return before->charPosX + before->charWidth;
    }
    return block_ ? textLineLeft(*block_, lines_, line, wrapWidth_) : 0;
}

int VividTextEdit::indexOnLine(int line, double x) const {
    // Finds the first character whose middle lies right of x; past the end it stops before a
    // trailing return, so the caret stays on this line.
    int first = lines_[line].firstChar;
    int end = textLineEnd(*block_, lines_, line);
    for (int k = first; k < end; ++k) {
        const TextChar* c = block_->charAt(k);
        if (x < c->charPosX + c->charWidth / 2.0) return k;
    }
    if (end > first && block_->charAt(end - 1)->code == kReturn) return end - 1;
    return end;
}

int VividTextEdit::lineUpIndex(int index) const {
    // On the first line the index is unchanged; otherwise the x of index is kept on the line
    // above, and lineDownIndex mirrors this for the last line.
    int line = lineOfIndex(index);
    if (line == 0) return index;
    return indexOnLine(line - 1, indexX(index));
}

int VividTextEdit::lineDownIndex(int index) const {
    int line = lineOfIndex(index);
    if (line + 1 >= static_cast<int>(lines_.size())) return index;
    return indexOnLine(line + 1, indexX(index));
}

int VividTextEdit::movingEnd() const {
    // With caretAtEnd_ the moving end is the selection's right end; otherwise it is its left end
    // at caret_.
    return caretAtEnd_ ? caret_ + selectionLength_ : caret_;
}

void VividTextEdit::moveTo(int index, bool extend) {
    // Clamped to the range from 0 to the character count.
    index = std::clamp(index, 0, block_ ? block_->charCount() : 0);
    if (!extend) {
        caret_ = index;
        selectionLength_ = 0;
        return;
    }
    // The end that stays is the one opposite the moving end. With caret 4, selection 3 and
    // caretAtEnd_ set, the fixed end is 4: moving to 6 gives caret 4 and length 2, and moving to 2
    // gives caret 2 and length 2 with caretAtEnd_ cleared.
    int fixed = caretAtEnd_ ? caret_ : caret_ + selectionLength_;
    caret_ = std::min(fixed, index);
    selectionLength_ = std::abs(index - fixed);
    caretAtEnd_ = index >= fixed;
}

void VividTextEdit::takeStyleBeforeCaret() {
    if (!block_) return;
    // At the text's start the first character's style is taken.
    if (TextAttr* style = block_->charStyle(std::max(caret_ - 1, 0))) typingStyle_ = *style;
}

// --- Styles ---

template <typename Read>
double VividTextEdit::readSelection(bool& same, Read read) const {
    // With no selection the typing style's value is returned. Otherwise the first selected
    // character's value is returned, and same is cleared when any other selected character
    // differs; characters without a style read the typing style.
    same = true;
    if (!block_ || selectionLength_ <= 0) return read(typingStyle_);
    double first = 0.0;
    for (int k = caret_; k < caret_ + selectionLength_; ++k) {
        const TextAttr* style = block_->charStyle(k);
        double value = read(style != nullptr ? *style : typingStyle_);
        if (k == caret_)
            first = value;
        else if (value != first)
            same = false;
    }
    return first;
}

int VividTextEdit::selectionFontIndex(bool& same) const {
    return static_cast<int>(readSelection(same, [](const TextAttr& s) { return s.Index; }));
}
int VividTextEdit::selectionAlignment(bool& same) const {
    return static_cast<int>(readSelection(same, [](const TextAttr& s) { return s.Alignment; }));
}
double VividTextEdit::selectionSize(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.Size; });
}
double VividTextEdit::selectionLeading(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.lineSpacing(); });
}
double VividTextEdit::selectionSpacing(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.Spacing; });
}
double VividTextEdit::selectionWidthScale(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.WidthScale; });
}
double VividTextEdit::selectionHeightScale(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.HeightScale; });
}
double VividTextEdit::selectionBaseShift(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.BaseShift; });
}
double VividTextEdit::selectionKerning(bool& same) const {
    return readSelection(same, [](const TextAttr& s) { return s.Kerning; });
}

std::vector<TextAttr*> VividTextEdit::stylesToChange(bool allowBeforeCaret) {
    std::vector<TextAttr*> out;
    if (!block_) return out;
    // Works on the selection, or, with allowBeforeCaret and nothing selected, on the one character
    // before the caret; with neither, or with the caret at 0, it gives nothing. Attributes are
    // split before collecting, and characters that share a style yield it once.
    int first = caret_, count = selectionLength_;
    if (count <= 0) {
        if (!allowBeforeCaret || caret_ <= 0) return out;
        first = caret_ - 1;
        count = 1;
    }
    block_->splitAttributesAround(first, count);
    for (int k = first; k < first + count; ++k) {
        TextAttr* style = block_->charStyle(k);
        if (style != nullptr && std::find(out.begin(), out.end(), style) == out.end())
            out.push_back(style);
    }
    return out;
}

template <typename Apply>
void VividTextEdit::applyToStyles(bool allowBeforeCaret, Apply apply) {
    // Records one step with text, then applies the change to each collected style and always to
    // the typing style, so the next typed character carries it.
    recordUndo(true);
    for (TextAttr* style : stylesToChange(allowBeforeCaret)) apply(*style);
    apply(typingStyle_);
    layout();
    requestRedraw();
}

void VividTextEdit::setSelectionSize(double value) {
    // Size uses no character before the caret, so with nothing selected only the typing style
    // changes.
    applyToStyles(false, [value](TextAttr& s) {
        s.Size = value;
        s.createGdiFont();
    });
}

void VividTextEdit::setSelectionLeading(double value) {
    // 0 or less asks for automatic leading; a tiny positive one is raised to
    // the smallest step.
    double leading = value <= 0.0 ? TextAttr::kAutoLeading : std::max(value, 0.1);
    applyToStyles(true, [leading](TextAttr& s) { s.Leading = leading; });
}

void VividTextEdit::setSelectionSpacing(double value) {
    applyToStyles(true, [value](TextAttr& s) { s.Spacing = value; });
}
void VividTextEdit::setSelectionWidthScale(double value) {
    applyToStyles(true, [value](TextAttr& s) { s.WidthScale = value; });
}
void VividTextEdit::setSelectionHeightScale(double value) {
    applyToStyles(true, [value](TextAttr& s) { s.HeightScale = value; });
}
void VividTextEdit::setSelectionBaseShift(double value) {
    applyToStyles(true, [value](TextAttr& s) { s.BaseShift = value; });
}
void VividTextEdit::setSelectionKerning(double value) {
    applyToStyles(true, [value](TextAttr& s) { s.Kerning = value; });
}

void VividTextEdit::setSelectionFont(const char* name) {
    // Returns at once when the typing style already has this name, whatever the selected
    // characters carry.
    if (typingStyle_.Name == name) return;
    applyToStyles(false, [name](TextAttr& s) {
        s.Name = name;
        int found = 0;
        // The index comes from the system font list, -1 when the name is not found, and the em
        // width is recomputed for the new font.
        int position = VividTextManager::findSystemFont(name, found);
        s.Index = found ? position : -1;
        s.EmWidth = s.emWidth();
    });
}

void VividTextEdit::setSelectionStyle(const TextAttr& style) {
    applyToStyles(false, [&style](TextAttr& s) {
        int alignment = s.Alignment;
        s.assign(style);
        // An incoming alignment of -1 keeps each style's own alignment.
        if (style.Alignment == -1) s.Alignment = alignment;
        int found = 0;
        int position = VividTextManager::findSystemFont(s.Name.c_str(), found);
        s.Index = found ? position : -1;
        s.EmWidth = s.emWidth();
    });
}

void VividTextEdit::setParagraphAlignment(int alignment) {
    if (!block_) return;
    recordUndo(true);
    int first = 0, end = 0, lastFirst = 0, lastEnd = 0;
    block_->paragraphRange(caret_, &first, &end);
    block_->paragraphRange(caret_ + selectionLength_, &lastFirst, &lastEnd);
    // Covers the start of the caret's paragraph through the end of the paragraph that holds the
    // selection's end, plus one for the character at that end, clamped to the text; the typing
    // style takes the alignment too.
    int stop = std::min(lastEnd + 1, block_->charCount());
    if (stop > first) {
        block_->splitAttributesAround(first, stop - first);
        for (int k = first; k < stop; ++k)
            if (TextAttr* style = block_->charStyle(k)) style->Alignment = alignment;
    }
    typingStyle_.Alignment = alignment;
    layout();
    requestRedraw();
}

// --- Keys ---

bool VividTextEdit::onKeyDown(qvEvent& event) {
    // Any key shows the caret at once. Control commands in the first group, and the key that sends
    // kTextEditEscape, notify the owner and return false; every other path returns true.
    caretShown_ = true;
    if (!block_) return true;
    const int key = event.keyCode;
    const bool ctrl = event.controlDown != 0;
    const bool shift = event.shiftDown != 0;
    const bool alt = event.altDown != 0;
    if (ctrl) {
        int value = 0;
        if (key == 'f') value = kTextEditFind;
        if (key == 'j') value = kTextEditJustify;
        if (key >= '1' && key <= '5') value = kTextEditCtrl1 + (key - '1');
        // Codes 1049 to 1053 map onto the same five commands as the digits 1 to 5.
        if (key >= 1049 && key <= 1053) value = kTextEditCtrl1 + (key - 1049);
        if (value != 0) {
            notify(value, kEventOther);
            return false;
        }
    }
    if (key == 27) {
        notify(kTextEditEscape, kEventOther);
        return false;
    }
    // Commit is a line feed, or a return with Control held; a plain return inserts a return below.
    if (key == kLineFeed || (key == kReturn && ctrl)) {
        notify(kTextEditCommit, kEventOther);
        return true;
    }
    // count is taken before any change and serves the empty-text and end-of-text checks below.
    const int count = block_->charCount();
    bool handled = true;
    if (ctrl && key == 'v') {
        paste();
    } else if (ctrl && key == 'c') {
        copyToScrap();
    } else if (ctrl && key == 'x') {
        // Cut records one step with text, keeps the selection in the scrap, and removes it.
        recordUndo(true);
        copyToScrap();
        removeSelection();
    } else if (ctrl && key == 'a') {
        selectAll();
    } else if (ctrl && key == 'z') {
        undo();
    } else if (ctrl && key == 'y') {
        redo();
    } else if (key == 8) {
        if (count > 0) {
            recordUndo(true);
            if (selectionLength_ > 0) {
                removeSelection();
            } else if (caret_ > 0) {
                block_->removeCharBefore(caret_);
                --caret_;
            }
        }
    } else if (key == 1046) {
        if (count > 0) {
            recordUndo(true);
            if (selectionLength_ > 0)
                removeSelection();
            else if (caret_ < count)
                block_->removeChars(caret_, 1);
        }
    } else if (key == 9 || key == 1009) {
        // Tab types nothing.
    } else if (key == kReturn) {
        recordUndo(true);
        int origin = removeSelection();
        insertAtCaret(kReturn, origin, true);
    } else if (alt && (key == 1037 || key == 2037 || key == 1039 || key == 2039)) {
        // With Alt, codes ending in 37 and 39 change the selection's spacing, or the kerning of
        // the character before the caret, by 20, or by 100 with Control, negative for codes ending
        // in 37.
        double step = (ctrl ? 100.0 : 20.0) * (key % 1000 == 37 ? -1.0 : 1.0);
        bool same = true;
        if (selectionLength_ > 0) {
            setSelectionSpacing(selectionSpacing(same) + step);
        } else {
            const TextAttr* before = block_->charStyle(caret_ - 1);
            setSelectionKerning((before != nullptr ? before->Kerning : typingStyle_.Kerning) +
                                step);
        }
    } else if (alt && (key == 1038 || key == 2038 || key == 1040 || key == 2040)) {
        // Codes ending in 38 and 40 change the leading by 2, or by 10 with Control, negative for
        // 38. The base is the absolute line spacing of the selection, or of the character before
        // the caret when nothing is selected.
        double step = (ctrl ? 10.0 : 2.0) * (key % 1000 == 38 ? -1.0 : 1.0);
        bool same = true;
        double leading = std::abs(selectionLeading(same));
        if (selectionLength_ <= 0 && caret_ > 0)
            if (const TextAttr* before = block_->charStyle(caret_ - 1))
                leading = std::abs(before->lineSpacing());
        setSelectionLeading(leading + step);
    } else if (key == 1036 || key == 2036) {
        // Codes ending in 36 move to the first character of the moving end's line, and codes
        // ending in 35 to the index before the next line's first character, or to the text's end
        // on the last line; Shift extends the selection.
        moveTo(lines_[lineOfIndex(movingEnd())].firstChar, shift);
    } else if (key == 1035 || key == 2035) {
        int line = lineOfIndex(movingEnd());
        int index =
            line + 1 < static_cast<int>(lines_.size()) ? lines_[line + 1].firstChar - 1 : count;
        moveTo(index, shift);
    } else if (key == 1033 || key == 2033) {
        int from = movingEnd();
        // A return just before the moving end is stepped back over before the paragraph's range is
        // looked up; the move goes to that range's first index.
        if (from > 0 && block_->charAt(from - 1)->code == kReturn) --from;
        int first = 0, end = 0;
        block_->paragraphRange(from, &first, &end);
        moveTo(first, shift);
    } else if (key == 1034 || key == 2034) {
        int from = movingEnd();
        // A return at the moving end is stepped over before the range is looked up; the move goes
        // to that range's end.
        if (from < count && block_->charAt(from)->code == kReturn) ++from;
        int first = 0, end = 0;
        block_->paragraphRange(from, &first, &end);
        moveTo(end, shift);
    } else if (key == 1037 || key == 2037) {
        // Without Shift, a selection collapses to its left end here and to its right end for codes
        // ending in 39; otherwise the caret moves, or the moving end extends, by one character.
        if (!shift && selectionLength_ > 0)
            moveTo(caret_, false);
        else
            moveTo(shift ? movingEnd() - 1 : caret_ - 1, shift);
    } else if (key == 1039 || key == 2039) {
        if (!shift && selectionLength_ > 0)
            moveTo(caret_ + selectionLength_, false);
        else
            moveTo(shift ? movingEnd() + 1 : caret_ + 1, shift);
    } else if (key == 1038 || key == 2038) {
        // Vertical moves keep the x of the caret or of the moving end.
        moveTo(lineUpIndex(shift ? movingEnd() : caret_), shift);
    } else if (key == 1040 || key == 2040) {
        moveTo(lineDownIndex(shift ? movingEnd() : caret_), shift);
    } else if (key > 31 && key < 1000) {
        // A space closes an undo step, so that undo goes back word by word.
        if (key == 32) recordUndo(true);
        // Codes 32 to 999 are typed as characters and replace any selection.
        int origin = removeSelection();
        insertAtCaret(key, origin, false);
    } else {
        handled = false;
    }
    // Unhandled keys return true with no layout, redraw or notice.
    if (!handled) return true;
    // A handled key takes the typing style from the character before the caret, lays out, redraws,
    // and sends kNotifyHover to the owner.
    takeStyleBeforeCaret();
    layout();
    requestRedraw();
    notify(kNotifyHover, kEventOther);
    return true;
}

// --- Mouse ---

int VividTextEdit::charIndexAt(int x, int y, bool lineEndRounding) const {
    if (!block_) return 0;
    const int count = block_->charCount();
    // Adding the scroll and removing the margin turns pointer coordinates into text coordinates; a
    // point above the text gives 0 and one below the last line gives the character count.
    double ly = y + scrollY_ - kTextMargin;
    double lx = x + scrollX_ - kTextMargin;
    if (ly < 0) return 0;
    int line = -1;
    double top = 0.0;
    for (int l = 0; l < static_cast<int>(lines_.size()); ++l) {
        if (ly < top + lines_[l].spacing) {
            line = l;
            break;
        }
        top += lines_[l].spacing;
    }
    if (line < 0) return count;
    int first = lines_[line].firstChar;
    int end = textLineEnd(*block_, lines_, line);
    int left = textLineLeft(*block_, lines_, line, wrapWidth_);
    // A point left of the line's start gives its first index, stepped past a leading return.
    if (lx < left)
        return first < count && block_->charAt(first)->code == kReturn ? first + 1 : first;
    bool last = line + 1 >= static_cast<int>(lines_.size());
    // With lineEndRounding, a point right of the line's width gives the line's end before its
    // closing return, or the text's end on the last line.
    if (lineEndRounding && lx > left + lines_[line].layout[kLineWidth]) {
        if (last) return count;
        int next = lines_[line + 1].firstChar;
        return next > 0 && block_->charAt(next - 1)->code == kReturn ? next - 1 : next;
    }
    // Otherwise the result is the first character whose middle lies right of the point; past all
    // of them, the last line gives the count and other lines give their last character's index.
    for (int k = first; k < end; ++k) {
        const TextChar* c = block_->charAt(k);
        if (c->charPosX + c->charWidth / 2.0 > lx) return k;
    }
    return last ? count : std::max(first, end - 1);
}

bool VividTextEdit::onMouseDown(qvEvent& event) {
    if (!block_) return false;
    qvControl::onMouseDown(event);
    // The typing style and the click notice follow only a press in a field that already had focus;
    // the press that gives focus moves the caret alone.
    bool hadFocus = hasFocus_ && focusedWindow() == this;
    if (focusedWindow() != this) takeFocus(this);
    pressX_ = event.position.x;
    pressY_ = event.position.y;
    selecting_ = true;
    selectionLength_ = 0;
    int index = charIndexAt(pressX_, pressY_, false);
    // A press that moves the caret records a step without text, so undo can return the caret.
    if (index != caret_) recordUndo(false);
    caret_ = index;
    anchor_ = caret_;
    if (hadFocus) {
        takeStyleBeforeCaret();
        notify(kNotifyClick, kEventOther);
    }
    layout();
    requestRedraw();
    return true;
}

bool VividTextEdit::onMouseMove(qvEvent& event) {
    qvControl::onMouseMove(event);
    if (isHidden() || isDisabled() || !selecting_ || !block_) return true;
    int index = charIndexAt(event.position.x, event.position.y, true);
    // The selection runs between the press anchor and the pointer, with line-end rounding. The
    // typing style comes from the first selected character, or from the character before the caret
    // when the range is empty.
    caret_ = std::min(index, anchor_);
    selectionLength_ = std::abs(index - anchor_);
    caretAtEnd_ = index > anchor_;
    if (selectionLength_ > 0) {
        if (TextAttr* style = block_->charStyle(caret_)) typingStyle_ = *style;
    } else {
        takeStyleBeforeCaret();
    }
    layout();
    requestRedraw();
    notify(kNotifyClick, kEventOther);
    return true;
}

bool VividTextEdit::onMouseUp(qvEvent& event) {
    qvControl::onMouseUp(event);
    selecting_ = false;
    return true;
}

bool VividTextEdit::onDoubleClick(qvEvent& event) {
    if (block_ && block_->charCount() > 0) {
        int index = charIndexAt(event.position.x, event.position.y, false);
        int first = 0, last = 0;
        // wordRange gives an inclusive last index, hence the added one, and caretAtEnd_ makes the
        // word's right end the moving end; onMouseUp then ends any drag selection.
        block_->wordRange(index, &first, &last);
        caret_ = first;
        selectionLength_ = std::max(0, last - first + 1);
        caretAtEnd_ = true;
        layout();
        requestRedraw();
        notify(kNotifyClick, kEventOther);
    }
    onMouseUp(event);
    return true;
}

// --- Focus, caret and drawing ---

void VividTextEdit::onGainFocus() {
    hasFocus_ = true;
    caretShown_ = true;
    requestRedraw();
}

void VividTextEdit::onLoseFocus() {
    hasFocus_ = false;
    caretShown_ = false;
    requestRedraw();
}

void VividTextEdit::onIdle() {
    uint32_t now = textEditClock();
    // Unsigned subtraction survives the clock's wrap. The shown state toggles in any case, but a
    // redraw is asked for only while this window holds the system focus.
    if (now - blinkTime_ <= kBlinkMs) return;
    blinkTime_ = now;
    caretShown_ = !caretShown_;
    if (GetFocus() == getHwnd()) requestRedraw();
}

bool VividTextEdit::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    HDC dc = buffer.getHdc();
    const int width = buffer.getWidth(), height = buffer.getHeight();
    fill(dc, 0, 0, width, height, kBackground);
    // The border: standard colours 3 (disabled) and 9 are the same grey.
    HBRUSH border = CreateSolidBrush(RGB(100, 100, 100));
    RECT all = {0, 0, width, height};
    FrameRect(dc, &all, border);
    DeleteObject(border);
    if (wrapWidth_ > 0) {
        // The area right of the wrap margin is filled darker, with a light one-pixel line at its
        // edge: a wrap width of 300 scrolled by 20 puts the margin at x 283.
        int margin = wrapWidth_ - scrollX_ + 3;
        fill(dc, margin, 1, width - 1, height - 1, RGB(128, 128, 128));
        fill(dc, margin - 1, 1, margin, height - 1, RGB(223, 223, 223));
    }
    if (block_) {
        // Layout is run again on every paint, so positions match the current text.
        layout();
        // The selection's boxes: each selected character with an advance,
        // not past the wrap margin.
        for (int k = caret_; k < caret_ + selectionLength_ && k < block_->charCount(); ++k) {
            const TextChar* c = block_->charAt(k);
            if (c->charWidth <= 0.0) continue;
            const TextLine& line = lines_[lineOfIndex(k)];
            int left = static_cast<int>(std::lround(c->charPosX));
            int right = static_cast<int>(std::lround(c->charPosX + c->charWidth));
            // Boxes are cut at the wrap width less the margin and run one pixel past the
            // character's right edge.
            if (wrapWidth_ > 0) right = std::min(right, wrapWidth_ - kTextMargin);
            int top = static_cast<int>(std::lround(c->charBaseY + c->charBaseShift)) -
                      line.layout[kLineAscent];
            fill(dc, left + kTextMargin - scrollX_, top + kTextMargin - scrollY_,
                 right + 1 + kTextMargin - scrollX_,
                 top + line.layout[kLineHeight] + kTextMargin - scrollY_, RGB(197, 197, 197));
        }
        drawTextChars(&buffer, *block_, lines_, wrapWidth_, typingStyle_, true, hasFocus_, 0,
                      scrollX_, scrollY_, caret_, selectionLength_, dc);
        // The caret is a one-pixel column drawn up from its baseline, in the background colour
        // while hidden so that a blink erases it; none is drawn while a selection exists.
        if (hasFocus_ && selectionLength_ == 0) {
            int x = caretX_ - scrollX_ + kTextMargin;
            int y = caretY_ - scrollY_ + kTextMargin;
            fill(dc, x, y - caretHeight_, x + 1, y, caretShown_ ? RGB(0, 0, 0) : kBackground);
        }
    }
    buffer.copyTo(paint);
    return false;
}
