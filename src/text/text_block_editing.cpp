// Character and style editing of a text block: inserting and removing characters, giving a
// run its own style, and the character queries of the text editor.
#include <algorithm>

#include "text/text_block.h"

namespace {

// Character codes matched against TextChar::code; plainText writes both of them out as kReturn.
constexpr int kReturn = 13;
constexpr int kLineFeed = 10;

}  // namespace

// Example: for "ab" return "cd", index 2 (the return) gives the style index of 'c'. A return that
// is the last character keeps its own index.
int TextBlock::layoutStyleIndex(int i) const {
    TextChar* c = charAt(i);
    if (c == nullptr) return -1;
    if (c->code == kReturn && i + 1 < charCount()) return chars_[i + 1]->attrIndex;
    return c->attrIndex;
}

TextAttr* TextBlock::attrOfChar(int i) const {
    return styleAt(layoutStyleIndex(i));
}

TextAttr* TextBlock::charStyle(int i) const {
    TextChar* c = charAt(i);
    return c != nullptr ? styleAt(c->attrIndex) : nullptr;
}

void TextBlock::insertChar(int p, int code, const TextAttr& style, bool forceNewStyle) {
    // A position below 0 inserts at the front; one past the end appends.
    p = std::clamp(p, 0, charCount());
    auto c = std::make_unique<TextChar>(code);
    // The styles of the neighbours as layout sees them: a return takes the style after it.
    TextAttr* previous = nullptr;
    if (TextChar* before = charAt(p - 1))
        previous = before->code == kReturn && p < charCount() ? charStyle(p) : charStyle(p - 1);
    TextAttr* next = nullptr;
    if (TextChar* at = charAt(p))
        next = at->code == kReturn && p + 1 < charCount() ? charStyle(p + 1) : charStyle(p);

    // Previous is tried before next, so a character between two runs that both match style joins
    // the run before it. Sharing an index keeps one style object per run instead of adding a copy.
    if (!forceNewStyle && previous != nullptr && previous->equals(style)) {
        c->attrIndex = chars_[p - 1]->attrIndex;
    } else if (!forceNewStyle && next != nullptr && next->equals(style)) {
        c->attrIndex = chars_[p]->attrIndex;
    } else {
        addStyle(new TextAttr(style));
        c->attrIndex = styleCount() - 1;
        // Inside a run of one style: the characters after the new one move to a copy of it,
        // so that restyling either side later leaves the other alone.
        if (previous != nullptr && previous == next) {
            int shared = chars_[p - 1]->attrIndex;
            addStyle(new TextAttr(*previous));
            int copy = styleCount() - 1;
            for (int k = p + 1; k < charCount() && chars_[k]->attrIndex == shared; ++k)
                chars_[k]->attrIndex = copy;
        }
    }
    // The insert comes last because the neighbour lookups and the reassignment loop above use the
    // indices from before the insert.
    chars_.insert(chars_.begin() + p, std::move(c));
}

void TextBlock::removeChars(int first, int count) {
    // Clamped to the characters: first -2 with count 5 removes indices 0 to 2, and a negative
    // count removes nothing.
    int begin = std::max(first, 0);
    int end = std::min(first + std::max(count, 0), charCount());
    // Erasing from the back leaves the indices still to be erased unchanged.
    for (int i = end - 1; i >= begin; --i) chars_.erase(chars_.begin() + i);
    dropUnusedStyles();
}

void TextBlock::removeCharBefore(int position) {
    // Valid positions are 1 to charCount; charCount removes the last character.
    if (position < 1 || position > charCount()) return;
    chars_.erase(chars_.begin() + (position - 1));
    dropUnusedStyles();
}

bool TextBlock::deleteChar(int i) {
    if (i < 0 || i >= charCount()) return chars_.empty();
    TextBlock* editor = editorBlock();
    // Editor characters name object characters through origIndex. Only the first match is erased,
    // and later ones are shifted down so they still match after the erase below.
    if (editor != nullptr && editor != this) {
        for (int k = 0; k < editor->charCount(); ++k) {
            if (editor->chars_[k]->origIndex == i) {
                editor->chars_.erase(editor->chars_.begin() + k);
                break;
            }
        }
        for (const auto& c : editor->chars_)
            if (c->origIndex > i) --c->origIndex;
    }
    chars_.erase(chars_.begin() + i);
    return chars_.empty();
}

void TextBlock::splitAttributesAround(int first, int count) {
    int f = first;
    int n = count;
    // Styles are compared as layout sees them. Example: "abcde" all in style 0, first 1, count 2:
    // 'b' and 'c' move to a new style 1. At after = 3, 'c' (1) and 'd' (0) now differ, so no
    // second split is made.
    if (f >= 1 && f < charCount() && attrOfChar(f - 1) == attrOfChar(f)) {
        int shared = chars_[f]->attrIndex;
        addStyle(new TextAttr(*styleAt(shared)));
        int copy = styleCount() - 1;
        for (int k = f; k < std::min(f + n, charCount()); ++k)
            if (chars_[k]->attrIndex == shared) chars_[k]->attrIndex = copy;
    }
    int after = f + n;
    if (after >= 1 && after < charCount() && attrOfChar(after - 1) == attrOfChar(after)) {
        int shared = chars_[after]->attrIndex;
        addStyle(new TextAttr(*styleAt(shared)));
        int copy = styleCount() - 1;
        // Characters from after onward move to the copy, and the run keeps the original style.
        for (int k = after; k < charCount() && chars_[k]->attrIndex == shared; ++k)
            chars_[k]->attrIndex = copy;
    }
}

