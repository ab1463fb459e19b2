/*
 * Implements the text block member: its styles, characters and fonts, its file lines, and the
 * pairing between an object block and its editor copy. The pairing is two name handles,
 * editorLink_ and objectLink_, of which constructors and link setters leave at most one set; an
 * object block names its editor copy, and the copy names the object block back. Constructors and
 * reading create the editor copy through ensureEditorBlock, a stored EditorTextBlock or
 * ObjectTextBlock line replaces it, and endCommand renames it once the block's final name is
 * known. Destroying an object block deletes its editor copy, while destroying a copy only clears
 * the object block's link.
 */
#include "text/text_block.h"

#include <cstring>

#include "extrusion/objectx/object_x.h"
#include "scene/model/scene_x.h"
#include "text/keyword_fields.h"
#include "text/profile_t.h"
#include "text/system_font_list.h"
#include "text/text_members.h"

namespace {

TextBlock* asTextBlock(SceneMember* member) {
    // Null for a null member or a member of another type, so callers need no type check of their
    // own.
    return member != nullptr && member->memberType() == MemberType::TextBlock
               ? static_cast<TextBlock*>(member)
               : nullptr;
}

void writeTriple(CommandIO& io, const char* keyword, const double v[3]) {
    io.writeFormatted("%s %f %f %f\n", keyword, v[0], v[1], v[2]);
}

void copyTriple(double to[3], const double from[3]) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// name, or name made unique when a member of the scene holds it already. A
// copy of a scene makes the editor block of each object block it copies
// before it copies the source's editor block of that name: two members of
// one name would leave a lookup by that name finding the wrong one.
std::string freeBlockName(Scene* scene, const char* name) {
    std::string text = name;
    // Both lookup flags are true here, while endCommand checks the editor name with the first one
    // false.
    if (scene->nameTable().contains(name, true, true)) scene->makeUniqueName(text);
    return text;
}

}  // namespace

// --- Construction ---

TextBlock::TextBlock(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::TextBlock, name) {
    // The reading constructor makes an editor copy at once; a later EditorTextBlock or
    // ObjectTextBlock line replaces it.
    reset();
    ensureEditorBlock(nullptr);
}

TextBlock::TextBlock(Scene* scene, const char* name, const TextBlock& source)
    : SceneMember(scene, MemberType::TextBlock, freeBlockName(scene, name).c_str()) {
    reset();
    assign(source);
    ensureEditorBlock(nullptr);
}

TextBlock::TextBlock(Scene* scene, const TextBlock& source, int mode)
    : SceneMember(scene, source, mode) {
    reset();
    // Mode 5 takes the content without the fonts; other modes also copy fonts through assign.
    if (mode == 5)
        copyContentFrom(source);
    else
        assign(source);
    // Links name their partner in this block's own scene, where it may be copied later.
    if (TextBlock* sourceObject = source.objectBlock()) {
        // A copied editor block keeps pointing at its object block by name only and gets no editor
        // copy of its own.
        objectLink_ = NameHandle(&scene->nameTable(), sourceObject->name());
        editorLink_.reset();
    } else {
        // Mode 2 makes a fresh editor copy of this block; other modes name source's editor copy by
        // name when it has one, and make a fresh copy otherwise.
        ensureEditorBlock(mode == 2 ? nullptr : &source);
    }
}

// Content and fonts only: this constructor makes no editor copy of its own, so ensureEditorBlock
// does not recurse.
TextBlock::TextBlock(EditorCopy, const TextBlock& source) : SceneMember(source.scene(), source, 2) {
    reset();
    assign(source);
}

TextBlock::~TextBlock() {
    // An object block deletes its editor copy here; an editor copy has no editor link, so it only
    // clears its object block's link to it.
    dropLinkedBlock(editorLink_);
    if (TextBlock* object = objectBlock()) object->editorLink_.reset();
    editorLink_.reset();
    objectLink_.reset();
}

void TextBlock::reset() {
    // Clears both links without deleting partners and sets the defaults, such as maxWidth_ 525 and
    // an undecided link state. Styles, characters and fonts are left alone; deleteContent clears
    // those.
    editorLink_.reset();
    objectLink_.reset();
    HasVariables = false;
    isEmptyPlaceholder = false;
    linkState_ = kLinkUndecided;
    UniCode = false;
    maxWidth_ = 525;
    lines_.clear();
    TopBaseline = 0;
    lockTopBaseline = false;
    CenterTextBlock = false;
    animateBy = 0;
    CreateWhitespaces = false;
    builderValue = 0;
    for (int i = 0; i < 3; ++i) Origin[i] = FirstCharOffset[i] = LastCenterOffset[i] = 0;
}

