// qvFileSpec: one file or folder that the user chose or that the program built, as a full path
// and its file-name part.
//
// The path is the program's '/' path of at most kMaxPathLength characters. The choose
// operations run the file dialogs through the installed FileDialogs (file_dialogs.h): they
// return true when the user chose something, and on a cancelled or failed dialog empty the
// chosen file and return false.
#pragma once

#include "core/file_type.h"
#include "core/path_name.h"

class qvFileSpec {
public:
    qvFileSpec();
    // Copies the path (a path longer than kMaxPathLength leaves it empty) and takes the
    // file name from its part after the last '/'.
    explicit qvFileSpec(const char* path);
    qvFileSpec(const qvFileSpec& other);
    qvFileSpec& operator=(const qvFileSpec& other);
    virtual ~qvFileSpec();

    // The Illustrator open dialog with its thumbnail preview and import options. The five
    // option outputs are set to their defaults (colours and groups off, centring on) before
    // the dialog, and to the user's choices when a file is chosen with the options enabled.
    // openAsLayers and layerCycle are also the dialog's starting values. owner: the dialog's
    // owner window, null for the foreground window; title: the dialog's title, null for the
    // system's.
    virtual bool chooseIllustratorFile(bool optionsDisabled, bool layerCycleAllowed,
                                       bool& openAsLayers, bool& layerCycle,
                                       bool& useIllustratorColors, bool& dismantleGroups,
                                       bool& moveToCenter, void* owner = nullptr,
                                       const char* title = nullptr);
    // The open dialog listing the FileType kinds ids[0..count-1], with prompt shown above
    // the system's controls and title as the dialog title (null: the system's). With no
    // kinds (count <= 0) nothing is shown and the chosen file stays as it is (true).
    virtual bool chooseFileToOpen(int count, const FileType* ids, const char* prompt,
                                  const char* title = nullptr);
    virtual bool chooseFileToOpenDefault(int count, const FileType* ids, const char* prompt);
    // The dialog that asks where a missing file is: its Cancel button reads "Skip", and its
    // "Skip All" box starts as skipAll and hands its state back in skipAll whatever the
    // user answered.
    virtual bool locateFile(int count, const FileType* ids, const char* title, bool& skipAll);
    // The save dialog. The default extension is the last kind's. chosenPosition (when given)
    // is the starting row counted from 0; on return chosenId and chosenPosition (when given)
    // hold the kind and row the user chose, or the first kind and row 0 when cancelled.
    virtual bool chooseFileToSave(int count, const FileType* ids, const char* prompt,
                                  const char* defaultName, FileType* chosenId, int* chosenPosition);
    // The folder chooser; with startAtCurrent the current path is selected first. A chosen
    // item without a file-system path counts as a failure.
    virtual bool chooseFolder(const char* title, bool startAtCurrent);
    virtual bool exists() const;
    virtual const char* getPath() const { return path; }
    virtual const char* getFileName() const { return fileName; }
    // Empties both fields; returns false.
    virtual bool clear();
    // Writes ".bmp" for kind 1, ".ai" for kind 14 and ".*" for kind 34 into buffer; for any
    // other kind the buffer stays as it is.
    virtual void extensionForType(FileType id, char* buffer) const;

    void toPathName(PathName& target) const;
    // The model import dialog; the row of lastModelFormat is shown first. scale (a factor)
    // and moveToCenter are its starting values and, when a file is chosen, the user's.
    // The text is not shown: the dialog carries its own prompt.
    bool chooseModelToImport(const char* text, int lastModelFormat, float& scale,
                             bool& moveToCenter);
    // The model export dialog (template 10810, or 10820 without firstTemplate). The chosen
    // file always gets the extension of the chosen type, whatever the user typed. The
    // options are starting values and, when a file is chosen, the user's.
    bool chooseModelExportFile(const char* prompt, int lastModelFormat, int& selection,
                               int& quality, bool& bakeTransforms, float& scale,
                               bool firstTemplate);

private:
    // Takes a dialog's answer: false (and nothing chosen) when the path is too long.
    bool take(const char* newPath, const char* newFileName);

    char path[kPathCapacity];
    char fileName[kPathCapacity];
};
