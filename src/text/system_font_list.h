// The application's font list as the text model uses it, and the default measure of a system
// font from its file.
//
// The list comes from the window hooks (core/ui_hooks.h). A character style looks its font up
// by name here, falling back to the first listed font, and measures it at its size through the
// hooks; without an application the hooks measure with measureFontFile below.
#pragma once

#include "core/system_fonts.h"

// The index of the listed font whose face name, full name or file name (without folder and
// extension) is name, compared without regard to case; 0 (the first font) when none is; -1
// when the list is empty. entry (when given) receives the font found.
int findSystemFont(const char* name, FontRecord* entry = nullptr);

// Measures the font file of entry with the engine's font readers at a character height of
// pixelHeight pixels (one em): ascent and descent from the font's bounding box, the widest
// advance of its first 256 codes and the advance of 'M', each rounded up to whole pixels.
// Measures are kept per file and height. False when the file cannot be read as a font or the
// height is not positive.
bool measureFontFile(const FontRecord& entry, int pixelHeight, SystemFontMetrics& out);

// Makes measureFontFile the measure of the default window hooks.
void installFontFileMeasure();
