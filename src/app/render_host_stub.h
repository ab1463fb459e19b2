// RenderHostStub: the application's answers to the renderer's questions
// about a rendering host: one worker, and no task list is run by the host,
// so the renderer runs its tasks itself.
#pragma once

// One task of a list handed to a host: the function, its argument and its
// result (0 until run).
struct RenderTask {
    int (*function)(void* argument) = nullptr;
    void* argument = nullptr;
    int result = 0;
};

class RenderHostStub {
public:
    int workerCount() const { return 1; }
    // Runs nothing: 0.
    int runTasks(RenderTask* /*tasks*/, int /*count*/) { return 0; }
};
