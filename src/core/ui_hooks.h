// Window services that engine code asks of the application.
//
// The engine never talks to the window system itself. Where it needs an alert box, a cursor,
// the warning beep or a document opened with its program, it calls the current UiHooks. The
// application installs its own implementation at start-up; until then (and in every engine
// test) a RecordingUiHooks answers as configured and records each call, so engine code runs
// without a display and tests can check what would have been shown.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/system_fonts.h"

// Cursor id that stands for the standard arrow cursor.
constexpr int kArrowCursor = -1;

// What the system reports about its fonts, from which the text manager
// builds the font list: the faces of the screen's family enumeration with
// their font-type bits (4: TrueType), the values (name, data) of the
// registry's Fonts key when it opened, and the "SystemRoot" variable.
struct FontSources {
    std::vector<std::pair<std::string, int>> faces;
    bool registryOpened = false;
    std::vector<std::pair<std::string, std::string>> registryValues;
    std::string systemRoot;
};

class UiHooks {
public:
    virtual ~UiHooks() = default;

    // Shows text in the program's alert box (caption "Attention !", one OK button) and returns
    // once the user has dismissed it. owner is the application's window handle, or null.
    virtual void showAlert(const char* text, void* owner) = 0;
    // Sets the mouse cursor to the program's cursor resource of that id, or to the standard
    // arrow for kArrowCursor.
    virtual void setCursor(int cursorId) = 0;
    // Sounds the system's warning beep.
    virtual void beep() = 0;
    // Opens a document path or web address with its associated program; false when the system
    // could not start it.
    virtual bool openDocument(const char* target) = 0;
    // The one-line text entry: shows prompt with text as the default and returns true with the
    // edited text in text when the user confirms a text that is not empty; false (text as it
    // was) when the user cancels. Hooks without a dialog cancel.
    virtual bool askText(const char*, std::string&) { return false; }
    // A question with up to three answer buttons (a null text leaves that
    // button out): 1, 2 or 3 for the button pressed. Hooks without a dialog
    // answer with the first button.
    virtual int askUser(const char*, const char*, const char*, const char*) { return 1; }
    // The installed fonts, in the application's order. Hooks without fonts list none.
    virtual std::vector<FontRecord> installedFonts() { return {}; }
    // Makes the system font of entry at a character height of pixelHeight and measures it;
    // false when the font cannot be made.
    virtual bool measureSystemFont(const FontRecord&, int, SystemFontMetrics&) { return false; }
    // The system's font faces, registry values and "SystemRoot". Hooks
    // without a system report none.
    virtual FontSources fontSources() { return {}; }
    // Whether the file of a Windows path opens for reading.
    virtual bool windowsFileOpens(const char*) { return false; }
    // The POSIX path of a Windows path; the default keeps the text after a
    // drive letter and turns backslashes into slashes.
    virtual std::string posixPathOf(const char* windowsPath);
};

enum class UiHookKind { Alert, Cursor, Beep, OpenDocument, AskText, AskUser };

std::ostream& operator<<(std::ostream& out, UiHookKind kind);

// One recorded call: text holds the alert text, the document target or the prompt and default
// text of a question ("prompt|default"), cursorId the cursor.
struct UiHookCall {
    UiHookKind kind = UiHookKind::Beep;
    std::string text;
    int cursorId = 0;

    bool operator==(const UiHookCall& other) const {
        return kind == other.kind && text == other.text && cursorId == other.cursorId;
    }
};

std::ostream& operator<<(std::ostream& out, const UiHookCall& call);

// The default hooks: nothing is shown; every call is recorded in order. openDocument answers
// with the configured result (true unless set otherwise); askText answers with the queued
// answers in turn and cancels once none is left. The font list is empty until a test sets it;
// fonts are measured with the installed font-file measure. Safe to call from any thread.
class RecordingUiHooks : public UiHooks {
public:
    void showAlert(const char* text, void* owner) override;
    void setCursor(int cursorId) override;
    void beep() override;
    bool openDocument(const char* target) override;
    bool askText(const char* prompt, std::string& text) override;
    // Records the message; answers with the queued answers in turn, then 1.
    int askUser(const char* message, const char* first, const char* second,
                const char* third) override;
    std::vector<FontRecord> installedFonts() override;
    bool measureSystemFont(const FontRecord& entry, int pixelHeight,
                           SystemFontMetrics& out) override;

    void setOpenDocumentResult(bool result);
    // Queues the text the next question is answered with.
    void queueTextAnswer(const std::string& answer);
    // Queues the button number the next askUser question is answered with.
    void queueButtonAnswer(int button);
    void setInstalledFonts(std::vector<FontRecord> fonts);
    FontSources fontSources() override;
    bool windowsFileOpens(const char* path) override;
    // The sources fontSources reports, and the Windows paths that open.
    void setFontSources(FontSources sources, std::vector<std::string> openable);
    std::vector<UiHookCall> calls() const;
    // Forgets the recorded calls and restores the default answers (the font list stays).
    void reset();

private:
    void record(UiHookCall call);

    mutable std::mutex mutex_;
    std::vector<UiHookCall> calls_;
    bool openDocumentResult_ = true;
    std::vector<std::string> textAnswers_;
    std::vector<int> buttonAnswers_;
    std::vector<FontRecord> fonts_;
    FontSources fontSources_;
    std::vector<std::string> openable_;
};

// The hooks engine code calls: the installed ones, else the default recording hooks.
UiHooks& uiHooks();
// Installs the application's hooks (not owned; they must outlive every call). Null puts the
// default hooks back.
void installUiHooks(UiHooks* hooks);
// The default hooks, for tests to configure and inspect.
RecordingUiHooks& defaultUiHooks();

// Shows text in the program's alert box through the current hooks.
void showAlert(const char* text, void* owner = nullptr);