// --- Pair links ---

TextBlock* TextBlock::editorBlock() const {
    return asTextBlock(memberOf(editorLink_));
}

TextBlock* TextBlock::objectBlock() const {
    return asTextBlock(memberOf(objectLink_));
}

SceneMember* TextBlock::editorBlockMember() const {
    return memberOf(editorLink_);
}

bool TextBlock::hasEditorBlock() const {
    return memberOf(editorLink_) != nullptr;
}

void TextBlock::dropLinkedBlock(NameHandle& link) {
    // The partner's own links are cleared before it is deleted, so its destructor finds nothing to
    // drop and never reaches back into this block. A link to this block itself is only cleared.
    TextBlock* partner = asTextBlock(memberOf(link));
    link.reset();
    if (partner == nullptr || partner == this) return;
    partner->editorLink_.reset();
    partner->objectLink_.reset();
    deleteMember(partner);
}

void TextBlock::setLink(NameHandle& link, NameHandle& other, SceneMember* member, bool dropOther) {
    // A null member clears link; dropOther deletes the block the other handle named, otherwise
    // that handle is only cleared.
    link = member != nullptr ? member->nameHandle() : NameHandle();
    if (dropOther)
        dropLinkedBlock(other);
    else
        other.reset();
}

void TextBlock::linkEditorBlock(SceneMember* member, bool dropObjectBlock) {
    setLink(editorLink_, objectLink_, member, dropObjectBlock);
}

void TextBlock::linkObjectBlock(SceneMember* member, bool dropEditorBlock) {
    setLink(objectLink_, editorLink_, member, dropEditorBlock);
}

void TextBlock::ensureEditorBlock(const TextBlock* source) {
    // With a source that has an editor copy, this block names that copy by name and no new block
    // is made.
    if (source != nullptr && source->hasEditorBlock()) {
        editorLink_ = NameHandle(&scene()->nameTable(), source->editorLink_.name());
        objectLink_.reset();
        return;
    }
    TextBlock* existing = editorBlock();
    // Otherwise the new copy is made from the current editor copy, or from this block when there
    // is none, named with kEditorSuffix and linked back to this block.
    const TextBlock& original = existing != nullptr ? *existing : *this;
    auto* editor = new TextBlock(EditorCopy{}, original);
    editor->rename((std::string(original.name()) + kEditorSuffix).c_str());
    editor->linkObjectBlock(this, false);
    editorLink_ = editor->nameHandle();
    objectLink_.reset();
    // Tells endCommand and the link readers that this copy was made here rather than read from the
    // file.
    freshEditor_ = true;
}

// --- Content ---

void TextBlock::deleteContent() {
    styles_.clear();
    chars_.clear();
    fonts_.clear();
    lines_.clear();
}

void TextBlock::copyContentFrom(const TextBlock& source) {
    if (this == &source) return;
    // An official name is copied only when set, and within one scene a name already in the table
    // is made unique.
    if (!source.officialName_.empty()) {
        std::string name = source.officialName_;
        if (source.scene() == scene() && scene()->nameTable().find(name.c_str()) != nullptr)
            scene()->makeUniqueName(name);
        officialName_ = name;
    }
    UniCode = source.UniCode;
    maxWidth_ = source.maxWidth_;
    TopBaseline = source.TopBaseline;
    lockTopBaseline = source.lockTopBaseline;
    CenterTextBlock = source.CenterTextBlock;
    animateBy = source.animateBy;
    copyTriple(FirstCharOffset, source.FirstCharOffset);
    copyTriple(LastCenterOffset, source.LastCenterOffset);
    CreateWhitespaces = source.CreateWhitespaces;
    builderValue = source.builderValue;
    copyTriple(Origin, source.Origin);
    linkState_ = source.linkState_;
    // Clears content after the scalar fields, fonts included, which this method does not refill;
    // assign copies them afterwards.
    deleteContent();
    for (const auto& style : source.styles_) {
        auto copy = std::make_unique<TextAttr>(*style);
        // Each copied style's Index is pointed at the current installed-font list; with an empty
        // list the stored Index stays.
        int index = findSystemFont(copy->Name.c_str());
        if (index >= 0) copy->Index = index;
        styles_.push_back(std::move(copy));
    }
    for (const auto& c : source.chars_) chars_.push_back(std::make_unique<TextChar>(*c));
    lines_ = source.lines_;
}

