#include "toolkit/value_prompts.h"

#include <cstring>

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
