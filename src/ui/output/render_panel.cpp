/*
 * Keeps the batch render queue: a list of rows, each holding one render entry, stored in a file in
 * the application data folder. Rows come from that file, from the current project or from a chosen
 * file, and every edit writes the file again. The Render button runs the queued rows in list
 * order, through the shared document's render callback or else its scene manager. It then reopens
 * the project that was open before. The `rendering` flag is shared with the render calls and the
 * button, and `reopening_` keeps `updateFromDocument` from reloading the queue while the batch
 * ends.
 */
#include "ui/output/render_panel.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/afile_io.h"
#include "core/command_enabler.h"
#include "core/file_ref.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "materials/thumbnail.h"
#include "toolkit/alert.h"
#include "toolkit/button.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/system_services.h"
#include "ui/output/render_options_dialog.h"

namespace {

constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 5;
constexpr const char* kRenderLabel = "Render Projects";
constexpr const char* kAbortLabel = "Press ESCAPE to Abort";
constexpr const char* kNothingText =
    "\rThere is nothing to render.\r\rAdd projects to the list and try again.";
constexpr const char* kNothingQueuedText =
    "\rThere are no projects in the list that need to be rendered.\r\rAdd projects to the list "
    "and try again.";
constexpr const char* kSaveFirstText =
    "\rFirst save this project, then you can add it to the Render Queue.";

// The default for `renderPanelClock`, used only to time the restart delay after a stop.
std::uint32_t tickCount() {
    return GetTickCount();
}

// The file name of a path (the whole path when it has no '/').
std::string fileNameOf(const char* path, int capacity) {
    // A null path gives an empty name. Example: "/a/b/scene.mot" gives "scene.mot", which is then
    // cut to at most `capacity` characters.
    std::string name = path != nullptr ? path : "";
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > static_cast<size_t>(capacity)) name.resize(static_cast<size_t>(capacity));
    return name;
}

// A final extension of a dot and three characters taken off a name.
std::string withoutExtension(const std::string& name) {
    const size_t n = name.size();
    // Only a dot exactly four characters from the end counts. "shot.tga" gives "shot", but
    // "shot.jpeg" and "tga" are returned unchanged.
    if (n >= 4 && name[n - 4] == '.') return name.substr(0, n - 4);
    return name;
}

// The output kinds the Save dialog offers, in order: QuickTime movies
// cannot be made here, so the list starts with TGA.
constexpr FileType kOutputKinds[] = {7, 10, 8, 11, 9, 13};
// Must match the number of entries in `kOutputKinds`; it is passed with that array to the Save
// dialog.
constexpr int kOutputKindCount = 6;

}  // namespace

// A replaceable clock. It is read only when the button is pressed, to time how long ago a batch
// was stopped.
std::uint32_t (*renderPanelClock)() = tickCount;

RenderQueueDocument& renderQueueDocument() {
    // One shared document for the whole program, made on the first call.
    static RenderQueueDocument document;
    return document;
}

VividRenderPanel::VividRenderPanel(const qvRect& bounds, qvWindow* holder)
    : qvPanelChild(bounds, holder, "VividRenderPanel") {
    create();
    setName("This panel lists project files to be rendered in sequence.");
    setTitleText(
        "Add projects to this list by clicking on one of the\rplus icons at the bottom of the "
        "panel.\r\rOnce your list is ready, click the Render Projects button.");
    renderButton_ =
        new qvButton(qvRect(5, kButtonTop, 5 + kButtonWidth, kButtonTop + kButtonHeight), this,
                     kRenderLabel, kRenderProjectsButton, false, nullptr);
    renderButton_->setToolTip(
        "Start rendering all projects in the list\rthat are Queued and ready.");
    const int listTop = kButtonTop + 30;
    // The list starts at 35. A panel no taller than that still gets a list 100 pixels high, until
    // `onSize` below lays it out again.
    const int height = bounds.getHeight() > listTop ? bounds.getHeight() : listTop + 100;
    queueList_ = new VividLayerList(qvRect(0, listTop, bounds.getWidth(), height), this,
                                    kRenderQueueList, kLayerRenderRow, true);
    queueList_->setQueueOwner(this);
    queueList_->show();
    qvEvent size;
    onSize(size);
}