void TextBlock::dropUnusedStyles() {
    std::vector<bool> used(styles_.size(), false);
    for (const auto& c : chars_)
        if (c->attrIndex >= 0 && c->attrIndex < styleCount()) used[c->attrIndex] = true;
    // Walking down from the last style keeps the indices into used valid while styles are erased.
    // Example: styles 0, 1 and 2 with style 1 unused: characters in style 2 become style 1.
    for (int s = styleCount() - 1; s >= 0; --s) {
        if (used[s]) continue;
        styles_.erase(styles_.begin() + s);
        for (const auto& c : chars_)
            if (c->attrIndex >= s) --c->attrIndex;
    }
}

void TextBlock::renumberChars() {
    for (int i = 0; i < charCount(); ++i) {
        chars_[i]->origIndex = i;
        chars_[i]->isNew = false;
    }
}

void TextBlock::clearOrigIndices() {
    for (const auto& c : chars_) c->origIndex = -1;
}

int TextBlock::countBreaksAndSpaces() const {
    return static_cast<int>(std::count_if(chars_.begin(), chars_.end(),
                                          [](const auto& c) { return c->isBreakOrSpace(); }));
}

int TextBlock::countVisibleChars() const {
    return charCount() - countBreaksAndSpaces();
}

bool TextBlock::isBlank() const {
    return countVisibleChars() == 0;
}

int TextBlock::uniformAlignment() const {
    if (chars_.empty()) return 0;
    int first = -1;
    for (int i = 0; i < charCount(); ++i) {
        TextAttr* style = charStyle(i);
        int alignment = style != nullptr ? style->Alignment : -1;
        // A missing style counts as -1 and makes the result 0, as does a mix of 0 and 2.
        if (alignment != 0 && alignment != 2) return 0;
        if (first < 0) first = alignment;
        if (alignment != first) return 0;
    }
    return first == 0 ? 1 : 2;
}

void TextBlock::updateTopBaseline() {
    // Starts at a large value so that any CharPosY is smaller; without characters the result is 0.
    double top = 100000000.0;
    for (const auto& c : chars_) top = std::min(top, c->charPosY);
    TopBaseline = chars_.empty() ? 0.0 : top;
}

void TextBlock::wordRange(int index, int* first, int* last) const {
    int n = charCount();
    int l = n - 1;
    // Example "ab cd": index 4 gives 3 to 4. Index 2 (the blank) gives 0 to 1, the word before it.
    // An empty block gives 0 to 0.
    for (int k = std::max(index, 0); k < n; ++k) {
        if (isBlankCode(chars_[k]->code)) {
            l = k - 1;
            break;
        }
    }
    int f = 0;
    for (int k = std::min(index, n) - 1; k >= 0; --k) {
        if (isBlankCode(chars_[k]->code)) {
            f = k + 1;
            break;
        }
    }
    int top = std::max(n - 1, 0);
    *first = std::clamp(f, 0, top);
    *last = std::clamp(l, 0, top);
}

void TextBlock::paragraphRange(int index, int* first, int* end) const {
    int n = charCount();
    int f = 0;
    // Example: "ab" return "cd", index 3: first is 3 and end is 5. End is exclusive, since it
    // points at the return or past the text.
    for (int k = std::min(index, n) - 1; k >= 0; --k) {
        if (chars_[k]->code == kReturn) {
            f = k + 1;
            break;
        }
    }
    int e = n;
    for (int k = std::max(index, 0); k < n; ++k) {
        if (chars_[k]->code == kReturn) {
            e = k;
            break;
        }
    }
    *first = std::clamp(f, 0, n);
    *end = std::clamp(e, 0, n);
}

void TextBlock::plainText(char* buffer, int size) const {
    if (buffer == nullptr || size <= 0) return;
    int used = 0;
    auto put = [&](int byte) {
        // One byte is always held back for the terminator, so a size of 1 writes only the 0.
        if (used >= size - 1) return false;
        buffer[used++] = static_cast<char>(byte);
        return true;
    };
    bool full = false;
    for (int i = 0; i < charCount() && !full; ++i) {
        bool lineStart = false;
        for (size_t l = 1; l < lines_.size(); ++l)
            lineStart = lineStart || lines_[l].firstChar == i;
        if (lineStart && !put(kReturn)) break;
        int code = chars_[i]->code;
        // Codes above 255 keep only their low byte.
        full = !put(code == kLineFeed || code == kReturn ? kReturn : code & 0xFF);
    }
    buffer[used] = 0;
}

std::string TextBlock::lastFontName() const {
    // An empty string when the block has no fonts.
    return fonts_.empty() ? std::string() : fonts_.back()->fontName;
}
