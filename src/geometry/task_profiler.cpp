/*
 * Processor time is charged lazily: every switch first calls chargeElapsed, which gives the
 * milliseconds since switchedAt_ to the task that was current and then moves the mark. Tasks are
 * chosen by index or by truncated name, a new name appending a record, and pushes save the current
 * index on stack_ for popTask. The counter methods add only to the current task. writeReport
 * charges pending time, leaves no task current, builds the whole report text with appendFormatC
 * and then writes it in one file write.
 */
#include "geometry/task_profiler.h"

#include <cstring>
#include <ctime>
#include <ostream>
#include <string>

#include "core/afile.h"
#include "core/c_locale.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr double kBytesToMegabytes = 1.0 / (1024.0 * 1024.0);

// Task names longer than the record holds are cut, so that the same long
// name always finds the same task.
void copyName(char (&to)[TaskRecord::kNameSize], const char* from) {
    // A null name becomes the empty name; strncpy leaves no terminator when the source has 31 or
    // more characters, so the last byte is set to NUL explicitly.
    std::strncpy(to, from ? from : "", TaskRecord::kNameSize - 1);
    to[TaskRecord::kNameSize - 1] = '\0';
}

double megabytes(double bytes) {
    return bytes * kBytesToMegabytes;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const TaskRecord& task) {
    return out << "TaskRecord(\"" << task.name << "\", invoked " << task.invocations << ", "
               << task.cpuTicks << " ms)";
}

long TaskProfiler::processMilliseconds() {
    // With CLOCKS_PER_SEC of 1,000,000 the divisor is 1000, so 2,500,000 clock ticks give 2500 ms.
    return static_cast<long>(std::clock() / (CLOCKS_PER_SEC / 1000));
}

// A null clock falls back to the process clock, so clock_ is never null.
TaskProfiler::TaskProfiler(Clock clock) : clock_(clock ? clock : processMilliseconds) {}

TaskProfiler::~TaskProfiler() = default;

void TaskProfiler::reset() {
    tasks_.count = 0;
    stack_.count = 0;
    // switchedAt_ is left as it was; the first switch after reset charges nothing because no task
    // is current, it only sets the mark.
    current_ = -1;
}

void TaskProfiler::chargeElapsed() {
    long now = clock_();
    // Example: marked at 100 ms and now 350 ms, the current task gains 250 ms.
    if (current_ >= 0) tasks_[current_].cpuTicks += static_cast<int>(now - switchedAt_);
    switchedAt_ = now;
}

int TaskProfiler::switchTo(int index) {
    // Re-entering the current task neither charges time nor counts an invocation.
    if (index == current_ && index >= 0) return index;
    chargeElapsed();
    if (index < 0 || index >= tasks_.count) {
        current_ = -1;
        return -1;
    }
    current_ = index;
    // Invocations count every switch into the task, including returns through popTask.
    tasks_[index].invocations += 1;
    return index;
}

int TaskProfiler::switchToNamed(const char* name) {
    TaskRecord probe;
    // The probe is cut like stored names, so a long name matches its earlier truncated record.
    copyName(probe.name, name);
    for (int i = 0; i < tasks_.count; ++i) {
        if (std::strcmp(tasks_[i].name, probe.name) == 0) return switchTo(i);
    }
    return switchTo(tasks_.append(probe));
}

int TaskProfiler::pushTask(int index) {
    // With no current task nothing is pushed, so a later pop returns to the task saved before
    // that.
    if (current_ >= 0) stack_.append(current_);
    return switchTo(index);
}

int TaskProfiler::pushNamed(const char* name) {
    if (current_ >= 0) stack_.append(current_);
    return switchToNamed(name);
}

int TaskProfiler::popTask() {
    if (stack_.count == 0) return -1;
    int index = stack_[--stack_.count];
    return switchTo(index);
}

