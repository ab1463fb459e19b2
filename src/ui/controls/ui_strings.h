// The application's indexed interface texts: fillUiStringTable stores them
// into the application's table at start-up, uiString reads them back.
#pragma once

class qvStringTable;

void fillUiStringTable(qvStringTable& table);
// The text of index from the table last filled, or an empty text.
const char* uiString(int index);
