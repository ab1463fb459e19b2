// Process-wide switches of the movie and media code, set once by the
// application at start-up.
#pragma once

// Whether QuickTime answered the start-up probe. QuickTime is not installed
// here, so it stays false and movie output through it is not offered.
extern bool quickTimeAvailable;
// Lets media textures open movie files.
extern bool movieMediaEnabled;
