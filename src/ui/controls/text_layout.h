// Line layout and drawing of a text block with its characters' GDI fonts.
//
// The 3D text is edited as flat text: the block's characters are measured in
// their styles' fonts, broken into lines at a wrap width, aligned and placed.
// The placement is stored in every TextChar (position, base line, advance and
// profile scale), from which the extruded letters are built; the text editor
// also draws the characters into its view with the same placement.
//
// A laid-out line is the block's own line record (TextLine): its layout
// array holds the line's width, height, ascent and descent in pixels (see
// TextLineField), spacing its line step and layoutFlag whether a paragraph
// starts on it.
//
// Positions are layout pixels: x from the left edge of the text, y (base
// lines) growing downwards from the top of the first line. Drawing adds the
// view's 5-pixel margin and takes off its scroll offsets.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "text/text_block.h"

class TextAttr;
class qvDevice;

enum TextLineField : int { kLineWidth = 0, kLineHeight = 1, kLineAscent = 2, kLineDescent = 3 };

// The margin between a text view's edge and its text, in pixels.
constexpr int kTextMargin = 5;

// The GDI font and metrics of a character style, shared by every style of the
// same installed font and pixel size.
struct TextStyleFont {
    HFONT font = nullptr;
    int ascent = 0;
    int descent = 0;
    int height = 0;  // ascent + descent + external leading
    // Advances of the first 256 codes, measured once; other codes are
    // measured when asked.
    int widths[256] = {};
    // White-on-black pictures of glyphs drawn stretched, made once per code.
    std::map<int, HBITMAP> pictures;
};

// The font of a style whose Index names an entry of the text manager's font
// list; null for any other index or when the font cannot be made.
TextStyleFont* textStyleFont(const TextAttr& style);
// The GDI advance of a code in a font, in pixels.
int textCodeWidth(TextStyleFont& font, int code);
// Deletes every font made so far (tests, and after the font list changed).
void clearTextStyleFonts();

// The advance of character i of the block in its layout style: its GDI width
// times WidthScale / 100 plus (Spacing + Kerning) x EmWidth / 1000; 0 for a
// character whose style has no font in the list.
double textCharAdvance(const TextBlock& block, int i);

// Rebuilds lines from the block's characters, breaking words at wrapWidth
// (a wrap width of 0 or less does not wrap). Every style first takes the
// index of its font name in the text manager's font list (-1 when absent).
void computeTextLayout(TextBlock& block, std::vector<TextLine>& lines, int wrapWidth,
                       const TextAttr& typingStyle);

// Places every character by the lines (alignment, justification, line
// stacking, base shift) and, with draw, draws it into dc: black, or grey
// without focus. verticalOffset is added to every drawn base line. The
// selection range is the caller's to show; device is not needed for drawing.
void drawTextChars(qvDevice* device, TextBlock& block, std::vector<TextLine>& lines, int wrapWidth,
                   const TextAttr& typingStyle, bool draw, bool focus, int verticalOffset,
                   int scrollX, int scrollY, int selectionStart, int selectionLength, HDC dc);

// computeTextLayout, then drawTextChars without a device and with focus.
// Called with draw false it only places the characters.
void drawTextBlock(TextBlock& block, std::vector<TextLine>& lines, int wrapWidth,
                   const TextAttr& typingStyle, bool draw, int verticalOffset, int scrollX,
                   int scrollY, int selectionStart, int selectionLength, HDC dc);

// The left edge of a laid-out line and the top of each line (the sum of the
// line steps above it), as drawTextChars places them.
int textLineLeft(const TextBlock& block, const std::vector<TextLine>& lines, int line,
                 int wrapWidth);
int textLineTop(const std::vector<TextLine>& lines, int line);
// The index one past the last character of a line.
int textLineEnd(const TextBlock& block, const std::vector<TextLine>& lines, int line);

// The largest line width, and the sum of the line steps plus the largest
// line height.
int widestTextLine(const std::vector<TextLine>& lines);
int textContentHeight(const std::vector<TextLine>& lines);
