// The program's one-value prompts: a small modal dialog (template 1084)
// that asks for a name. Panels and views use it for the names of presets,
// views, view sets, bevels, favourites, workspaces and swatches.
#pragma once

class qvWindow;

// The dialog template of the prompts, its prompt text item and its entry.
constexpr int kValuePromptDialogId = 1084;
constexpr int kValuePromptTextItem = 1004;
constexpr int kValuePromptEntryItem = 1003;

// Asks for a text under caption title with the prompt above the entry,
// which proposes defaultText (wholly selected). True only for OK with a
// non-empty answer, which then goes to answer (at most 255 characters and a
// terminator: answer holds 256; it may be defaultText itself). Cancel, an
// empty answer or a dialog that cannot be shown leave answer unchanged.
// The dialog is centred on owner when there is one. unused has no effect
// (callers pass -1).
bool promptForText(qvWindow* owner, const char* title, const char* prompt, int unused,
                   const char* defaultText, char* answer);

// Asks for a number, proposing value as "%g" writes it (six significant
// digits). True for OK with a non-empty answer: result is then the answer
// read as a decimal number (leading blanks skipped, the longest beginning
// that reads as one; 0 when none does). Otherwise result is value. unused
// has no effect (callers pass 40).
bool promptForNumber(qvWindow* owner, const char* title, const char* prompt, int unused,
                     double value, double* result);
// The same for a whole number, proposed as "%d" and read as an optional
// sign and digits.
bool promptForInteger(qvWindow* owner, const char* title, const char* prompt, int unused, int value,
                      int* result);
