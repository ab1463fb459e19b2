// VividTextManager: the installed fonts and the font menu. The application
// owns one for the life of the program; the font list comes with the text
// manager's own work. It keeps where the 3D text dialog was last shown and
// its last font, which projects and the Prefs file store, and forgets the
// font positions the current scene's text caches when the list may change.
#pragma once

#include <string>

class VividSceneManager;

class VividTextManager {
public:
    // scenes: the application's scene manager (not owned), whose current
    // scene holds the text blocks; null for none.
    explicit VividTextManager(VividSceneManager* scenes = nullptr) : scenes_(scenes) {}
    VividTextManager(const VividTextManager&) = delete;
    VividTextManager& operator=(const VividTextManager&) = delete;

    // Every character style used by a character of a text block of the
    // current scene forgets its cached font-list position (-1), so that its
    // font is looked up again by name: positions change whenever the list
    // is rebuilt, and a project opened since may name fonts in other places.
    void resetCharacterFontIndexes();

    int dialogLeft = 0;
    int dialogTop = 0;
    int dialogWidth = 0;
    int dialogHeight = 0;
    std::string lastFontUsed;

private:
    VividSceneManager* scenes_;
};
