/*
 * Shows a text file in a read-only list and can save it again. readViewerFile loads the whole
 * file, splitViewerLines breaks it into lines, and wrapViewerLine cuts those lines to the viewer
 * width. The resulting lines_ are both what the list shows and what saveLines writes. The
 * constructor builds the Close and Save buttons and the list, and onSize places them in the real
 * client area. handleEvent turns the Close button into the end of the modal loop and the Save
 * button into a file dialog followed by a write.
 */
#include "ui/output/text_file_viewer.h"

#include <cstring>
#include <memory>

#include "core/afile.h"
#include "core/file_ref.h"
#include "core/ui_hooks.h"
#include "toolkit/button.h"
#include "toolkit/color.h"
#include "toolkit/device.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"
#include "toolkit/text_list.h"

namespace {

// The single file type the Save dialog offers.
constexpr int kTextFileType = 31;

}  // namespace

std::vector<std::string> splitViewerLines(const char* data, size_t size) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\r' && data[i] != '\n') continue;
        // For "ab\r\ncd" the carriage return ends "ab" and the line feed that follows at once
        // gives " ", then "cd" is added after the loop: three lines.
        lines.push_back(i == start ? std::string(" ") : std::string(data + start, i - start));
        start = i + 1;
    }
    // Text after the last break becomes a line; a file ending in a break adds no empty line after
    // it.
    if (start < size) lines.emplace_back(data + start, size - start);
    return lines;
}

void wrapViewerLine(const std::string& line, std::vector<std::string>& out) {
    size_t from = 0;
    // Since more than 70 characters remain, piece[70] exists, so every index the search reads is
    // in range.
    while (line.size() - from > static_cast<size_t>(kViewerLineWidth)) {
        const char* piece = line.data() + from;
        int cut = 0;
        // With a 100-character line whose only blank is at 65: index 70 checks 70..66 and finds
        // nothing; index 65 finds the blank, so 65 characters are emitted and the remaining 35,
        // starting with the blank, fit. Position 0 is never checked.
        for (int index = kViewerLineWidth; index > 0 && cut == 0; index -= 5) {
            for (int k = 0; k <= 4 && index - k > 0; ++k) {
                if (piece[index - k] == ' ') {
                    cut = index - k;
                    break;
                }
            }
        }
        // No blank to break at: the line is cut at the width.
        if (cut == 0) cut = kViewerLineWidth;
        out.emplace_back(piece, cut);
        from += cut;
    }
    // The remainder, 70 characters or fewer, is always appended, so an empty line still yields one
    // line.
    out.emplace_back(line, from);
}

bool readViewerFile(const char* path, std::vector<std::string>& out) {
    out.clear();
    AFile file(path);
    if (file.openRead() != 0) return false;
    std::string bytes;
    std::unique_ptr<char[]> chunk(new char[1 << 16]);
    // Reads 64 KiB at a time until read returns zero or less, so the file's size need not be
    // known.
    for (int n; (n = file.read(chunk.get(), 1 << 16)) > 0;) bytes.append(chunk.get(), n);
    file.close();
    for (const std::string& line : splitViewerLines(bytes.data(), bytes.size()))
        wrapViewerLine(line, out);
    return true;
}

VividTextFileViewer::VividTextFileViewer(const qvRect& bounds, qvWindow* parent, const char* title,
                                         const char* path)
    : qvTabbedWindow(bounds, parent, title, false, true, false, false) {
    // A file that does not open leaves lines_ empty and the viewer shows an empty list.
    readViewerFile(path, lines_);
    create();
    setBackgroundColor(qvColor(1), false);
    const int width = bounds.getWidth(), height = bounds.getHeight();
    closeButton_ = new qvButton(qvRect(width - 86, height - 46, width - 26, height - 26), this,
                                "Close", kCloseCommand, false, nullptr);
    saveButton_ = new qvButton(qvRect(width - 166, height - 46, width - 106, height - 26), this,
                               "Save...", kSaveCommand, false, nullptr);
    // The list is built from lines_ after reading, so it shows the wrapped lines.
    textList_ = new qvTextList(qvRect(10, 10, width - 10, height - 56), this, kListCommand, lines_);
    footerPicture_ = new qvPicture(kFooterPictureId);
    makeResizable();
    // The frame may leave a client area other than the bounds' size.
    qvEvent sized;
    onSize(sized);
}

VividTextFileViewer::~VividTextFileViewer() {
    delete footerPicture_;
    delete textList_;
    delete saveButton_;
    delete closeButton_;
}

void VividTextFileViewer::getClassName(char* buffer) {
    std::strcpy(buffer, "VividTextFileViewer");
}

void VividTextFileViewer::placeControls(int width, int height) {
    closeButton_->setBounds(qvRect(width - 86, height - 46, width - 26, height - 26));
    saveButton_->setBounds(qvRect(width - 166, height - 46, width - 106, height - 26));
    textList_->setBounds(qvRect(10, 10, width - 10, height - 56));
}

bool VividTextFileViewer::onSize(qvEvent&) {
    // onSize can arrive during create(), before the controls exist; it is ignored until then.
    if (closeButton_ == nullptr) return true;
    qvRect client;
    getClientRect(client);
    placeControls(client.getWidth(), client.getHeight());
    setNeedsRedraw();
    return true;
}

bool VividTextFileViewer::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    qvRect client;
    getClientRect(client);
    int step = footerPicture_->getWidth();
    int height = footerPicture_->getHeight();
    // Tiles the footer picture along the bottom edge; a picture of width zero draws nothing
    // instead of looping forever.
    for (int x = 0; step > 0 && x < client.getWidth(); x += step)
        footerPicture_->draw(device, x, client.getHeight() - height, 0, 0, 1.0);
    return false;
}

// A press outside the controls counts as a move, which does nothing; a
// release only redraws.
bool VividTextFileViewer::onMouseDown(qvEvent& event) {
    return onMouseMove(event);
}

bool VividTextFileViewer::onMouseUp(qvEvent&) {
    setNeedsRedraw();
    return true;
}

bool VividTextFileViewer::onMouseMove(qvEvent&) {
    return true;
}

bool VividTextFileViewer::onKeyDown(qvEvent&) {
    return true;
}

bool VividTextFileViewer::handleEvent(qvEvent& event) {
    // Events carrying a window message go to the base class; the others are control commands,
    // routed by source id, and the list's own id is consumed without action.
    if (event.message != WM_NULL) return qvTabbedWindow::handleEvent(event);
    if (event.sourceId == kCloseCommand)
        requestQuit();
    else if (event.sourceId == kSaveCommand)
        save();
    return true;
}

void VividTextFileViewer::save() {
    qvFileSpec target;
    const FileType types[] = {kTextFileType};
    FileType chosen = 0;
    // A cancelled file dialog writes nothing.
    if (!target.chooseFileToSave(1, types, "Save the text as:", "", &chosen, nullptr)) return;
    saveLines(target.getPath());
}

bool VividTextFileViewer::saveLines(const char* path) {
    std::string text;
    // Every line, the last included, gets a line feed.
    for (const std::string& line : lines_) text += line + "\n";
    AFile file(path);
    bool written = file.create() == 0 && file.write(text.data(), static_cast<int>(text.size())) ==
                                             static_cast<int>(text.size());
    // The file is closed whether or not the create or write failed.
    file.close();
    if (!written) {
        std::string message = "\rThe file \"" + std::string(path) + "\" could not be written.";
        showAlert(message.c_str());
    }
    return written;
}
