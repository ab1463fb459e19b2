// What the two noise shaders share: settings that are stored, copied,
// compared and read keyword by keyword, a generator with its tables and a
// response curve, both rebuilt by the shader's rebuild() whenever a setting
// changes.
#pragma once

#include <cstdint>

#include "geometry/cubic_segment2.h"
#include "materials/shaders/noise_settings.h"
#include "materials/shaders/shader.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_params.h"

template <class Derived, class Settings, class Generator>
class NoiseShader : public Shader {
public:
    // The base, the settings (then rebuilt).
    void copyFrom(const Shader& other) override {
        Shader::copyFrom(other);
        if (auto* o = dynamic_cast<const Derived*>(&other)) setSettings(o->settings_);
    }

    // The base and the settings (colours within 0.001, the name aside).
    bool equals(const Shader& other) const override {
        auto* o = dynamic_cast<const Derived*>(&other);
        return o != nullptr && equalsBase(other) && settings_.equals(o->settings_);
    }

    // The same settings, generator tables and response curve.
    Shader* clone() const override {
        auto* copy = new Derived();
        copy->restoreFrom(static_cast<const Derived&>(*this));
        return copy;
    }

    void naturalSize(int* width, int* height) const override {
        *width = shaderTextureWidth();
        *height = shaderTextureHeight();
    }

    const Settings& settings() const { return settings_; }
    // Stores the settings and rebuilds the generator and curve.
    void setSettings(const Settings& settings) {
        settings_ = settings;
        derived().rebuild();
    }
    const Generator& generator() const { return generator_; }
    const CubicSegment2& responseCurve() const { return curve_; }

    // Keyword readers of the settings both shaders store alike (the
    // handlers of "Color1", "Color2" and "Seed").
    int readColor1(CommandIO& io) { return readColor(io, &Settings::setColor1); }
    int readColor2(CommandIO& io) { return readColor(io, &Settings::setColor2); }

    // Seeds are 32-bit; larger stored values keep their low 32 bits.
    int readSeed(CommandIO& io) {
        unsigned long seed;
        if (io.readUnsignedLong(&seed) != 0) return kStreamError;
        settings_.seed = static_cast<std::uint32_t>(seed);
        derived().rebuild();
        return kStreamOk;
    }

protected:
    using Base = NoiseShader;

    Derived& derived() { return static_cast<Derived&>(*this); }

    // Runs the shader's editor on the rows of its settings; OK applies the
    // rows, Cancel gives the shader back as it was.
    bool runNoiseEditor(const char* title, int width, int height, int* x, int* y, void* ownerWindow,
                        bool justPicked) {
        Derived backup;
        backup.restoreFrom(derived());
        ShaderParamList rows = derived().editorRows();
        bool confirmed =
            runShaderEditorDialog(*this, rows, title, width, height, x, y, ownerWindow, justPicked);
        if (confirmed)
            derived().applyEditorValues(rows);
        else
            restoreFrom(backup);
        return confirmed;
    }

    // The presets menu works as a command: it is cleared as soon as read.
    // Gives the chosen preset's index (0-based), or -1 where none is.
    static int takePresetChoice(ShaderParamList& rows, int menuRow, size_t presetCount) {
        int chosen = rows[menuRow].selectedId;
        rows[menuRow].selectedId = -1;
        return chosen >= 1 && chosen <= static_cast<int>(presetCount) ? chosen - 1 : -1;
    }

    // Gives the shader back as it was (an editor's Cancel), tables included,
    // without rebuilding them.
    void restoreFrom(const Derived& backup) {
        Shader::copyFrom(backup);
        generator_ = backup.generator_;
        curve_ = backup.curve_;
        settings_ = backup.settings_;
    }

    template <double Settings::*Field>
    static int readValue(CommandIO& io, CommandEnabler& target) {
        auto& shader = static_cast<Derived&>(target);
        double value;
        if (io.readDouble(&value) != 0) return kStreamError;
        shader.settings_.*Field = value;
        shader.rebuild();
        return kStreamOk;
    }

    Generator generator_;
    CubicSegment2 curve_;
    Settings settings_;

private:
    int readColor(CommandIO& io, void (Settings::*set)(const ColorRGBA&)) {
        ColorRGBA c;
        if (readColorValues(io, c) != kStreamOk) return kStreamError;
        (settings_.*set)(c);
        derived().rebuild();
        return kStreamOk;
    }
};
