// The application's scene hooks: the scene code's "current scene" is the
// scene manager's, playback stops through the application, and the current
// scene's selection and tracks go through the object and track managers.
#pragma once

class QuorvaneApp;

// Installs the application's hooks; null puts the defaults back.
void installAppSceneHooks(QuorvaneApp* app);