VividRenderPanel::~VividRenderPanel() {
    delete renderButton_;
    delete queueList_;
}

void VividRenderPanel::getClassName(char* buffer) {
    std::strcpy(buffer, "VividRenderPanel");
}

bool VividRenderPanel::onSize(qvEvent&) {
    qvRect client;
    getClientRect(client);
    const int width = client.getWidth();
    // Centres the button: a client width of 300 gives a left edge of (300 - 150) / 2 = 75.
    const int left = (width - kButtonWidth) / 2;
    renderButton_->setBounds(
        qvRect(left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight));
    const int listTop = kButtonTop + kButtonHeight + 5;
    // The list fills from 35 (5 + 25 + 5) down to the client's bottom, or has no height when the
    // client is shorter.
    const int bottom = client.bottom > listTop ? client.bottom : listTop;
    queueList_->setBounds(qvRect(0, listTop, width, bottom));
    markForRedraw();
    return false;
}

bool VividRenderPanel::onDraw(qvEvent&) {
    qvPaintDevice screen(this);
    // The background is painted offscreen and copied to the screen in one step.
    qvOffscreenDevice device(this);
    paintBackground(device);
    device.copyTo(screen);
    return false;
}

bool VividRenderPanel::handleEvent(qvEvent& event) {
    if (event.value == kNotifyPreClick) return false;
    if (event.kind != kEventCommand) return false;
    if (event.sourceId == kRenderProjectsButton) {
        if (rendering) {
            // A press during a batch stops it; presses just after start
            // nothing, so that a second press does not start a new batch.
            rendering = 0;
            stopped_ = true;
            stoppedAt_ = renderPanelClock();
        } else if (!stopped_ || renderPanelClock() - stoppedAt_ > kRestartDelayMs) {
            stopped_ = false;
            renderProjects();
        }
    } else if (event.sourceId == kRenderQueueList) {
        layoutRows();
    }
    return false;
}

void VividRenderPanel::updateFromDocument(int kind) {
    // Each project of a batch opens as a new document: the rows, one of
    // which is being rendered, stay as they are until the batch ends, and
    // the project reopened after it finds them as the queue was written.
    if (!rendering && !reopening_) loadQueue();
    updateControls(kind);
}

void VividRenderPanel::updateControls(int) {
    layoutRows();
    queueList_->markForRedraw();
}

void VividRenderPanel::applyUIState(qvUIState*) {
    qvEvent size;
    onSize(size);
}

void VividRenderPanel::layoutRows() {
    queueList_->positionRows();
    queueList_->setNeedsRedraw();
}

bool VividRenderPanel::refusedWhileRendering() {
    // Every queue edit and every load calls this first; during a batch it beeps and the caller
    // gives up.
    if (!rendering) return false;
    uiHooks().beep();
    return true;
}

bool VividRenderPanel::queuePath(PathName& out) {
    // False when the data folder path for the product's "Batch Render List" cannot be made.
    return makerAppDataFolder(out, makeProductName(kProductName, "Batch Render List").cString());
}

// --- The queue file ---------------------------------------------------------

int VividRenderPanel::loadQueue() {
    // Refused during a batch, so the rows being rendered are not swapped out. Otherwise the list
    // is emptied first, so a missing or unreadable file leaves it empty.
    if (refusedWhileRendering()) return -1;
    queueList_->clear();
    PathName path;
    VividSceneManager* scenes = renderQueueDocument().scenes;
    if (!queuePath(path) || scenes == nullptr) return -1;
    {
        AFileIO io(scenes);
        if (io.openInput(path.c_str()) != 0) return -1;
        // The scene manager makes an entry for each "RenderItemUnit" block,
        // and the entry's "end" hands it to this panel as the
        // renderItemReceiver; the row owns it from then on.
        io.pushObject(scenes);
        // Reads until the stack depth falls to 1 or the stream closes. Any message a command left
        // is shown after that command.
        while (io.depth() > 1 && io.isOpen()) {
            const int result = io.readNextCommand();
            if (commandMessage()[0] != '\0') showAlert(commandMessage());
            if (result != kStreamOk) break;  // the end marker, or an error: the rows read stay
        }
    }
    // An entry whose block ended early is no row: the reader frees it once
    // the stream that read it is gone.
    scenes->dropHeldRenderItems();
    // Rows were added unselected, and each one now takes the selection its entry was saved with.
    for (int i = 0; i < queueList_->rowCount(); ++i) {
        VividLayer* row = queueList_->rowAt(i);
        if (RenderItemUnit* item = row->renderItem()) row->setSelected(item->selected, false);
    }
    return 0;
}

