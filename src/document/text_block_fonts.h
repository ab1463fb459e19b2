// The fonts a text block embeds: rebuilt from its styles after an edit, so
// that each installed face the text uses is loaded once with just the
// characters it draws.
#pragma once

class TextBlock;

// Rebuilds the block's font list from its styles. On entry each style's
// Index is a position in the installed-font list (VividTextManager's); on
// return it is the position of its font in the block's own list. Styles of
// one installed face share one font: a TrueType or OpenType face is loaded
// for the codes of every character drawn in it, in ascending order without
// repeats; a Type 1 face loads whole. A style whose installed font is
// unknown keeps no font (Index -1).
void reloadTextBlockFonts(TextBlock& block);
