// The editors that shaders open: the colour chooser, the gradient editor and
// the picture chooser.
//
// They are windows of the application, so the materials only declare what
// they ask of them here; the application installs its editors at start-up.
// Until then (and in every engine test) RecordingShaderEditors answers as
// configured and records each call.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "materials/shaders/shader_params.h"

class GradientUnit;

class ShaderEditors {
public:
    virtual ~ShaderEditors() = default;

    // The platform colour chooser, owned by the top-level window of owner,
    // starting from rgb (8-bit channels). True with the chosen channels in
    // rgb when the user accepted.
    virtual bool chooseColor(void* owner, std::uint8_t rgb[3]) = 0;
    // The gradient editor on a copy of unit; true with the edited settings in
    // unit when the user accepted. justPicked as the shader's openEditor got
    // it.
    virtual bool editGradient(void* owner, GradientUnit& unit, bool justPicked) = 0;
    // Asks for an image file with a prompt, starting from a path; an empty
    // answer when the user cancelled.
    virtual std::string chooseImage(const char* prompt, const char* startPath) = 0;
    // A procedural shader's parameter dialog, run modally: while it runs it
    // writes the user's changes into the rows and calls the shader's
    // applyEditorValues after each; it stores its position when it closes.
    // True when the user confirmed.
    virtual bool runShaderDialog(const ShaderDialogRequest& request) = 0;
};

// The default editors: each call is recorded; the answers are the ones
// queued (a colour, an accepted gradient, a chosen path), else a cancel.
// Safe to call from any thread.
class RecordingShaderEditors : public ShaderEditors {
public:
    bool chooseColor(void* owner, std::uint8_t rgb[3]) override;
    bool editGradient(void* owner, GradientUnit& unit, bool justPicked) override;
    std::string chooseImage(const char* prompt, const char* startPath) override;
    bool runShaderDialog(const ShaderDialogRequest& request) override;

    // The next colour chooser accepts with these channels.
    void queueColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // The next gradient editor accepts after changing the unit by edit.
    void queueGradientEdit(void (*edit)(GradientUnit&));
    // The next picture chooser answers with path ("" cancels).
    void queueImage(const std::string& path);
    // The next shader dialog runs the script (which plays the user on the
    // request's rows and shader) and answers with its result.
    using DialogScript = std::function<bool(const ShaderDialogRequest&)>;
    void queueDialog(DialogScript script);
    // "color r g b", "gradient", "image <prompt>|<start>", "dialog <title>".
    std::vector<std::string> calls() const;
    void reset();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::uint8_t> colors_;
    std::vector<void (*)(GradientUnit&)> gradientEdits_;
    std::vector<std::string> images_;
    std::vector<DialogScript> dialogs_;
};

// Runs the parameter dialog of a procedural shader on its rows with the
// installed editors; true when the user confirmed.
bool runShaderEditorDialog(Shader& shader, ShaderParamList& rows, const char* title, int width,
                           int height, int* positionX, int* positionY, void* owner,
                           bool justPicked);

// The installed editors, else the default recording ones.
ShaderEditors& shaderEditors();
// Installs the application's editors (not owned); null restores the default.
void installShaderEditors(ShaderEditors* editors);
RecordingShaderEditors& defaultShaderEditors();
