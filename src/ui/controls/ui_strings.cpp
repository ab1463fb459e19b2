#include "ui/controls/ui_strings.h"

#include "toolkit/string_table.h"

namespace {

const qvStringTable* filledTable = nullptr;

}  // namespace

// The texts join the table with the panels and editors that show them.
void fillUiStringTable(qvStringTable& table) {
    filledTable = &table;
}

const char* uiString(int index) {
    return filledTable != nullptr ? filledTable->get(index) : "";
}