void TextBlock::assign(const TextBlock& source) {
    if (this == &source) return;
    copyContentFrom(source);
    for (const auto& font : source.fonts_) {
        auto copy = std::make_unique<quorvane::Font>();
        copy->assign(*font);
        fonts_.push_back(std::move(copy));
    }
}

void TextBlock::assignWithLinks(const TextBlock& source) {
    // Links are re-made by name in this block's scene: the object link when source's object block
    // resolves, otherwise the editor link when source's handle has an entry.
    assign(source);
    NameTable* table = &scene()->nameTable();
    if (source.objectBlock() != nullptr) {
        objectLink_ = NameHandle(table, source.objectLink_.name());
        editorLink_.reset();
    } else {
        editorLink_ = source.editorLink_.entry() != nullptr
                          ? NameHandle(table, source.editorLink_.name())
                          : NameHandle();
        objectLink_.reset();
    }
}

TextAttr* TextBlock::addStyle(TextAttr* style) {
    // Takes ownership of style, and null adds a default style; the pointer returned stays owned by
    // the block.
    styles_.emplace_back(style != nullptr ? style : new TextAttr());
    return styles_.back().get();
}

TextChar* TextBlock::addChar(TextChar* c) {
    chars_.emplace_back(c != nullptr ? c : new TextChar());
    return chars_.back().get();
}

quorvane::Font* TextBlock::addFont(quorvane::Font* font) {
    fonts_.emplace_back(font != nullptr ? font : new quorvane::Font());
    return fonts_.back().get();
}

// --- Names ---

void TextBlock::setNames(const char* name) {
    officialName_ = name;
    rename((std::string(name) + " Block").c_str());
}

std::string TextBlock::displayName(bool forFile) const {
    // For files, and for official names starting with "TextBlock", the official name is returned
    // as is.
    if (forFile || officialName_.compare(0, 9, "TextBlock") == 0) return officialName_;
    // " Block." and one more character: the block carries its object's name.
    std::string member = name();
    constexpr size_t kSuffix = 8;  // " Block." and the character after it
    // A member named "Word Block.1" gives "Word"; at least 9 characters are needed so one
    // character precedes the suffix.
    if (member.size() >= 9 && member.compare(member.size() - kSuffix, 7, " Block.") == 0)
        return member.substr(0, member.size() - kSuffix);
    return officialName_;
}

bool TextBlock::charMemberName(int c, std::string& name) const {
    // Picks a member name for character code c; false when name already starts with the candidate,
    // so a character keeps a name it has.
    std::string base = displayName(true);
    // Backslashes in the base become slashes.
    for (char& b : base)
        if (b == '\\') b = '/';
    std::string candidate;
    // For a block "Hi", code 65 gives "Hi A", 32 gives "Hi space", a double quote gives "Hi ''"
    // and a backslash "Hi /".
    if (isEmptyPlaceholder)
        candidate = base + " Empty Placeholder";
    else if (c == 32)
        candidate = base + " space";
    else if (c == 34)
        candidate = base + " ''";
    else if (c >= 33 && c <= 126)
        candidate = base + " " + (c == 92 ? '/' : static_cast<char>(c));
    else
        candidate = base + " Char";
    if (name.compare(0, candidate.size(), candidate) == 0) return false;
    // A free printable candidate is used as is; placeholders, spaces, codes outside 33..126 and
    // taken names go through makeUniqueName.
    bool printable = !isEmptyPlaceholder && c >= 33 && c <= 126;
    if (printable && scene()->nameTable().find(candidate.c_str()) == nullptr) {
        name = candidate;
        return true;
    }
    scene()->makeUniqueName(candidate);
    name = candidate;
    return true;
}

// --- Objects of the block ---

int TextBlock::charIndexOf(Object* object) {
    // Precondition: object is an ObjectX whose face profile is a ProfileT; both casts are
    // unchecked.
    Profile* face = static_cast<ObjectX*>(object)->faceProfile();
    return static_cast<ProfileT*>(face)->charIndex();
}