int VividRenderPanel::writeQueue() {
    PathName path;
    const bool named = queuePath(path);
    // The alert text is built before anything else, because each failure path below shows the same
    // message.
    const std::string name = makeProductName(kProductName, "Batch Render List").cString();
    char message[512];
    std::snprintf(message, sizeof message,
                  "\rUnable to open '%s' file for writing.\r\rSettings may not be saved properly.",
                  name.c_str());
    VividSceneManager* scenes = renderQueueDocument().scenes;
    if (!named || scenes == nullptr) {
        showAlert(message);
        return -1;
    }
    // Written beside the queue and renamed over it only once every block
    // was written: a failed write keeps the old queue.
    const std::string temporary = std::string(path.c_str()) + ".~write";
    int result = 0;
    {
        AFileIO io(scenes);
        if (io.openOutput(temporary.c_str()) != 0) {
            std::remove(temporary.c_str());
            showAlert(message);
            return -1;
        }
        const bool hex = hexThumbnails();
        // Thumbnails are written in the non-hex form while the queue is written, and the caller's
        // setting comes back afterwards.
        setHexThumbnails(false);
        // Stops at the first entry whose block fails, and rows without an entry are skipped. A
        // failed close also counts as a failure.
        for (int i = 0; i < queueList_->rowCount() && result == 0; ++i)
            if (RenderItemUnit* item = queueList_->rowAt(i)->renderItem())
                result = item->writeBlock(io);
        setHexThumbnails(hex);
        if (io.closeOutput() != 0) result = -1;
    }
    // The temporary file replaces the queue only after a fully successful write. On any failure it
    // is removed and the old queue is left in place.
    if (result != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        showAlert(message);
        return -1;
    }
    return 0;
}

void VividRenderPanel::receiveRenderItem(RenderItemUnit* item) {
    // A null entry adds no row.
    if (item != nullptr) appendItemRow(item);
}

void VividRenderPanel::addItemRow(const RenderItemUnit& item) {
    // The row gets its own copy; the caller keeps the entry it passed.
    appendItemRow(new RenderItemUnit(item));
}

void VividRenderPanel::appendItemRow(RenderItemUnit* item) {
    // The receiver is cleared before the row takes the entry.
    item->setReceiver(nullptr);
    VividLayer* row = queueList_->createRow(kLayerRenderRow);
    row->rename(fileNameOf(item->projectPath.c_str(), 256).c_str());
    // The entry keeps its own selection: the row takes it once the whole
    // file was read.
    row->setSelected(false, false);
    row->setRenderItem(item);
    queueList_->appendRow(row);
}

// --- Editing the queue -------------------------------------------------------

