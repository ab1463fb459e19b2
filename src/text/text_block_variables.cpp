// Applying an editor block to its object block with text variables, and the groups of
// character objects (words, laid-out lines, paragraphs) that animation plays one by one.
#include <algorithm>
#include <cctype>

#include "scene/model/object.h"
#include "text/text_block.h"

namespace {

constexpr int kLess = '<';
constexpr int kGreater = '>';
constexpr int kColon = ':';
// Code 13 is the return; nextParagraphGroup ends a paragraph after it.
constexpr int kReturn = 13;

// The number a reference names: its name after leading blank codes, when that begins with a
// digit; -1 otherwise (not numeric).
long referenceNumber(const std::string& name) {
    size_t k = 0;
    while (k < name.size() && isBlankCode(static_cast<unsigned char>(name[k]))) ++k;
    // A name with no digit after its leading blanks is not numeric: "  3" gives 3, while "a3" and
    // an empty name give -1.
    if (k >= name.size() || !std::isdigit(static_cast<unsigned char>(name[k]))) return -1;
    long n = 0;
    for (; k < name.size() && std::isdigit(static_cast<unsigned char>(name[k])); ++k) {
        n = n * 10 + (name[k] - '0');
        if (n > 1000000000L) break;  // far beyond any variable list
    }
    return n;
}

}  // namespace

// Rebuilds this block's characters from its editor block. Each "<<name>>" reference is replaced: a
// numeric name N from 1 to variables.size() becomes variables[N-1], a numeric name out of that
// range becomes nothing, and a non-numeric name is kept as literal text. For example, with
// variables {"a","b"}, "x<<2:up>>y" becomes "xby". The result is false when there is no distinct
// editor block, or when a reference is still open at the end, in which case unresolved receives
// that reference's raw text.
bool TextBlock::applyEditorBlock(const std::vector<std::string>& variables,
                                 std::string& unresolved) {
    TextBlock* editor = editorBlock();
    // Returns without touching either block.
    if (editor == nullptr || editor == this) return false;
    // Both blocks end with this block's display name, which is taken before assign copies the
    // editor's content.
    std::string remembered = displayName(false);
    // The editor is given this block's origin first, so the copy leaves this block's origin
    // unchanged.
    for (int i = 0; i < 3; ++i) editor->Origin[i] = Origin[i];
    assign(*editor);
    setOfficialName(remembered.c_str());
    editor->setOfficialName(remembered.c_str());
    // The characters are rebuilt below from the editor's characters. The styles copied by assign
    // stay in place.
    chars_.clear();
    HasVariables = false;
    isEmptyPlaceholder = false;

    TextAttr working;
    // Appends each byte of text with the current working style, which is the style of the
    // reference's first '<'.
    auto insertText = [&](const std::string& text) {
        for (unsigned char byte : text) insertChar(charCount(), byte, working, false);
    };
    // The styles were copied with the editor's content, so this block's style of an editor
    // character's index is that character's style.
    auto takeStyleOf = [&](const TextChar& e) {
        if (TextAttr* style = styleAt(e.attrIndex)) working.assign(*style);
    };
    // Copies the placement of an editor character onto the character just appended. It then points
    // the editor character's origIndex at that new index, which links the two blocks. The layout
    // values and origIndex are copied only when whole is set; otherwise origIndex is -1, because
    // substitution shifts the text.
    auto takeEditorChar = [&](TextChar& from, bool whole) {
        TextChar* to = chars_.back().get();
        to->charPosX = from.charPosX;
        to->charPosY = from.charPosY;
        for (int i = 0; i < 3; ++i) {
            to->profileOffset[i] = from.profileOffset[i];
            to->profileScale[i] = from.profileScale[i];
        }
        if (whole) {
            to->charWidth = from.charWidth;
            to->editorCellX = from.editorCellX;
            to->editorCellHeight = from.editorCellHeight;
            to->charBaseY = from.charBaseY;
            to->charBaseShift = from.charBaseShift;
            to->origIndex = from.origIndex;
            to->isNew = from.isNew;
        } else {
            to->origIndex = -1;
        }
        from.origIndex = charCount() - 1;
    };

    bool inside = false;
    std::string name;
    std::string raw;
    bool nameEnded = false;
    int n = editor->charCount();
    for (int k = 0; k < n; ++k) {
        TextChar& e = *editor->chars_[k];
        // True when the next character has the same code, so "<<" and ">>" are recognised at their
        // first character.
        bool pairFollows = k + 1 < n && editor->chars_[k + 1]->code == e.code;
        // Without variables, every character is copied as it is, including any "<<...>>", with its
        // full layout.
        if (variables.empty()) {
            takeStyleOf(e);
            insertChar(charCount(), e.code, working, false);
            takeEditorChar(e, true);
            continue;
        }
        // An opening pair inserts nothing. Both '<' are marked kReferenceOrigIndex, so no object
        // character links to them.
        if (!inside && e.code == kLess && pairFollows) {
            HasVariables = true;
            inside = true;
            name.clear();
            raw = "<<";
            nameEnded = false;
            takeStyleOf(e);
            e.origIndex = kReferenceOrigIndex;
            editor->chars_[k + 1]->origIndex = kReferenceOrigIndex;
            // Skips the second '<' of the pair.
            ++k;
        } else if (!inside) {
            takeStyleOf(e);
            insertChar(charCount(), e.code, working, false);
            takeEditorChar(e, false);
        } else if (e.code == kGreater && pairFollows) {
            long number = referenceNumber(name);
            if (number >= 0) {
                // Number 0, or one beyond the list, makes the reference vanish from the text.
                if (number >= 1 && number <= static_cast<long>(variables.size()))
                    insertText(variables[static_cast<size_t>(number - 1)]);
            } else {
                // A non-numeric reference is put back literally, for example "<<abc>>".
                insertText(raw + ">>");
            }
            inside = false;
            e.origIndex = kReferenceOrigIndex;
            editor->chars_[k + 1]->origIndex = kReferenceOrigIndex;
            ++k;
        } else {
            // Only the low byte of the code goes into raw and name.
            raw += static_cast<char>(e.code & 0xFF);
            // The name stops at the first colon, so "<<3:upper>>" names 3. Everything after the
            // colon still goes into raw.
            if (e.code == kColon) nameEnded = true;
            if (!nameEnded) name += static_cast<char>(e.code & 0xFF);
            e.origIndex = kReferenceOrigIndex;
        }
    }
    // An unclosed reference, such as "<<4" at the end, inserts none of its text. Unresolved is
    // written only in this case.
    bool complete = !inside;
    if (inside) unresolved = raw;
    // A block emptied by its references gets one space, flagged isEmptyPlaceholder, so that it
    // still has a character.
    if (chars_.empty() && HasVariables) {
        insertChar(0, ' ', working, false);
        isEmptyPlaceholder = true;
    }
    // The copies of the working style that no character took.
    dropUnusedStyles();
    return complete;
}

