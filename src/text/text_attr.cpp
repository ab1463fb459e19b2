/*
 * Holds one character style, reads and writes it as keyword lines, and keeps pixel metrics of the
 * matching installed font. The metrics come from createGdiFont, which looks Name up in the
 * installed-font list and asks the window hooks to measure it at Size. The constructor, every copy
 * and each emWidth call run it again, while reading a file does not. Numeric fields are read
 * through the generic field readers and the two names through a truncating token reader.
 */
#include "text/text_attr.h"

#include <ostream>

#include "core/ui_hooks.h"
#include "text/keyword_fields.h"
#include "text/system_font_list.h"

namespace {

int readName(CommandIO& io, std::string& field) {
    // The buffer holds kNameSize characters plus the terminator; the stored name is then cut to
    // kNameSize - 1, 255 characters.
    char token[TextAttr::kNameSize + 1];
    if (io.readToken(token, sizeof token) != 0) return -1;
    field = token;
    if (field.size() > TextAttr::kNameSize - 1) field.resize(TextAttr::kNameSize - 1);
    return 0;
}

}  // namespace

TextAttr::TextAttr() {
    // Measures Times New Roman at 72 pixels when it is installed, or the first listed font
    // otherwise.
    createGdiFont();
}

void TextAttr::assign(const TextAttr& other) {
    // A self-copy skips the field copy but still re-makes the system font. ascent, descent and
    // maxCharWidth are not copied: they come from the new measurement, or keep their earlier
    // values when it fails.
    if (this != &other) {
        DisplayName = other.DisplayName;
        Name = other.Name;
        Index = other.Index;
        Alignment = other.Alignment;
        Size = other.Size;
        Leading = other.Leading;
        Spacing = other.Spacing;
        WidthScale = other.WidthScale;
        HeightScale = other.HeightScale;
        BaseShift = other.BaseShift;
        Kerning = other.Kerning;
        EmWidth = other.EmWidth;
    }
    createGdiFont();
}

bool TextAttr::equals(const TextAttr& other) const {
    // Sizes are compared exactly as doubles, so 72.0 and 72.0000001 differ.
    return Name == other.Name && Alignment == other.Alignment && Size == other.Size &&
           Leading == other.Leading && Spacing == other.Spacing && WidthScale == other.WidthScale &&
           HeightScale == other.HeightScale && BaseShift == other.BaseShift &&
           Kerning == other.Kerning;
}

double TextAttr::lineSpacing() const {
    // With Size 72 and automatic leading this gives 86.4; any other Leading is returned unchanged.
    return Leading == kAutoLeading ? 1.2 * Size : Leading;
}

double TextAttr::lineStep() const {
    // Only automatic leading is negated: Size 72 gives -86.4, while an explicit Leading of 80
    // gives 80.
    return Leading == kAutoLeading ? -1.2 * Size : Leading;
}

bool TextAttr::createGdiFont() {
    // Cleared first, so any failure below leaves the style without a system font while the earlier
    // metrics stay.
    hasGdiFont_ = false;
    FontRecord entry;
    // A negative index comes only from an empty list; an unknown name still measures the first
    // font.
    if (findSystemFont(Name.c_str(), &entry) < 0) return false;
    SystemFontMetrics metrics;
    // Size is truncated to whole pixels: 72.9 measures at 72, and a Size below 1 gives 0, which
    // measureFontFile refuses.
    if (!uiHooks().measureSystemFont(entry, static_cast<int>(Size), metrics)) return false;
    ascent = metrics.ascent;
    descent = metrics.descent;
    maxCharWidth = metrics.maxCharWidth;
    fontEmWidth_ = metrics.emWidth;
    hasGdiFont_ = true;
    return true;
}

int TextAttr::emWidth() {
    // When the re-make fails the stored EmWidth is returned, which may be a file value rather than
    // a measured one.
    return createGdiFont() ? fontEmWidth_ : EmWidth;
}

// Every field is written with the keyword the table reads it by, but only the last write's result
// is returned.
int TextAttr::writeCommands(CommandIO& io) {
    io.writeFormatted("DisplayName \"%s\"\n", escapeQuotes(DisplayName.c_str()).c_str());
    io.writeFormatted("Name \"%s\"\n", escapeQuotes(Name.c_str()).c_str());
    io.writeFormatted("Index %d\n", Index);
    io.writeFormatted("Alignment %d\n", Alignment);
    io.writeFormatted("Size %f\n", Size);
    io.writeFormatted("Leading %f\n", Leading);
    io.writeFormatted("Spacing %f\n", Spacing);
    io.writeFormatted("WidthScale %f\n", WidthScale);
    io.writeFormatted("HeightScale %f\n", HeightScale);
    io.writeFormatted("BaseShift %f\n", BaseShift);
    io.writeFormatted("Kerning %f\n", Kerning);
    return io.writeFormatted("EmWidth %d\n", EmWidth);
}

// Reading keeps the system font made at construction; copies and emWidth re-make it.
const KeywordTable& TextAttr::keywords() {
    // There is no base table, so a style block takes only these keywords; "end" closes it through
    // the generic handler.
    static const KeywordTable table({
        {"DisplayName", keywordHandler<TextAttr, &TextAttr::displayNameCommand>},
        {"Name", keywordHandler<TextAttr, &TextAttr::nameCommand>},
        {"Index", readIntField<TextAttr, &TextAttr::Index>},
        {"Alignment", readIntField<TextAttr, &TextAttr::Alignment>},
        {"Size", readDoubleField<TextAttr, &TextAttr::Size>},
        {"Leading", readDoubleField<TextAttr, &TextAttr::Leading>},
        {"Spacing", readDoubleField<TextAttr, &TextAttr::Spacing>},
        {"WidthScale", readDoubleField<TextAttr, &TextAttr::WidthScale>},
        {"HeightScale", readDoubleField<TextAttr, &TextAttr::HeightScale>},
        {"BaseShift", readDoubleField<TextAttr, &TextAttr::BaseShift>},
        {"Kerning", readDoubleField<TextAttr, &TextAttr::Kerning>},
        {"EmWidth", readIntField<TextAttr, &TextAttr::EmWidth>},
        {"end", endBlockHandler},
    });
    return table;
}

int TextAttr::displayNameCommand(CommandIO& io) {
    return readName(io, DisplayName);
}

int TextAttr::nameCommand(CommandIO& io) {
    return readName(io, Name);
}

// Prints name, size, leading and alignment only.
std::ostream& operator<<(std::ostream& out, const TextAttr& style) {
    return out << "TextAttr(\"" << style.Name << "\", " << style.Size << ", leading "
               << style.Leading << ", alignment " << style.Alignment << ")";
}
