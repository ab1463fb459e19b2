// VividRenderPanel: the "Batch Project Rendering" panel. It keeps a queue of
// saved projects, each a RenderItemUnit shown as a render row of its layer
// list, and renders the queued ones one after another through the scene
// manager. The queue lives in its own keyword file, the "Batch Render List"
// in the maker's data folder, written again after every change.
//
// The panel is also the receiver of the render items that the scene
// manager reads from that file: each finished block becomes a row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simulation/render_item_unit.h"
#include "toolkit/panel.h"
#include "ui/controls/layer_list.h"

class qvButton;
class VividSceneManager;

// What the panel works on: the scene manager that reads and renders the
// projects, and the application's part of a batch. The application fills it
// at start-up; tests put in their own. Without a scene manager the panel
// keeps its rows but renders nothing.
struct RenderQueueDocument {
    VividSceneManager* scenes = nullptr;
    // The application's save question before a batch; null goes on.
    std::function<bool()> askSaveChanges;
    // The application's current project file ("" for none), and making a
    // path the current one.
    std::function<std::string()> currentProject;
    std::function<void(const char*)> setCurrentProject;
    // Renders one entry while keepGoing stays set: the scene manager's
    // renderToFiles when empty.
    std::function<int(const RenderItemUnit&, std::uint8_t*)> renderToFiles;
    // Holds (true) or releases the application's other panels' updates
    // while the batch opens its projects; null holds nothing.
    std::function<void(bool)> holdPanels;
};
RenderQueueDocument& renderQueueDocument();

// The tick count by which the panel times a stop (GetTickCount; tests put in
// their own).
extern std::uint32_t (*renderPanelClock)();

// The panel's own command ids.
enum RenderPanelCommand { kRenderProjectsButton = 1, kRenderQueueList = 2 };

class VividRenderPanel : public qvPanelChild, public LayerQueueOwner, public RenderItemReceiver {
public:
    // Presses of the button within this long after a stop start nothing.
    static constexpr std::uint32_t kRestartDelayMs = 3000;

    VividRenderPanel(const qvRect& bounds, qvWindow* holder);
    ~VividRenderPanel() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onSize(qvEvent& event) override;

    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;
    void applyUIState(qvUIState* state) override;

    // The queue file's path; false when the maker's folder cannot be made.
    static bool queuePath(PathName& out);
    // Reads the file into rows: 0, or -1 when it cannot be opened (no
    // message then; the list stays empty).
    int loadQueue();
    // Writes every row's entry to the file through a temporary file that
    // replaces it only once everything was written. 0, or -1 (shown; the
    // old file is kept).
    int writeQueue();
    // Renders the queued rows, each through renderToFiles, until one fails
    // or is stopped; then the project that was open before comes back.
    void renderProjects();
    // A row for an entry read from the file (the panel keeps a copy).
    void addItemRow(const RenderItemUnit& item);

    // LayerQueueOwner: what the list asks of its owner. saveQueue writes
    // the file (writeQueue); addProject adds the current project or one
    // chosen from disk, or with a row changes that row's project and
    // output; deleteSelectedRows removes the selected rows and saves.
    void saveQueue() override { writeQueue(); }
    void layoutRows() override;
    void addProject(bool currentProject, VividLayer* row) override;
    void deleteSelectedRows() override;
    // The "Project Rendering Options" dialog for the row's text batch.
    void editRenderOptions(VividLayer* row) override;

    // RenderItemReceiver: a block of the queue file was read; its row owns
    // the entry.
    void receiveRenderItem(RenderItemUnit* item) override;

    qvButton* renderButton() const { return renderButton_; }
    VividLayerList* queueList() const { return queueList_; }
    bool isRendering() const { return rendering != 0; }
    const std::vector<unsigned char>& movieSettings() const { return movieSettings_; }

    // Set while a batch runs; clearing it stops the batch before the next
    // frame of the running project.
    std::uint8_t rendering = 0;

private:
    // While a batch runs the rows' entries must stay: edits that would free
    // or replace one are refused with a beep. True when refused.
    bool refusedWhileRendering();
    // Marks the row's entry and redraws the row at once.
    void setRowStatus(VividLayer* row, int status, int completed);
    void showNothingToRender();
    void reopenPrevious(const std::string& path, int textBatch);
    // A row that owns item.
    void appendItemRow(RenderItemUnit* item);

    qvButton* renderButton_ = nullptr;
    VividLayerList* queueList_ = nullptr;
    std::vector<unsigned char> movieSettings_;
    std::uint32_t stoppedAt_ = 0;
    bool stopped_ = false;
    // Set while the batch reopens the project that was open before it: the
    // rows already hold what the queue file was just written from.
    bool reopening_ = false;
};
