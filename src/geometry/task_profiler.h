// Per-task instrumentation: code names the task it is working on, may report
// allocations and file traffic, and at the end a plain-text report lists the
// processor time, heap use and disk activity of every task.
#pragma once

#include <iosfwd>

#include "core/grow_array.h"

// The counters of one named task.
struct TaskRecord {
    static constexpr int kNameSize = 32;  // with the terminating NUL

    char name[kNameSize] = {};
    int invocations = 0;
    int cpuTicks = 0;  // milliseconds of processor time
    int allocatedBytes = 0;
    int deallocatedBytes = 0;
    int maximumBytes = 0;  // largest allocated - deallocated seen
    int opens = 0;
    int reads = 0;
    int readBytes = 0;
    int writes = 0;
    int writeBytes = 0;
};

std::ostream& operator<<(std::ostream& out, const TaskRecord& task);

class TaskProfiler {
public:
    // A clock in milliseconds; the default reads the process's processor time.
    using Clock = long (*)();
    static long processMilliseconds();

    explicit TaskProfiler(Clock clock = processMilliseconds);
    ~TaskProfiler();

    // No tasks, an empty stack and no current task.
    void reset();

    // Makes task index current and answers it. The time since the last switch
    // goes to the task that was current. Switching to the current task changes
    // nothing; an index outside the table leaves no task current and answers -1.
    int switchTo(int index);
    // Switches to the first task with this name (compared exactly, after
    // cutting it to 31 characters), appending a new task when there is none.
    int switchToNamed(const char* name);
    // Remember the current task on the stack, then switch.
    int pushTask(int index);
    int pushNamed(const char* name);
    // Switches back to the task on top of the stack; -1 when the stack is empty.
    int popTask();

    // Counters of the current task; nothing happens without one.
    void addAllocation(int bytes);
    void addDeallocation(int bytes);
    void countOpen();
    void addRead(int bytes);
    void addWrite(int bytes);

    // Charges the current task's time, leaves no task current and writes the
    // three report sections with "\r\n" line ends. 0, or -1 when the file
    // cannot be created or written.
    int writeReport(const char* path);

    int taskCount() const { return tasks_.count; }
    const TaskRecord& task(int index) const { return tasks_[index]; }
    int currentTask() const { return current_; }

private:
    void chargeElapsed();

    Clock clock_;
    GrowArray<TaskRecord> tasks_{0, 10};
    GrowArray<int> stack_{0, 10};
    int current_ = -1;
    long switchedAt_ = 0;
};
