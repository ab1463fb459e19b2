// The installed fonts and the pixel metrics of a system font.
//
// The application lists the fonts the system has installed and makes system fonts from them;
// engine code reaches both through the window hooks (core/ui_hooks.h). The default hooks hold a
// font list that tests and headless work fill, and measure a font by parsing its file with the
// engine's own font readers, which the text code installs here as the font-file measure.
#pragma once

#include <ostream>
#include <string>

// One installed font face: the program's one font list holds these records
// (the text manager collects them, the window hooks hand them to the text
// model), and the font menu holds copies of them.
struct FontRecord {
    std::string faceName;  // the family name the system makes the font by
    std::string fullName;  // the installed name, as "DejaVu Sans Bold": text styles name it
    std::string filePath;  // the font file's path
    int weight = 400;      // 100 (thin) ... 900 (black); 400 regular, 700 bold
    bool italic = false;
    // The outlines: 0 Type 1 (or, in the menu list, a placeholder or
    // separator), 1 TrueType, 2 OpenType with PostScript (CFF) outlines.
    int kind = 0;
    int id = 0;           // 1-based order in which the record was added
    std::string label;    // the menu and sort text
    int familyCount = 0;  // for a family's first record, the records that follow in it
    int menuId = 0;       // the id of the record's font-menu item
};

// The metrics of a system font made at a character height of pixelHeight (the em square),
// in whole pixels.
struct SystemFontMetrics {
    int ascent = 0;
    int descent = 0;
    int maxCharWidth = 0;
    int emWidth = 0;  // the advance of 'M'
};

std::ostream& operator<<(std::ostream& out, const FontRecord& entry);
std::ostream& operator<<(std::ostream& out, const SystemFontMetrics& metrics);

// Measures the font of a file at a pixel height; false when the file cannot be read as a font.
using FontFileMeasure = bool (*)(const FontRecord& entry, int pixelHeight, SystemFontMetrics& out);
// Installs the measure the default hooks use (the text code installs its own at start-up);
// null removes it, and the default hooks then measure nothing.
void setFontFileMeasure(FontFileMeasure measure);
FontFileMeasure fontFileMeasure();