// Sets isVariable on every character from a "<<" through its ">>", and clears it on all other
// characters. An unclosed "<<" marks everything to the end. Returns whether any "<<" was found.
bool TextBlock::markVariables() {
    bool inside = false;
    bool found = false;
    int n = charCount();
    for (int k = 0; k < n; ++k) {
        TextChar& c = *chars_[k];
        c.isVariable = false;
        bool pairFollows = k + 1 < n && chars_[k + 1]->code == c.code;
        if (!inside) {
            if (c.code == kLess && pairFollows) {
                inside = true;
                found = true;
                c.isVariable = true;
                chars_[++k]->isVariable = true;
            }
        } else if (c.code == kGreater && pairFollows) {
            inside = false;
            c.isVariable = true;
            chars_[++k]->isVariable = true;
        } else {
            c.isVariable = true;
        }
    }
    return found;
}

// --- Character groups ---

int TextBlock::groupStart(GrowArray<Object*>& group, GrowArray<Object*>& objects) const {
    // The last object of the previous group is where the next group continues, and group is
    // emptied. The result is 0 when group was empty, and the index after that object in objects
    // otherwise. It is -1 when there are no character objects, when that object was the final one,
    // or when it is no longer among them.
    Object* last = group.count > 0 ? group[group.count - 1] : nullptr;
    group.count = 0;
    collectCharObjects(objects);
    if (objects.count == 0) return -1;
    if (last == nullptr) return 0;
    for (int i = 0; i < objects.count; ++i)
        if (objects[i] == last) return i + 1 < objects.count ? i + 1 : -1;
    return -1;
}

// Fills group with a word and the blanks that follow it. For "ab cd", successive calls give a, b
// and the space, then c and d. Returns false once the objects are exhausted.
bool TextBlock::nextWordGroup(GrowArray<Object*>& group) const {
    GrowArray<Object*> objects(0, 16);
    int start = groupStart(group, objects);
    if (start < 0) return false;
    int i = charIndexOf(objects[start]);
    bool wordEnded = false;
    for (int k = start; k < objects.count; ++k) {
        int index = charIndexOf(objects[k]);
        // A character without an object leaves a gap in the indices, and the gap ends the group.
        if (index > i) break;
        TextChar* c = charAt(index);
        // A character index outside the block counts as blank.
        bool blank = c == nullptr || c->isBreakOrSpace();
        if (blank)
            wordEnded = true;
        else if (wordEnded)
            break;
        group.append(objects[k]);
        ++i;
    }
    return group.count > 0;
}

// The first object is always taken, even when it starts a line. Later objects are added until one
// shows the first character of any entry in lines_.
bool TextBlock::nextLineGroup(GrowArray<Object*>& group) const {
    GrowArray<Object*> objects(0, 16);
    int start = groupStart(group, objects);
    if (start < 0) return false;
    group.append(objects[start]);
    for (int k = start + 1; k < objects.count; ++k) {
        int index = charIndexOf(objects[k]);
        bool lineStart = false;
        for (const TextLine& line : lines_) lineStart = lineStart || line.firstChar == index;
        if (lineStart) break;
        group.append(objects[k]);
    }
    return group.count > 0;
}

// Fills group up to and including the returns that end a paragraph. The first non-return after a
// return ends the group.
bool TextBlock::nextParagraphGroup(GrowArray<Object*>& group) const {
    GrowArray<Object*> objects(0, 16);
    int start = groupStart(group, objects);
    if (start < 0) return false;
    int i = charIndexOf(objects[start]);
    bool returnSeen = false;
    for (int k = start; k < objects.count; ++k) {
        int index = charIndexOf(objects[k]);
        // A return without an object of its own ends the paragraph too.
        bool skippedReturn = false;
        // Scans the characters between the last one taken and this object's character, which have
        // no object of their own.
        for (int j = std::max(i, 0); j < index && j < charCount(); ++j)
            skippedReturn = skippedReturn || chars_[j]->code == kReturn;
        if (skippedReturn) break;
        TextChar* c = charAt(index);
        bool isReturn = c != nullptr && c->code == kReturn;
        if (isReturn)
            returnSeen = true;
        else if (returnSeen)
            break;
        group.append(objects[k]);
        // The next scan starts just after this object's character.
        i = index + 1;
    }
    return group.count > 0;
}
