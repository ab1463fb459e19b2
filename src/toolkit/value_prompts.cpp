#include "toolkit/value_prompts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

#include "toolkit/input_dialog.h"

bool promptForText(qvWindow* owner, const char* title, const char* prompt, int,
                   const char* defaultText, char* answer) {
    // The proposal is copied first: answer may be the same buffer.
    char proposal[kInputTextCapacity] = {};
    if (defaultText != nullptr) std::strncpy(proposal, defaultText, sizeof proposal - 1);
    qvInputDialog dialog(kValuePromptDialogId, owner, prompt, kValuePromptTextItem,
                         kValuePromptEntryItem, proposal, title);
    char typed[kInputTextCapacity] = {};
    if (dialog.runForText(typed) != 0 || typed[0] == '\0') return false;
    std::memcpy(answer, typed, sizeof typed);
    return true;
}

namespace {

// The longest beginning of text (after blanks) that reads as a decimal
// number, whatever the user's locale; 0 when none does.
double readNumber(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    // from_chars takes a minus sign but no plus sign.
    if (*text == '+' && text[1] != '-') ++text;
    double value = 0.0;
    const auto read = std::from_chars(text, text + std::strlen(text), value);
    return read.ec == std::errc() ? value : 0.0;
}

// An optional sign and digits after blanks; 0 without digits. Answers past
// the int range stop at its ends.
int readInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// A number as "%g" writes it in the C locale.
void writeNumber(double value, char* text, size_t size) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;  // the default float format is "%g"
    std::strncpy(text, out.str().c_str(), size - 1);
    text[size - 1] = '\0';
}

}  // namespace

bool promptForNumber(qvWindow* owner, const char* title, const char* prompt, int unused,
                     double value, double* result) {
    char text[kInputTextCapacity];
    writeNumber(value, text, sizeof text);
    if (!promptForText(owner, title, prompt, unused, text, text)) {
        *result = value;
        return false;
    }
    *result = readNumber(text);
    return true;
}

bool promptForInteger(qvWindow* owner, const char* title, const char* prompt, int unused, int value,
                      int* result) {
    char text[kInputTextCapacity];
    std::snprintf(text, sizeof text, "%d", value);
    if (!promptForText(owner, title, prompt, unused, text, text)) {
        *result = value;
        return false;
    }
    *result = readInteger(text);
    return true;
}
