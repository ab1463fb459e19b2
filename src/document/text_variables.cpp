#include "document/text_variables.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "text/text_char.h"

bool splitTabFields(const char* text, int length, TextVariableRow& row) {
    row.clear();
    int i = 0;
    while (i < length && isBlankCode(static_cast<unsigned char>(text[i]))) ++i;
    if (i < length && text[i] == '#') return false;
    std::string field;
    bool started = false;
    for (; i <= length; ++i) {
        if (i == length || text[i] == '\t') {
            row.emplace_back(field.c_str());
            field.clear();
            started = false;
        } else if (started || !isBlankCode(static_cast<unsigned char>(text[i]))) {
            field += text[i];
            started = true;
        }
    }
    return true;
}

std::vector<TextVariableRow> readTextVariableFile(const char* path) {
    std::vector<TextVariableRow> rows;
    std::ifstream in(path, std::ios::binary);
    if (!in) return rows;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < text.size()) {
        // A line ends at a carriage return or a line feed; a line is cut at
        // the limit and the rest of it is dropped, never read as a row of
        // its own. Empty lines give no row.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        size_t length = std::min(end - start, static_cast<size_t>(kTextVariableLineLimit));
        TextVariableRow row;
        if (length > 0 && splitTabFields(text.data() + start, static_cast<int>(length), row)) {
            rows.push_back(row);
        }
        start = end + 1;
    }
    return rows;
}