void TextBlock::collectCharObjects(GrowArray<Object*>& out) const {
    // Scans every scene object and appends, in scene order, the extruded ones whose text face
    // profile resolves to this block.
    for (int i = 0; i < scene()->objectCount(); ++i) {
        Object* object = scene()->objectAt(i);
        if (object == nullptr || object->kind() != ObjectKind::Extruded) continue;
        Profile* face = static_cast<ObjectX*>(object)->faceProfile();
        if (face == nullptr || face->profileKind() != ProfileKind::Text) continue;
        if (static_cast<ProfileT*>(face)->textBlock() == this) out.append(object);
    }
}

TextBlock* findTextBlockByLabel(Scene& scene, const char* label) {
    // The first block whose display name equals label, or null.
    for (int i = 0; i < scene.textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene.textBlockAt(i));
        if (block->displayName(false) == label) return block;
    }
    return nullptr;
}

// --- File block ---

int TextBlock::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    // A failure in the base member lines stops before any block line is written.
    if (result != 0) return result;
    io.writeFormatted("OfficialName \"%s\"\n", escapeQuotes(officialName_.c_str()).c_str());
    if (TextBlock* editor = editorBlock())
        io.writeFormatted("EditorTextBlock \"%s\"\n", escapeQuotes(editor->name()).c_str());
    if (TextBlock* object = objectBlock())
        io.writeFormatted("ObjectTextBlock \"%s\"\n", escapeQuotes(object->name()).c_str());
    io.writeFormatted("HasVariables %d\n", HasVariables ? 1 : 0);
    // The undecided state is written as linked.
    io.writeFormatted("IsLinked %d\n", linkState_ == kNotLinked ? 0 : 1);
    io.writeFormatted("UniCode %d\n", UniCode ? 1 : 0);
    io.writeFormatted("MaxWidth %d\n", maxWidth_);
    io.writeFormatted("TopBaseline %f\n", TopBaseline);
    io.writeFormatted("CenterTextBlock %d\n", CenterTextBlock ? 1 : 0);
    writeTriple(io, "FirstCharOffset", FirstCharOffset);
    writeTriple(io, "LastCenterOffset", LastCenterOffset);
    io.writeFormatted("CreateWhitespaces %d\n", CreateWhitespaces ? 1 : 0);
    writeTriple(io, "Origin", Origin);
    // One line per text line, appended again in the same order on reading.
    for (const TextLine& line : lines_) io.writeFormatted("LineCharStart %d\n", line.firstChar);
    // Styles, characters and fonts follow as nested blocks, and the first failing one ends the
    // write with its result.
    for (const auto& style : styles_)
        if ((result = style->writeBlock(io)) != 0) return result;
    for (const auto& c : chars_)
        if ((result = c->writeBlock(io)) != 0) return result;
    for (const auto& font : fonts_)
        if ((result = font->writeBlock(io)) != 0) return result;
    return 0;
}

const KeywordTable& TextBlock::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"OfficialName", keywordHandler<TextBlock, &TextBlock::officialNameCommand>},
            {"EditorTextBlock", keywordHandler<TextBlock, &TextBlock::editorTextBlockCommand>},
            {"ObjectTextBlock", keywordHandler<TextBlock, &TextBlock::objectTextBlockCommand>},
            {"UniCode", readFlagField<TextBlock, &TextBlock::UniCode>},
            {"CenterTextBlock", readFlagField<TextBlock, &TextBlock::CenterTextBlock>},
            {"CreateWhitespaces", readFlagField<TextBlock, &TextBlock::CreateWhitespaces>},
            {"HasVariables", readFlagField<TextBlock, &TextBlock::HasVariables>},
            {"MaxWidth", keywordHandler<TextBlock, &TextBlock::maxWidthCommand>},
            {"LockTopBaseline", keywordHandler<TextBlock, &TextBlock::lockTopBaselineCommand>},
            {"TopBaseline", readDoubleField<TextBlock, &TextBlock::TopBaseline>},
            {"FirstCharOffset", readTripleField<TextBlock, &TextBlock::FirstCharOffset>},
            {"LastCenterOffset", readTripleField<TextBlock, &TextBlock::LastCenterOffset>},
            {"Origin", readTripleField<TextBlock, &TextBlock::Origin>},
            {"LineCharStart", keywordHandler<TextBlock, &TextBlock::lineCharStartCommand>},
            {"IsLinked", keywordHandler<TextBlock, &TextBlock::isLinkedCommand>},
            {"begin", keywordHandler<TextBlock, &TextBlock::beginCommand>},
            {"end", keywordHandler<TextBlock, &TextBlock::endCommand>},
        });
    return table;
}

int TextBlock::officialNameCommand(CommandIO& io) {
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return -1;
    setOfficialName(token);
    return 0;
}

