// What the document managers ask of the windows: the file choosers, the
// preferences dialog and the news that the scene was replaced.
//
// The managers are engine code; the application fills this interface at
// start-up with its dialogs and windows. The default answers as a program
// without windows would: every chooser is cancelled, nothing is shown.
#pragma once

#include "core/path_name.h"

class DocumentUi {
public:
    virtual ~DocumentUi() = default;
    // Asks for a project to open; false when the user cancelled.
    virtual bool chooseProjectToOpen(PathName&) { return false; }
    // Asks where to save the project (path holds the current one, if any);
    // false when the user cancelled.
    virtual bool chooseProjectToSave(PathName&) { return false; }
    virtual void showPreferencesDialog() {}
    // The current scene was replaced by one named name.
    virtual void sceneReplaced(const char* /*name*/) {}
};

// The installed interface, else the default one.
DocumentUi& documentUi();
// Installs the application's interface (not owned); null restores the
// default.
void installDocumentUi(DocumentUi* ui);
