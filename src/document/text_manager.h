// VividTextManager: the installed fonts and the font menu. The application
// owns one for the life of the program; the font list comes with the text
// manager's own work.
#pragma once

class VividTextManager {
public:
    VividTextManager() = default;
    VividTextManager(const VividTextManager&) = delete;
    VividTextManager& operator=(const VividTextManager&) = delete;
};