// A stored partner replaces the fresh editor copy the reading constructor made. The copy is
// deleted through the scene so that its name and links are released.
int TextBlock::editorTextBlockCommand(CommandIO& io) {
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return -1;
    // The fresh editor copy is deleted before the stored name is bound.
    dropLinkedBlock(editorLink_);
    objectLink_.reset();
    freshEditor_ = false;
    scene()->bindLoadedName(io, this, editorLink_, token);
    return 0;
}

int TextBlock::objectTextBlockCommand(CommandIO& io) {
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return -1;
    // An object block line makes this block an editor copy, so both earlier partners, the
    // construction copy included, are dropped and deleted before the stored name is bound.
    dropLinkedBlock(editorLink_);
    dropLinkedBlock(objectLink_);
    freshEditor_ = false;
    scene()->bindLoadedName(io, this, objectLink_, token);
    return 0;
}

// The application builds its font list before the first style of a file is used; here the
// hooks hold the list, so only the value is read.
int TextBlock::maxWidthCommand(CommandIO& io) {
    return io.readInt(&maxWidth_) != 0 ? -1 : 0;
}

int TextBlock::lockTopBaselineCommand(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) != 0) return -1;
    lockTopBaseline = true;
    return 0;
}

int TextBlock::lineCharStartCommand(CommandIO& io) {
    TextLine line;
    if (io.readInt(&line.firstChar) != 0) return -1;
    lines_.push_back(line);
    return 0;
}

int TextBlock::isLinkedCommand(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) != 0) return -1;
    // Any non-zero value reads as linked; the undecided state never comes back from a file.
    linkState_ = value != 0 ? kLinked : kNotLinked;
    return 0;
}

int TextBlock::beginCommand(CommandIO& io) {
    char word[64];
    if (io.readToken(word, sizeof word) != 0) return -1;
    CommandEnabler* target = nullptr;
    // Only TextChar, TextAttr and Font sub-blocks are known; the new item is appended and receives
    // the following lines until its own end.
    if (std::strcmp(word, "TextChar") == 0)
        target = addChar();
    else if (std::strcmp(word, "TextAttr") == 0)
        target = addStyle();
    else if (std::strcmp(word, "Font") == 0)
        target = addFont();
    if (target == nullptr) return -1;
    io.pushObject(target);
    return 0;
}

// Style indices read from a file are repaired here, once the whole block is known, so that
// every character names a style.
int TextBlock::endCommand(CommandIO& io) {
    char word[64];
    // The end line must name this class; otherwise the line fails and the block stays open.
    if (io.readToken(word, sizeof word) != 0 || std::strcmp(word, className()) != 0) return -1;
    io.popObject();
    repairStyleIndices();
    TextBlock* editor = editorBlock();
    // An editor copy made before any characters were read is empty, so it takes the finished
    // content.
    if (editor != nullptr && editor != this && editor->charCount() == 0 && charCount() > 0)
        editor->assign(*this);
    // The copy was named after the name the block had before its "name" line.
    std::string editorName = std::string(name()) + kEditorSuffix;
    // Only a copy made at construction is renamed, and only when its name differs from the block's
    // final name plus the suffix.
    if (freshEditor_ && editor != nullptr && editorName != editor->name()) {
        if (scene()->nameTable().contains(editorName.c_str(), false, true))
            scene()->makeUniqueName(editorName);
        editor->rename(editorName.c_str());
    }
    freshEditor_ = false;
    return 0;
}

void TextBlock::repairStyleIndices() {
    bool bad = false;
    // Any character whose index lies outside 0..styleCount()-1 triggers the repair.
    for (const auto& c : chars_) bad = bad || c->attrIndex < 0 || c->attrIndex >= styleCount();
    if (!bad) return;
    // With no styles a default one is added, so index 0 exists for the repaired characters.
    if (styles_.empty()) addStyle();
    for (const auto& c : chars_)
        if (c->attrIndex < 0 || c->attrIndex >= styleCount()) c->attrIndex = 0;
}

TextBlock* textBlockOfObject(SceneMember* object) {
    if (object == nullptr) return nullptr;
    // Null primitives are found by their label, other objects through their text character
    // profile.
    if (isNullPrimitiveObjectOfTypeOne(object))
        return findTextBlockByLabel(*object->scene(), object->name());
    TextBlock* block = nullptr;
    return isTextCharacterObject(object, &block) ? block : nullptr;
}
