// VividTextManager: the installed fonts and the font menu. The application
// owns one for the life of the program; the font list comes with the text
// manager's own work. It keeps where the 3D text dialog was last shown and
// its last font, which projects and the Prefs file store.
#pragma once

#include <string>

class VividTextManager {
public:
    VividTextManager() = default;
    VividTextManager(const VividTextManager&) = delete;
    VividTextManager& operator=(const VividTextManager&) = delete;

    int dialogLeft = 0;
    int dialogTop = 0;
    int dialogWidth = 0;
    int dialogHeight = 0;
    std::string lastFontUsed;
};