void VividRenderPanel::addProject(bool useCurrentProject, VividLayer* row) {
    if (refusedWhileRendering()) return;
    RenderQueueDocument& document = renderQueueDocument();
    std::string project;
    // The project comes from one of three places. When editing a row, it is that row's project.
    // Otherwise it is the current project, which must have a saved path. Otherwise the user picks
    // a file.
    if (row != nullptr) {
        if (row->renderItem() != nullptr) project = row->renderItem()->projectPath.c_str();
    } else if (useCurrentProject) {
        project = document.currentProject ? document.currentProject() : "";
        if (project.empty()) {
            showAlert(kSaveFirstText);
            return;
        }
    } else {
        qvFileSpec chosen;
        const FileType projects[] = {20};
        if (!chosen.chooseFileToOpen(1, projects, "",
                                     "INPUT: Select a Motionarium scene to render"))
            return;
        project = chosen.getPath();
    }
    // An empty project beeps instead, for example a row with no entry.
    if (project.empty()) {
        uiHooks().beep();
        return;
    }

    // The output: a base name, to which the entry adds frame numbers and
    // the extension. The row's own type is offered first.
    int position = 0;
    // When several kinds match, the last one wins as the Save dialog's starting kind.
    if (row != nullptr && row->renderItem() != nullptr)
        for (int i = 0; i < kOutputKindCount; ++i)
            if (kOutputKinds[i] == row->renderItem()->outputType) position = i;
    const std::string defaultName = withoutExtension(fileNameOf(project.c_str(), 255));
    qvFileSpec output;
    FileType chosenType = kOutputKinds[0];
    if (!output.chooseFileToSave(kOutputKindCount, kOutputKinds,
                                 "OUTPUT: Specify the name of the saved movie/sequence",
                                 defaultName.c_str(), &chosenType, &position))
        return;
    std::string outputPath = output.getPath();
    const size_t slash = outputPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Only the file name loses its extension, so dots in folder names stay. Example:
    // "/out.v2/shot.tga" becomes "/out.v2/shot".
    outputPath = outputPath.substr(0, nameStart) + withoutExtension(outputPath.substr(nameStart));

    auto* item = new RenderItemUnit;
    item->projectPath = project.c_str();
    item->outputPath = outputPath.c_str();
    item->outputType = chosenType;
    // A replaced row keeps its output chunk, but its batch choice goes back to -1, which means
    // every batch.
    if (row != nullptr && row->renderItem() != nullptr)
        item->outputChunk = row->renderItem()->outputChunk;
    item->variableIndex = -1;
    // The new or edited row ends up as the only selected row, and the queue file is written at
    // once.
    queueList_->deselectAll();
    const bool created = row == nullptr;
    if (created) row = queueList_->createRow(kLayerRenderRow);
    row->setRenderItem(item);
    row->rename(fileNameOf(project.c_str(), 256).c_str());
    row->setSelected(true, false);
    if (created) queueList_->appendRow(row);
    writeQueue();
    layoutRows();
}

void VividRenderPanel::deleteSelectedRows() {
    if (refusedWhileRendering()) return;
    // Goes from the end backwards, so removing a row does not shift the indexes still to be
    // checked.
    for (int i = queueList_->rowCount() - 1; i >= 0; --i)
        if (queueList_->rowAt(i)->isSelected()) queueList_->removeRowAt(i);
    layoutRows();
    writeQueue();
}

void VividRenderPanel::editRenderOptions(VividLayer* row) {
    if (refusedWhileRendering() || row == nullptr) return;
    // The dialog runs modally at 200 by 115 and changes the row's entry only on OK. The entry may
    // be null, which the dialog accepts.
    auto* dialog = new VividRenderOptionsDialog(qvRect(0, 0, 200, 115), "Project Rendering Options",
                                                row->renderItem());
    runModalLoop(dialog);
    delete dialog;
    // The list saves the queue afterwards.
}

// --- Rendering ---------------------------------------------------------------

void VividRenderPanel::showNothingToRender() {
    // An empty list and a list with nothing queued get different messages.
    showAlert(queueList_->rowCount() == 0 ? kNothingText : kNothingQueuedText);
}

void VividRenderPanel::setRowStatus(VividLayer* row, int status, int completed) {
    RenderItemUnit* item = row->renderItem();
    item->renderStatus = status;
    item->completedRenderStatus = completed;
    qvRect bounds;
    row->getBounds(bounds);
    // The row is given its own bounds again and redrawn, so the new status shows at once.
    row->setBounds(bounds);
    row->redrawTree(true);
}

