// VividTextFileViewer: a resizable window that shows a text file read-only
// in lines of at most 70 characters, with "Save..." (writes the shown lines
// to a text file of the user's choice) and "Close" (ends the opener's modal
// loop). The object statistics dump opens it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/tabbed_window.h"

class qvButton;
class qvPicture;
class qvTextList;

// The widest line the viewer shows.
constexpr int kViewerLineWidth = 70;

// The lines of a file's bytes: a carriage return or a line feed ends a line,
// and a line break that ends no text (the line feed of a carriage return and
// line feed pair, an empty line) reads as a line of one blank. Lines have no
// length limit.
std::vector<std::string> splitViewerLines(const char* data, size_t size);
// Appends the shown lines of one line: while it is longer than 70
// characters it is broken at a blank found from index 70 down, in steps of
// five positions each looking at itself and the four before it; the rest
// starts with that blank. A line with no blank among its first 71
// characters is cut at 70.
void wrapViewerLine(const std::string& line, std::vector<std::string>& out);
// The shown lines of a file; false (no lines) when it does not open.
bool readViewerFile(const char* path, std::vector<std::string>& out);

class VividTextFileViewer : public qvTabbedWindow {
public:
    static constexpr int kCloseCommand = 2;
    static constexpr int kSaveCommand = 3;
    static constexpr int kListCommand = 4;
    static constexpr int kFooterPictureId = 22020;

    // bounds in screen pixels; path: the file shown (a program path).
    VividTextFileViewer(const qvRect& bounds, qvWindow* parent, const char* title,
                        const char* path);
    ~VividTextFileViewer() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;

    // Writes the shown lines, each ended by one line feed; false (with an
    // alert naming the file) when the file cannot be created or written.
    bool saveLines(const char* path);

    const std::vector<std::string>& shownLines() const { return lines_; }
    qvTextList* textList() const { return textList_; }
    qvButton* closeButton() const { return closeButton_; }
    qvButton* saveButton() const { return saveButton_; }

private:
    void placeControls(int width, int height);
    void save();

    std::vector<std::string> lines_;
    qvTextList* textList_ = nullptr;
    qvButton* closeButton_ = nullptr;
    qvButton* saveButton_ = nullptr;
    qvPicture* footerPicture_ = nullptr;
};
