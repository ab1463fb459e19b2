// qvInputDialog: a small modal dialog over a dialog template that asks for
// one line of text. The application's text prompts are built on it.
#pragma once

#include <windows.h>

class qvWindow;

// Texts of the dialog hold at most this many characters and a terminator.
constexpr int kInputTextCapacity = 256;

class qvInputDialog {
public:
    // Texts that are null are left empty; longer texts are cut to 255
    // characters.
    qvInputDialog(int templateId, qvWindow* owner, const char* prompt, int promptItemId,
                  int editItemId, const char* defaultText, const char* caption);
    qvInputDialog(const qvInputDialog&) = delete;
    qvInputDialog& operator=(const qvInputDialog&) = delete;
    virtual ~qvInputDialog() = default;

    // Runs the dialog modally: 0 for OK, which copies the answer into out (at
    // most 255 characters and the terminator, so out holds 256), -1 for
    // Cancel or when there is no template. out is untouched unless OK.
    virtual int runForText(char* out);

    const char* getAnswer() const { return answer; }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void initDialog(HWND dialog);

    char answer[kInputTextCapacity] = {};
    int promptItemId = 0;
    char prompt[kInputTextCapacity] = {};
    char caption[kInputTextCapacity] = {};
    int editItemId = 0;
    char defaultText[kInputTextCapacity] = {};
    int templateId = 0;
    qvWindow* owner = nullptr;
};