void TaskProfiler::addAllocation(int bytes) {
    if (current_ < 0) return;
    TaskRecord& t = tasks_[current_];
    t.allocatedBytes += bytes;
    int held = t.allocatedBytes - t.deallocatedBytes;
    // maximumBytes is the peak of net held bytes; it only changes here, since a deallocation can
    // only lower the held amount. Example: alloc 100, dealloc 60, alloc 30 leaves held 70 and
    // maximum 100.
    if (held > t.maximumBytes) t.maximumBytes = held;
}

void TaskProfiler::addDeallocation(int bytes) {
    if (current_ >= 0) tasks_[current_].deallocatedBytes += bytes;
}

void TaskProfiler::countOpen() {
    if (current_ >= 0) tasks_[current_].opens += 1;
}

void TaskProfiler::addRead(int bytes) {
    if (current_ < 0) return;
    tasks_[current_].readBytes += bytes;
    tasks_[current_].reads += 1;
}

void TaskProfiler::addWrite(int bytes) {
    if (current_ < 0) return;
    tasks_[current_].writeBytes += bytes;
    tasks_[current_].writes += 1;
}

int TaskProfiler::writeReport(const char* path) {
    chargeElapsed();
    // Time after the report is not charged until the next switch.
    current_ = -1;

    const char* e = kLineEnd;
    std::string text;

    double totalSeconds = 0.0;
    for (const TaskRecord& t : tasks_) totalSeconds += t.cpuTicks * 0.001;
    appendFormatC(text, "%s%s\t\tCPU Time Report%s%s%s", e, e, e, e, e);
    appendFormatC(text, "Task                               Invoked     CPU Time (secs)%s%s", e, e);
    for (const TaskRecord& t : tasks_) {
        double seconds = t.cpuTicks * 0.001;
        // Without any recorded time every share is 0.
        double percent = totalSeconds != 0.0 ? seconds / totalSeconds * 100.0 : 0.0;
        appendFormatC(text, "%-30s%8d%14.2f   (%3.1f%%)%s", t.name, t.invocations, seconds, percent,
                      e);
    }
    appendFormatC(text, "%-46s%6.2f   (100.0%%)%s", "Total", totalSeconds, e);

    double allocated = 0.0, deallocated = 0.0;
    appendFormatC(text, "%s%s\t\tHeap Allocation Report%s%s%s", e, e, e, e, e);
    appendFormatC(text, "Task                        Alloc'd (Mb) Dealloc'd (Mb) Maximum%s%s", e,
                  e);
    for (const TaskRecord& t : tasks_) {
        appendFormatC(text, "%-30s%10.3f%10.3f%10.3f%s", t.name, megabytes(t.allocatedBytes),
                      megabytes(t.deallocatedBytes), megabytes(t.maximumBytes), e);
        allocated += megabytes(t.allocatedBytes);
        deallocated += megabytes(t.deallocatedBytes);
    }
    appendFormatC(text, "%-30s%10.3f%10.3f%s", "Total", allocated, deallocated, e);

    int opens = 0, reads = 0, writes = 0;
    double readMegabytes = 0.0, writeMegabytes = 0.0;
    appendFormatC(text, "%s%s\t\tDisk Activity Report%s%s%s", e, e, e, e, e);
    appendFormatC(text, "Task                           Opens Reads (Mb) Writes (Mb)%s%s", e, e);
    for (const TaskRecord& t : tasks_) {
        appendFormatC(text, "%-30s%3d%6d%8.3f%6d%8.3f%s", t.name, t.opens, t.reads,
                      megabytes(t.readBytes), t.writes, megabytes(t.writeBytes), e);
        opens += t.opens;
        reads += t.reads;
        writes += t.writes;
        readMegabytes += megabytes(t.readBytes);
        writeMegabytes += megabytes(t.writeBytes);
    }
    appendFormatC(text, "%-30s%3d%6d%8.3f%6d%8.3f%s", "Total", opens, reads, readMegabytes, writes,
                  writeMegabytes, e);

    AFile file(path);
    // A file that cannot be created answers -1 and nothing is written.
    if (file.create() != 0) return -1;
    int size = static_cast<int>(text.size());
    int written = file.write(text.data(), size);
    file.close();
    // A short write also answers -1.
    return written == size ? 0 : -1;
}
