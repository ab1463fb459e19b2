/*
 * Writes and reads the gradient manager's command stream and keeps the cancel state of a render.
 * writeCommands puts a version line before the unit's block. When reading, the keyword table sends
 * "Version" to readVersion, which accepts only the exact version string, and "begin" to readBegin,
 * which passes a "GradientUnit" block to the unit.
 */
#include "document/gradient_manager.h"

#include <cstring>

#include "core/ui_hooks.h"
#include "materials/shaders/gradient_unit.h"

const char kGradientManagerVersion[] = "Spectrafusion Version 1.0";

VividGradientManager::VividGradientManager(LayerMaskProgress progress) : progress(progress) {}

bool VividGradientManager::shouldCancel(int done, int total) {
    if (cancelCallback == nullptr) return false;
    if (cancelled) return true;
    // value starts as total, so a callback that stops without writing value leaves total as the
    // cancel value.
    std::int32_t value = total;
    if (cancelCallback(cancelData, done, total, &value)) {
        cancelled = true;
        cancelValue = value;
    }
    return cancelled;
}

int VividGradientManager::writeCommands(CommandIO& io) {
    io.writeFormatted("Version \"%s\"\n", kGradientManagerVersion);
    return unit != nullptr ? unit->writeBlock(io) : 0;
}

const KeywordTable& VividGradientManager::keywords() {
    static const KeywordTable table({
        {"Version", keywordHandler<VividGradientManager, &VividGradientManager::readVersion>},
        {"begin", keywordHandler<VividGradientManager, &VividGradientManager::readBegin>},
    });
    return table;
}

int VividGradientManager::readVersion(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (io.readToken(text, sizeof text) == 0 && std::strcmp(text, kGradientManagerVersion) == 0)
        return kStreamOk;
    uiHooks().showAlert(
        "\rFile version error. This file may have been created with a newer version of the "
        "software.",
        nullptr);
    return -2;
}

int VividGradientManager::readBegin(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // A block of any other name, or no unit to receive it, is an error.
    if (std::strcmp(name, "GradientUnit") != 0 || unit == nullptr) return kStreamError;
    // The unit is pushed so the block's commands go to it.
    io.pushObject(unit);
    return kStreamOk;
}
