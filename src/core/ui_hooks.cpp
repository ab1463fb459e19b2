/*
 * Routes engine requests for window services to the installed UiHooks, or to one process-wide
 * RecordingUiHooks when none is installed. The recording hooks append each call to a mutex-guarded
 * log, then answer from a configured result or from an answer queue read front first. Setters fill
 * those answers, reset clears the log and queues, and the stream operators print calls readably.
 */
#include "core/ui_hooks.h"

#include <atomic>

namespace {

// Null means no application hooks are installed, so uiHooks falls back to the recording ones.
std::atomic<UiHooks*> installedHooks{nullptr};

}  // namespace

std::ostream& operator<<(std::ostream& out, UiHookKind kind) {
    switch (kind) {
        case UiHookKind::Alert:
            return out << "Alert";
        case UiHookKind::Cursor:
            return out << "Cursor";
        case UiHookKind::Beep:
            return out << "Beep";
        case UiHookKind::OpenDocument:
            return out << "OpenDocument";
        case UiHookKind::AskText:
            return out << "AskText";
        case UiHookKind::AskUser:
            return out << "AskUser";
    }
    // Reached only for a value outside the named enumerators, printed by its number.
    return out << "UiHookKind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& out, const UiHookCall& call) {
    out << call.kind;
    // A cursor call prints as Cursor(id), a beep bare, every other kind with its quoted text.
    if (call.kind == UiHookKind::Cursor) return out << "(" << call.cursorId << ")";
    if (call.kind == UiHookKind::Beep) return out;
    return out << "(\"" << call.text << "\")";
}

void RecordingUiHooks::record(UiHookCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

void RecordingUiHooks::showAlert(const char* text, void* /*owner*/) {
    // A null text is logged as the empty string.
    record({UiHookKind::Alert, text ? text : "", 0});
}

void RecordingUiHooks::setCursor(int cursorId) {
    record({UiHookKind::Cursor, "", cursorId});
}

void RecordingUiHooks::beep() {
    record({UiHookKind::Beep, "", 0});
}

bool RecordingUiHooks::openDocument(const char* target) {
    record({UiHookKind::OpenDocument, target ? target : "", 0});
    // record has already released the lock, and std::mutex is not recursive, so the lock is taken
    // again only here to read the result.
    std::lock_guard<std::mutex> lock(mutex_);
    return openDocumentResult_;
}

bool RecordingUiHooks::askText(const char* prompt, std::string& text) {
    record({UiHookKind::AskText, std::string(prompt ? prompt : "") + "|" + text, 0});
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty queue, or an empty queued answer, counts as a cancel and leaves text unchanged.
    if (textAnswers_.empty()) return false;
    std::string answer = textAnswers_.front();
    textAnswers_.erase(textAnswers_.begin());
    if (answer.empty()) return false;
    text = answer;
    return true;
}

int RecordingUiHooks::askUser(const char* message, const char*, const char*, const char*) {
    record({UiHookKind::AskUser, message ? message : "", 0});
    std::lock_guard<std::mutex> lock(mutex_);
    // With nothing queued the first button is pressed.
    if (buttonAnswers_.empty()) return 1;
    int answer = buttonAnswers_.front();
    buttonAnswers_.erase(buttonAnswers_.begin());
    return answer;
}

void RecordingUiHooks::queueButtonAnswer(int button) {
    std::lock_guard<std::mutex> lock(mutex_);
    buttonAnswers_.push_back(button);
}

std::vector<FontRecord> RecordingUiHooks::installedFonts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fonts_;
}

bool RecordingUiHooks::measureSystemFont(const FontRecord& entry, int pixelHeight,
                                         SystemFontMetrics& out) {
    FontFileMeasure measure = fontFileMeasure();
    // False whenever no font-file measure is installed.
    return measure != nullptr && measure(entry, pixelHeight, out);
}

void RecordingUiHooks::setInstalledFonts(std::vector<FontRecord> fonts) {
    std::lock_guard<std::mutex> lock(mutex_);
    fonts_ = std::move(fonts);
}

std::string UiHooks::posixPathOf(const char* windowsPath) {
    std::string path = windowsPath != nullptr ? windowsPath : "";
    // The first two characters are dropped only for a drive letter, e.g. "C:\Fonts\a.ttf" gives
    // "/Fonts/a.ttf".
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

FontSources RecordingUiHooks::fontSources() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fontSources_;
}

bool RecordingUiHooks::windowsFileOpens(const char* path) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& p : openable_)
        if (path != nullptr && p == path) return true;
    return false;
}

void RecordingUiHooks::setFontSources(FontSources sources, std::vector<std::string> openable) {
    std::lock_guard<std::mutex> lock(mutex_);
    fontSources_ = std::move(sources);
    openable_ = std::move(openable);
}

void RecordingUiHooks::queueTextAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    textAnswers_.push_back(answer);
}

void RecordingUiHooks::setOpenDocumentResult(bool result) {
    std::lock_guard<std::mutex> lock(mutex_);
    openDocumentResult_ = result;
}

std::vector<UiHookCall> RecordingUiHooks::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// The font list, font sources and openable paths are kept.
void RecordingUiHooks::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    openDocumentResult_ = true;
    textAnswers_.clear();
    buttonAnswers_.clear();
}

RecordingUiHooks& defaultUiHooks() {
    // Built on first use, which C++ makes thread-safe.
    static RecordingUiHooks hooks;
    return hooks;
}

UiHooks& uiHooks() {
    // Acquire pairs with the release store in installUiHooks, so the installed hooks are seen
    // fully built.
    UiHooks* hooks = installedHooks.load(std::memory_order_acquire);
    return hooks ? *hooks : defaultUiHooks();
}

void installUiHooks(UiHooks* hooks) {
    installedHooks.store(hooks, std::memory_order_release);
}

void showAlert(const char* text, void* owner) {
    uiHooks().showAlert(text, owner);
}
