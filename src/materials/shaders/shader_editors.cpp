/*
 * Provides the editors that shaders ask for through a single access point. shaderEditors returns
 * the installed implementation if one has been stored in an atomic pointer, otherwise a lazily
 * built RecordingShaderEditors. That default records every call and answers from first-in,
 * first-out queues filled by the queue methods, guarding every list with one mutex.
 * runShaderEditorDialog packs the dialog parameters into a request and sends it to whichever
 * editors are current.
 */
#include "materials/shaders/shader_editors.h"

#include <atomic>

namespace {

// Null means no editors are installed and the recording default answers.
std::atomic<ShaderEditors*> gEditors{nullptr};

}  // namespace

bool RecordingShaderEditors::chooseColor(void*, std::uint8_t rgb[3]) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The call is recorded with the incoming channels before any answer is chosen.
    calls_.push_back("color " + std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                     std::to_string(rgb[2]));
    // Colours are queued as triples; with fewer than three bytes left the chooser cancels and rgb
    // is left untouched.
    if (colors_.size() < 3) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = colors_[static_cast<size_t>(i)];
    colors_.erase(colors_.begin(), colors_.begin() + 3);
    return true;
}

bool RecordingShaderEditors::editGradient(void*, GradientUnit& unit, bool) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back("gradient");
    if (gradientEdits_.empty()) return false;
    // Each queued edit is applied once to the caller's unit and then removed.
    gradientEdits_.front()(unit);
    gradientEdits_.erase(gradientEdits_.begin());
    return true;
}

std::string RecordingShaderEditors::chooseImage(const char* prompt, const char* startPath) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::string("image ") + prompt + "|" + startPath);
    if (images_.empty()) return "";
    std::string answer = images_.front();
    images_.erase(images_.begin());
    return answer;
}

bool RecordingShaderEditors::runShaderDialog(const ShaderDialogRequest& request) {
    // The script is moved out of the queue under the lock; with no queued script the dialog
    // reports a cancel.
    DialogScript script;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::string("dialog ") + request.title);
        if (!dialogs_.empty()) {
            script = std::move(dialogs_.front());
            dialogs_.erase(dialogs_.begin());
        }
    }
    // The script runs without the lock: it calls back into the shader.
    bool confirmed = script ? script(request) : false;
    return confirmed;
}

void RecordingShaderEditors::queueDialog(DialogScript script) {
    std::lock_guard<std::mutex> lock(mutex_);
    dialogs_.push_back(std::move(script));
}

void RecordingShaderEditors::queueColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::lock_guard<std::mutex> lock(mutex_);
    colors_.insert(colors_.end(), {r, g, b});
}

void RecordingShaderEditors::queueGradientEdit(void (*edit)(GradientUnit&)) {
    std::lock_guard<std::mutex> lock(mutex_);
    gradientEdits_.push_back(edit);
}

void RecordingShaderEditors::queueImage(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    images_.push_back(path);
}

std::vector<std::string> RecordingShaderEditors::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void RecordingShaderEditors::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    colors_.clear();
    gradientEdits_.clear();
    images_.clear();
    dialogs_.clear();
}

bool runShaderEditorDialog(Shader& shader, ShaderParamList& rows, const char* title, int width,
                           int height, int* positionX, int* positionY, void* owner,
                           bool justPicked) {
    ShaderDialogRequest request;
    request.title = title;
    request.width = width;
    request.height = height;
    // The position pointers are passed through so that the dialog can store its final position in
    // the caller's variables.
    request.positionX = positionX;
    request.positionY = positionY;
    request.shader = &shader;
    request.rows = &rows;
    request.context = owner;
    request.flag = justPicked;
    return shaderEditors().runShaderDialog(request);
}

RecordingShaderEditors& defaultShaderEditors() {
    // Built on first use; the language makes this initialisation run once even with concurrent
    // callers.
    static RecordingShaderEditors editors;
    return editors;
}

ShaderEditors& shaderEditors() {
    // The acquire load pairs with the release store in installShaderEditors, so editors set up
    // before installation are seen fully built.
    ShaderEditors* installed = gEditors.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaultShaderEditors();
}

void installShaderEditors(ShaderEditors* editors) {
    // Only the pointer is stored, so the installed editors must outlive every call made while they
    // stay installed.
    gEditors.store(editors, std::memory_order_release);
}
