/*
 * Lays out a text block into lines and draws its characters with GDI. computeTextLayout first
 * resolves each style's font index from its name, then breaks lines at returns and between words
 * against the wrap width, giving each line its first character, height, ascent, descent, width and
 * spacing. drawTextChars reads those lines, works out alignment and justification, stores every
 * character's position in the character itself and, when asked, draws it: unscaled glyphs go in
 * batches through GlyphRun, scaled ones through cached bitmaps. Fonts are made once per face,
 * weight, slant and pixel size and kept until clearTextStyleFonts. Layout must run before
 * drawTextChars, which drawTextBlock does in that order.
 */
#include "ui/controls/text_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "document/text_manager.h"
#include "text/text_attr.h"

namespace {

// One memory device context measures every font.
HDC measuringDc() {
    // Made on the first call and kept for the process; fonts enter it only through SelectedObject,
    // so it gets its previous font back after each measurement.
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

// Owns every TextStyleFont by its key; the font handles and glyph pictures inside are released
// only by clearTextStyleFonts.
std::map<std::string, std::unique_ptr<TextStyleFont>>& fontCache() {
    static std::map<std::string, std::unique_ptr<TextStyleFont>> cache;
    return cache;
}

// Selects a GDI object into a device context for the guard's life.
class SelectedObject {
public:
    // The object SelectObject returns is kept so the destructor can put it back; copying is
    // deleted so that happens exactly once.
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Rounds to the nearest whole pixel with a floor of 1: a Size of 11.5 gives 12, and 0.3 gives 0,
// raised to 1.
int pixelSize(const TextAttr& style) {
    return std::max(1, static_cast<int>(std::lround(style.Size)));
}

// What layout needs of one character.
struct CharMetrics {
    double advance = 0.0;
    int ascent = 0;
    int descent = 0;
    int height = 0;
    double spacing = 0.0;
};

// Without a style every metric stays zero; a return gets no advance but still lends its font's
// height to the line.
CharMetrics metricsOf(const TextBlock& block, int i) {
    CharMetrics m;
    const TextAttr* style = block.attrOfChar(i);
    if (style == nullptr) return m;
    m.spacing = style->lineSpacing();
    if (TextStyleFont* font = textStyleFont(*style)) {
        m.ascent = font->ascent;
        m.descent = font->descent;
        m.height = font->height;
    }
    m.advance = block.charAt(i)->code == 13 ? 0.0 : textCharAdvance(block, i);
    return m;
}

// A line whose first metrics are those of a space in style.
TextLine startLine(int firstChar, bool paragraphStart, const TextAttr* style) {
    // The style's font sets the line's starting metrics, so a line with no characters, such as the
    // one after a final return, still has a height; layoutFlag marks a paragraph's first line.
    TextLine line;
    line.firstChar = firstChar;
    line.layoutFlag = paragraphStart;
    if (style == nullptr) return line;
    line.spacing = style->lineSpacing();
    if (TextStyleFont* font = textStyleFont(*style)) {
        line.layout[kLineHeight] = font->height;
        line.layout[kLineAscent] = font->ascent;
        line.layout[kLineDescent] = font->descent;
    }
    return line;
}

void addMetrics(TextLine& line, const CharMetrics& m) {
    // Metrics only grow, so a line ends up as tall as its tallest character.
    line.layout[kLineHeight] = std::max(line.layout[kLineHeight], m.height);
    line.layout[kLineAscent] = std::max(line.layout[kLineAscent], m.ascent);
    line.layout[kLineDescent] = std::max(line.layout[kLineDescent], m.descent);
    line.spacing = std::max(line.spacing, m.spacing);
}

// Words end at spaces, returns, line feeds and placeholders.
bool endsWord(int code) {
    return code == 32 || code == 13 || code == 10 || code == 1;
}

// The width lines are aligned and justified to: the wrap width, or without
// one the widest line with its margin.
int alignmentWidth(const std::vector<TextLine>& lines, int wrapWidth) {
    // For example, with no wrap width and a widest line of 180, lines align to 180 plus
    // kTextMargin.
    return wrapWidth > 0 ? wrapWidth : widestTextLine(lines) + kTextMargin;
}

// The extra advance of every character of a line that justification gives
// (growth, indexed from the line's first character). Spaces at the end do
// not grow; without spaces the characters but the last grow when
// betweenChars is set. The growth is accumulated and rounded per character.
void justifyLine(const TextBlock& block, int target, int first, int end, bool betweenChars,
                 std::vector<double>& growth) {
    // Trailing spaces and returns are trimmed; a line of nothing else gets no growth.
    int last = end - 1;
    while (last >= first && (block.charAt(last)->code == 32 || block.charAt(last)->code == 13))
        --last;
    if (last < first) return;
    double used = 0.0;
    int spaces = 0;
    for (int k = first; k <= last; ++k) {
        used += textCharAdvance(block, k);
        if (block.charAt(k)->code == 32) ++spaces;
    }
    // A line that already fills the target is left as it is.
    double free = target - kTextMargin - used;
    if (free <= 0.0) return;
    // When spreading between characters, a line of n characters has n-1 gaps, so its last
    // character does not grow.
    int growing = spaces > 0 ? spaces : (betweenChars ? last - first : 0);
    if (growing <= 0) return;
    double step = free / growing;
    double total = 0.0;
    for (int k = first; k <= last; ++k) {
        bool grows = spaces > 0 ? block.charAt(k)->code == 32 : k < last;
        if (!grows) continue;
        // Rounding the running total keeps the sum exact: 10 free pixels over 3 spaces gives
        // totals 3.33, 6.67, 10 and growths 3, 4, 3.
        double before = std::round(total);
        total += step;
        growth[k - first] = std::round(total) - before;
    }
}

// Draws one character at x with its base line at baseY.
void drawChar(HDC dc, const TextAttr& style, TextStyleFont& font, int code, int x, int baseY,
              COLORREF color) {
    wchar_t text = static_cast<wchar_t>(code);
    int width = textCodeWidth(font, code);
    if (style.WidthScale == 100.0 && style.HeightScale == 100.0) {
        SelectedObject selected(dc, font.font);
        SetTextColor(dc, color);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        // The box's right edge is padded by the font's height past the glyph width.
        RECT box = {x, baseY - font.ascent, x + width + font.height, baseY + font.descent};
        DrawTextExW(dc, &text, 1, &box, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP,
                    nullptr);
        SetBkMode(dc, oldMode);
        return;
    }
    // A scaled character: white on black in a picture of its box, stretched
    // into place with XOR so that its base line stays.
    if (width <= 0 || font.height <= 0) return;
    // A second memory context, apart from the measuring one, holds the glyph pictures.
    static HDC memory = CreateCompatibleDC(nullptr);
    // operator[] adds a null entry on first use, so each font and code gets its picture made once
    // and then reused.
    HBITMAP& picture = font.pictures[code];
    if (picture == nullptr) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down.
        info.bmiHeader.biHeight = -font.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (picture == nullptr) return;
        SelectedObject selectedPicture(memory, picture);
        SelectedObject selectedFont(memory, font.font);
        RECT box = {0, 0, width, font.height};
        // Black background with a white glyph, so only the glyph's pixels change the destination
        // under XOR.
        FillRect(memory, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(memory, RGB(255, 255, 255));
        SetBkMode(memory, TRANSPARENT);
        DrawTextExW(memory, &text, 1, &box, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP | DT_LEFT,
                    nullptr);
    }
    SelectedObject selectedPicture(memory, picture);
    // With width 10 and WidthScale 150 the glyph is drawn 15 wide; with ascent 12 and HeightScale
    // 50 its top is baseY minus 6, keeping the base line at baseY.
    int drawnWidth = static_cast<int>(std::lround(width * style.WidthScale / 100.0));
    int drawnHeight = static_cast<int>(std::lround(font.height * style.HeightScale / 100.0));
    int top = baseY - static_cast<int>(std::lround(font.ascent * style.HeightScale / 100.0));
    // COLORONCOLOR drops rows and columns instead of blending them when shrinking.
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    // Under SRCINVERT the white glyph pixels invert what lies beneath and the black ones leave it
    // untouched.
    StretchBlt(dc, x, top, drawnWidth, drawnHeight, memory, 0, 0, width, font.height, SRCINVERT);
    SetStretchBltMode(dc, oldMode);
}

// Characters of one font on one base line, drawn in one call with their
// own positions: far fewer calls than one per character.
class GlyphRun {
public:
    GlyphRun(HDC dc, COLORREF color) : dc_(dc), color_(color) {}
    // Whatever is still pending when the run goes out of scope is drawn here.
    ~GlyphRun() { flush(); }
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    void add(TextStyleFont& font, int code, int x, int baseY) {
        // A change of font or base line draws the pending characters first, so each call uses a
        // single font and a single y.
        if (font_ != &font || baseY != baseY_) flush();
        font_ = &font;
        baseY_ = baseY;
        text_.push_back(static_cast<wchar_t>(code));
        xs_.push_back(x);
        widths_.push_back(textCodeWidth(font, code));
    }
    void flush() {
        if (text_.empty()) return;
        std::vector<INT> dx(text_.size());
        for (size_t k = 0; k < text_.size(); ++k)
            dx[k] = k + 1 < text_.size() ? xs_[k + 1] - xs_[k] : widths_[k];
        SelectedObject selected(dc_, font_->font);
        SetTextColor(dc_, color_);
        int oldMode = SetBkMode(dc_, TRANSPARENT);
        // Drawn from the top of the cell, the base line minus the ascent.
        ExtTextOutW(dc_, xs_[0], baseY_ - font_->ascent, 0, nullptr, text_.data(),
                    static_cast<UINT>(text_.size()), dx.data());
        SetBkMode(dc_, oldMode);
        text_.clear();
        xs_.clear();
        widths_.clear();
    }

private:
    HDC dc_;
    COLORREF color_;
    TextStyleFont* font_ = nullptr;
    int baseY_ = 0;
    std::wstring text_;
    std::vector<int> xs_;
    std::vector<int> widths_;
};

}  // namespace

TextStyleFont* textStyleFont(const TextAttr& style) {
    auto& list = VividTextManager::systemFonts();
    // An Index of -1, which layout gives a style whose font name was not found, yields no font.
    if (style.Index < 0 || style.Index >= static_cast<int>(list.size())) return nullptr;
    const FontRecord& record = *list[style.Index];
    int size = pixelSize(style);
    // The key joins face, weight, slant and pixel size, so styles that differ only in other fields
    // share one font.
    std::string key = record.faceName + "|" + std::to_string(record.weight) + "|" +
                      (record.italic ? "i" : "r") + "|" + std::to_string(size);
    auto& cache = fontCache();
    auto found = cache.find(key);
    if (found != cache.end()) return found->second.get();
    // A negative height asks GDI for the character height in pixels rather than the cell height.
    HFONT handle =
        CreateFontA(-size, 0, 0, 0, record.weight, record.italic ? TRUE : FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, record.faceName.c_str());
    if (handle == nullptr) return nullptr;
    auto made = std::make_unique<TextStyleFont>();
    made->font = handle;
    HDC dc = measuringDc();
    SelectedObject selected(dc, handle);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    made->ascent = metrics.tmAscent;
    made->descent = metrics.tmDescent;
    // Height includes the font's external leading.
    made->height = metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading;
    // Advances for codes 0 to 255 are measured once, when the font is made.
    GetCharWidth32W(dc, 0, 255, made->widths);
    TextStyleFont* result = made.get();
    cache[key] = std::move(made);
    return result;
}

int textCodeWidth(TextStyleFont& font, int code) {
    // Codes outside 0 to 255 are measured again on every call.
    if (code >= 0 && code < 256) return font.widths[code];
    HDC dc = measuringDc();
    SelectedObject selected(dc, font.font);
    INT width = 0;
    GetCharWidth32W(dc, static_cast<UINT>(code), static_cast<UINT>(code), &width);
    return width;
}

// Any TextStyleFont pointer obtained earlier is left dangling once this returns.
void clearTextStyleFonts() {
    for (auto& entry : fontCache()) {
        DeleteObject(entry.second->font);
        for (auto& picture : entry.second->pictures) DeleteObject(picture.second);
    }
    fontCache().clear();
}

double textCharAdvance(const TextBlock& block, int i) {
    const TextAttr* style = block.attrOfChar(i);
    if (style == nullptr) return 0.0;
    TextStyleFont* font = textStyleFont(*style);
    if (font == nullptr) return 0.0;
    double glyph = textCodeWidth(*font, block.charAt(i)->code) * style->WidthScale / 100.0;
    // For example, width 10 at WidthScale 120 gives 12, and Spacing 50 with Kerning -10 at EmWidth
    // 20 adds 40 x 20 / 1000 = 0.8, for 12.8.
    return glyph + (style->Spacing + style->Kerning) * style->EmWidth / 1000.0;
}

void computeTextLayout(TextBlock& block, std::vector<TextLine>& lines, int wrapWidth,
                       const TextAttr& typingStyle) {
    // Each style's Index is refreshed from its Name before any measuring; a name not found gives
    // -1, hence no font and zero metrics.
    for (int s = 0; s < block.styleCount(); ++s) {
        TextAttr* style = block.styleAt(s);
        int found = 0;
        int position = VividTextManager::findSystemFont(style->Name.c_str(), found);
        style->Index = found ? position : -1;
    }
    // A resolved copy of the typing style, used only to start the first line of an empty block.
    TextAttr typing(typingStyle);
    int found = 0;
    int position = VividTextManager::findSystemFont(typing.Name.c_str(), found);
    typing.Index = found ? position : -1;

    const int count = block.charCount();
    lines.clear();
    lines.reserve(10);
    // There is always at least one line, even for an empty block.
    lines.push_back(startLine(0, true, count > 0 ? block.attrOfChar(0) : &typing));
    double width = 0.0;     // of the current line
    double trailing = 0.0;  // its spaces after the last word
    bool hasWord = false;
    // Trailing spaces are left out of a closed line's width, so they do not shift its alignment.
    auto closeLine = [&]() { lines.back().layout[kLineWidth] = std::lround(width - trailing); };

    int i = 0;
    while (i < count) {
        int code = block.charAt(i)->code;
        // The return belongs to the line it ends; the next line starts with the style of the
        // character after it, or the return's own style when it is last.
        if (code == 13) {
            addMetrics(lines.back(), metricsOf(block, i));
            closeLine();
            const TextAttr* next = block.attrOfChar(i + 1 < count ? i + 1 : i);
            lines.push_back(startLine(i + 1, true, next));
            width = trailing = 0.0;
            hasWord = false;
            ++i;
            continue;
        }
        // Spaces never cause a wrap; they widen the line and are counted as trailing until a word
        // follows.
        if (code == 32) {
            CharMetrics m = metricsOf(block, i);
            addMetrics(lines.back(), m);
            width += m.advance;
            trailing += m.advance;
            ++i;
            continue;
        }
        // Since end starts past i, a line feed or code 1 at i is taken as a word of one character.
        int end = i + 1;
        while (end < count && !endsWord(block.charAt(end)->code)) ++end;
        double wordWidth = 0.0;
        for (int k = i; k < end; ++k) wordWidth += textCharAdvance(block, k);
        // Only a line that already holds a word wraps, so a word wider than the wrap width still
        // gets a line of its own; the spaces before the word count in width here.
        if (hasWord && wrapWidth > 0 && width + wordWidth > wrapWidth - kTextMargin) {
            closeLine();
            lines.push_back(startLine(i, false, block.attrOfChar(i)));
            // The spaces before the moved word stay on the previous line, outside its width.
            width = 0.0;
        }
        for (int k = i; k < end; ++k) addMetrics(lines.back(), metricsOf(block, k));
        width += wordWidth;
        trailing = 0.0;
        hasWord = true;
        i = end;
    }
    // The last line keeps its trailing spaces: the caret stands after them.
    lines.back().layout[kLineWidth] = std::lround(width);
}

// The end is exclusive: the next line's first character, or the character count for the last line.
int textLineEnd(const TextBlock& block, const std::vector<TextLine>& lines, int line) {
    return line + 1 < static_cast<int>(lines.size()) ? lines[line + 1].firstChar
                                                     : block.charCount();
}

int textLineTop(const std::vector<TextLine>& lines, int line) {
    double top = 0.0;
    // Spacings are summed before one rounding, so fractions do not pile up: two lines of 14.4 put
    // the third line's top at 29, not 28.
    for (int l = 0; l < line && l < static_cast<int>(lines.size()); ++l) top += lines[l].spacing;
    return static_cast<int>(std::lround(top));
}

int textLineLeft(const TextBlock& block, const std::vector<TextLine>& lines, int line,
                 int wrapWidth) {
    const TextAttr* style = block.attrOfChar(lines[line].firstChar);
    if (style == nullptr) return 0;
    int free = alignmentWidth(lines, wrapWidth) - lines[line].layout[kLineWidth] - kTextMargin;
    // The line's first character decides: 1 centres, truncating half the free width (15 gives 7),
    // 2 aligns right, and every other value, justification included, starts at 0.
    switch (style->Alignment) {
        case 1:
            return static_cast<int>(free * 0.5);
        case 2:
            return free;
        default:
            return 0;
    }
}

void drawTextChars(qvDevice* /*device*/, TextBlock& block, std::vector<TextLine>& lines,
                   int wrapWidth, const TextAttr& /*typingStyle*/, bool draw, bool focus,
                   int verticalOffset, int scrollX, int scrollY, int /*selectionStart*/,
                   int /*selectionLength*/, HDC dc) {
    const int lineCount = static_cast<int>(lines.size());
    // Worked out once for all lines, since it depends on the widest one when there is no wrap
    // width.
    const int target = alignmentWidth(lines, wrapWidth);
    // Black with focus, grey without; drawTextBlock always passes focus as true.
    const COLORREF color = focus ? RGB(0, 0, 0) : RGB(128, 128, 128);
    std::vector<double> growth;
    GlyphRun run(dc, color);
    for (int l = 0; l < lineCount; ++l) {
        const TextLine& line = lines[l];
        int first = line.firstChar;
        int end = textLineEnd(block, lines, l);
        growth.assign(std::max(0, end - first), 0.0);
        if (const TextAttr* style = block.attrOfChar(first)) {
            // Alignment 3 justifies every line but a paragraph's last; 4 justifies every line and
            // spreads characters apart when a line has no spaces.
            bool lastOfParagraph = l + 1 == lineCount || lines[l + 1].layoutFlag;
            if (style->Alignment == 3 && !lastOfParagraph)
                justifyLine(block, target, first, end, false, growth);
            else if (style->Alignment == 4)
                justifyLine(block, target, first, end, true, growth);
        }
        double x = textLineLeft(block, lines, l, wrapWidth);
        int base = textLineTop(lines, l) + line.layout[kLineAscent];
        for (int k = first; k < end; ++k) {
            TextChar* c = block.charAt(k);
            const TextAttr* style = block.attrOfChar(k);
            double advance = (c->code == 13 ? 0.0 : textCharAdvance(block, k)) + growth[k - first];
            // BaseShift is a percentage of the line's height and lifts the character: 20 on a
            // 15-pixel line raises it by 3.
            double shift =
                style != nullptr ? style->BaseShift / 100.0 * line.layout[kLineHeight] : 0.0;
            // Positions are stored in layout coordinates, without margin or scroll; only the
            // drawing position adds those.
            c->charPosX = x;
            c->charPosY = base - shift;
            c->charWidth = advance;
            c->editorCellX = x;
            c->editorCellHeight = line.layout[kLineHeight];
            c->charBaseY = base - shift;
            c->charBaseShift = shift;
            if (style != nullptr) {
                c->profileScale[0] = style->Size * style->WidthScale / 100.0;
                c->profileScale[1] = style->Size * style->HeightScale / 100.0;
                c->profileScale[2] = 1.0;
            }
            // Characters below code 32 get positions but are not drawn.
            if (draw && dc != nullptr && style != nullptr && c->code >= 32) {
                if (TextStyleFont* font = textStyleFont(*style)) {
                    int drawX = static_cast<int>(std::lround(x)) + kTextMargin - scrollX;
                    int drawBase = static_cast<int>(std::lround(base - shift)) + kTextMargin -
                                   scrollY + verticalOffset;
                    if (style->WidthScale == 100.0 && style->HeightScale == 100.0) {
                        run.add(*font, c->code, drawX, drawBase);
                    } else {
                        // Pending unscaled glyphs are drawn before a scaled one, so characters are
                        // drawn in text order.
                        run.flush();
                        drawChar(dc, *style, *font, c->code, drawX, drawBase, color);
                    }
                }
            }
            x += advance;
        }
    }
}

void drawTextBlock(TextBlock& block, std::vector<TextLine>& lines, int wrapWidth,
                   const TextAttr& typingStyle, bool draw, int verticalOffset, int scrollX,
                   int scrollY, int selectionStart, int selectionLength, HDC dc) {
    // Always lays out again before drawing, so lines match the block's current state.
    computeTextLayout(block, lines, wrapWidth, typingStyle);
    drawTextChars(nullptr, block, lines, wrapWidth, typingStyle, draw, true, verticalOffset,
                  scrollX, scrollY, selectionStart, selectionLength, dc);
}

int widestTextLine(const std::vector<TextLine>& lines) {
    int widest = 0;
    // Line widths leave out trailing spaces, except on the last line.
    for (const TextLine& line : lines) widest = std::max(widest, line.layout[kLineWidth]);
    return widest;
}

int textContentHeight(const std::vector<TextLine>& lines) {
    double steps = 0.0;
    int tallest = 0;
    for (const TextLine& line : lines) {
        steps += line.spacing;
        tallest = std::max(tallest, line.layout[kLineHeight]);
    }
    // Two lines of spacing 14.4 and heights 12 and 15 give 29 plus 15, so 44.
    return static_cast<int>(std::lround(steps)) + tallest;
}
