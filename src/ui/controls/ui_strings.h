// The application's interface texts by number: the labels, menu entries and
// prompts of the panels, swatch bins, animation controls and scene views.
//
// The application makes one qvStringTable at start-up, fills it with
// fillUiStringTable and names it with setUiStringTable; uiString reads it
// from then on. Keys 0 to 518 are used, but for 236, 274 and 422.
#pragma once

class qvStringTable;

// Puts every interface text into table, in one pass. Keys 4, 53 and 54
// take the standalone program's text when standalone is set, the embedded
// one's otherwise.
void fillUiStringTable(qvStringTable& table, bool standalone);

// The table uiString reads; null (before start-up and after shut-down)
// makes every text null.
void setUiStringTable(const qvStringTable* table);

// The text of index, owned by the table: null when there is no table or
// the index was never set. Callers treat null as no text.
const char* uiString(int index);