void VividRenderPanel::renderProjects() {
    int queued = 0;
    for (int i = 0; i < queueList_->rowCount(); ++i) {
        RenderItemUnit* item = queueList_->rowAt(i)->renderItem();
        // Only rows whose status is `kNotRendered` count as queued; rows already rendered, partly
        // rendered or failed are left alone.
        if (item != nullptr && item->renderStatus == kNotRendered) ++queued;
    }
    if (queued == 0) {
        showNothingToRender();
        return;
    }
    RenderQueueDocument& document = renderQueueDocument();
    if (document.askSaveChanges && !document.askSaveChanges()) {
        showAlert("\rBatch rendering cancelled.");
        return;
    }
    const std::string previousPath = document.currentProject ? document.currentProject() : "";
    VividSceneManager* scenes = document.scenes;
    // The open project and its text batch (1 without a scene manager) are saved so they can be
    // reopened after the batch.
    const int previousBatch = scenes != nullptr ? scenes->textVariableBatch : 1;

    queueList_->deselectAll();
    const std::string label = renderButton_->getTitle();
    renderButton_->setCaption(kAbortLabel);
    renderButton_->redrawTree(true);
    // The render calls receive this flag's address. A button press clears it, which ends the loop
    // before the next row.
    rendering = 1;

    int rendered = 0;
    VividLayer* previous = nullptr;
    // The other panels wait for the previous project's reopening, which
    // reloads them all, instead of following every project of the batch.
    struct PanelHold {
        // Holds the other panels for the whole batch. The destructor releases them if an exception
        // leaves early, and `release` runs the hold only once.
        explicit PanelHold(const std::function<void(bool)>& hold) : hold(hold) {
            if (hold) hold(true);
        }
        ~PanelHold() { release(); }
        void release() {
            if (hold) hold(false);
            hold = nullptr;
        }
        std::function<void(bool)> hold;
    } panelHold(document.holdPanels);
    for (int i = 0; i < queueList_->rowCount() && rendering; ++i) {
        VividLayer* row = queueList_->rowAt(i);
        if (previous != nullptr) {
            previous->setSelected(false, false);
            previous->redrawTree(true);
        }
        RenderItemUnit* item = row->renderItem();
        if (item == nullptr || item->renderStatus != kNotRendered) continue;
        row->setSelected(true, false);
        // The row is marked in progress, with partial as its completed state, and the queue is
        // written, so the file records the row being rendered.
        setRowStatus(row, kRendering, kRenderedPartial);
        writeQueue();
        row->redrawTree(true);

        int result;
        try {
            if (document.renderToFiles)
                result = document.renderToFiles(*item, &rendering);
            else
                result = scenes != nullptr ? scenes->renderToFiles(*item, &rendering) : -1;
        } catch (...) {
            // The row fails and the batch ends the usual way.
            result = -1;
        }
        ++rendered;
        // A result of -3 means partial and -1 means error; any other value counts as OK. Either
        // failure ends the batch, and the later rows stay queued.
        const int status = result == -3   ? kRenderedPartial
                           : result == -1 ? kRenderedError
                                          : kRenderedOK;
        setRowStatus(row, status, status);
        if (result == -3 || result == -1) break;
        previous = row;
    }
    // Cleared, the panels released and the label restored before the final write. The queue
    // therefore ends up with the last statuses.
    rendering = 0;
    panelHold.release();
    renderButton_->setCaption(label.c_str());
    renderButton_->redrawTree(true);
    writeQueue();

    if (rendered == 0) {
        showNothingToRender();
        return;
    }
    // While the earlier project reopens, `updateFromDocument` does not reload the queue. The flag
    // is cleared on both the normal and the exception path.
    reopening_ = true;
    try {
        reopenPrevious(previousPath, previousBatch);
    } catch (...) {
        reopening_ = false;
        throw;
    }
    reopening_ = false;
    // Two beeps about 300 milliseconds apart mark the end of the batch.
    uiHooks().beep();
    const std::uint32_t start = GetTickCount();
    while (GetTickCount() - start < 300) Sleep(10);
    uiHooks().beep();
    layoutRows();
}

void VividRenderPanel::reopenPrevious(const std::string& path, int textBatch) {
    RenderQueueDocument& document = renderQueueDocument();
    VividSceneManager* scenes = document.scenes;
    if (scenes == nullptr) return;
    // No earlier path opens a scene without a path and clears the current project name.
    if (path.empty()) {
        scenes->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        if (document.setCurrentProject) document.setCurrentProject("");
        return;
    }
    scenes->openScene(path.c_str(), 1, 1, 0, 1, 1, 0, 0);
    scenes->textVariableBatch = textBatch;
    if (document.setCurrentProject) document.setCurrentProject(path.c_str());
    // The text batch is restored first, and linked text blocks are updated only for a batch above
    // 0.
    if (textBatch > 0 && scenes->objectManager != nullptr)
        scenes->objectManager->updateLinkedTextBlocks();
}
