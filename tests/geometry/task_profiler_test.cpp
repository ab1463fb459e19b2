/*
 * Drives a TaskProfiler with a clock that the tests advance by hand, so every charged tick is
 * exact and predictable. Each test switches, pushes or pops tasks and checks the index each call
 * returns, the per-task counters, or the report text. The report is written to a file in a
 * temporary folder and read back. fakeNow is global and shared by all tests, so SetUp puts it back
 * to zero before each one.
 */
#include "geometry/task_profiler.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/temp_folder.h"

namespace {

// The profiler reads time only through fakeClock, so charged time is whatever fakeNow moved by
// between two profiler calls.
long fakeNow = 0;
long fakeClock() {
    return fakeNow;
}

class TaskProfilerTest : public ::testing::Test {
protected:
    void SetUp() override { fakeNow = 0; }
    // writeReport returns 0 on success; it also charges and ends the running task (see
    // ReportChargesTheRunningTaskAndEndsIt), so calling this changes the profiler's state.
    std::string report(TaskProfiler& profiler) {
        std::string path = folder / "report.txt";
        EXPECT_EQ(0, profiler.writeReport(path.c_str()));
        return readTestFile(path);
    }
    TempFolder folder;
};

TEST_F(TaskProfilerTest, EmptyProfilerWritesTitlesHeadersAndZeroTotals) {
    TaskProfiler profiler(fakeClock);
    std::string expected =
        "\r\n\r\n\t\tCPU Time Report\r\n\r\n\r\n"
        "Task                               Invoked     CPU Time (secs)\r\n\r\n"
        "Total                                           0.00   (100.0%)\r\n"
        "\r\n\r\n\t\tHeap Allocation Report\r\n\r\n\r\n"
        "Task                        Alloc'd (Mb) Dealloc'd (Mb) Maximum\r\n\r\n"
        "Total                              0.000     0.000\r\n"
        "\r\n\r\n\t\tDisk Activity Report\r\n\r\n\r\n"
        "Task                           Opens Reads (Mb) Writes (Mb)\r\n\r\n"
        "Total                           0     0   0.000     0   0.000\r\n";
    EXPECT_EQ(expected, report(profiler));
}

// Trace: load runs 0 to 1500, mesh 1500 to 3000 and load 3000 to 3500, so load has 1500 + 500 =
// 2000 ticks. The report prints 2000 ticks as 2.00 s, 57.1% of the 3.50 total; mesh gets 1.50 s,
// 42.9%.
TEST_F(TaskProfilerTest, ChargesTimeToTheCurrentTask) {
    TaskProfiler profiler(fakeClock);
    EXPECT_EQ(0, profiler.switchToNamed("load"));
    fakeNow = 1500;
    EXPECT_EQ(1, profiler.switchToNamed("mesh"));
    fakeNow = 2000;
    EXPECT_EQ(1, profiler.switchTo(1));  // already current: not a new invocation
    fakeNow = 3000;
    EXPECT_EQ(0, profiler.switchToNamed("load"));
    fakeNow = 3500;
    // An index with no task returns -1 and leaves no task current, so the time from 3500 to 9000
    // is charged to no one.
    EXPECT_EQ(-1, profiler.switchTo(7));
    EXPECT_EQ(-1, profiler.currentTask());
    fakeNow = 9000;  // no task is current: this time is nobody's

    EXPECT_EQ(2, profiler.task(0).invocations);
    EXPECT_EQ(2000, profiler.task(0).cpuTicks);
    EXPECT_EQ(1, profiler.task(1).invocations);
    EXPECT_EQ(1500, profiler.task(1).cpuTicks);

    std::string text = report(profiler);
    EXPECT_NE(std::string::npos,
              text.find("load                                 2          2.00   (57.1%)\r\n"));
    EXPECT_NE(std::string::npos,
              text.find("mesh                                 1          1.50   (42.9%)\r\n"));
    EXPECT_NE(std::string::npos,
              text.find("Total                                           3.50   (100.0%)\r\n"));
}

TEST_F(TaskProfilerTest, ReportChargesTheRunningTaskAndEndsIt) {
    TaskProfiler profiler(fakeClock);
    profiler.switchToNamed("draw");
    fakeNow = 250;
    report(profiler);
    EXPECT_EQ(-1, profiler.currentTask());
    EXPECT_EQ(250, profiler.task(0).cpuTicks);
}

// A total of zero ticks prints 0.0% for each task rather than dividing by zero.
TEST_F(TaskProfilerTest, ZeroTotalTimePrintsZeroShares) {
    TaskProfiler profiler(fakeClock);
    profiler.switchToNamed("idle");
    EXPECT_NE(
        std::string::npos,
        report(profiler).find("idle                                 1          0.00   (0.0%)\r\n"));
}

// Trace: switch to outer (task 0, 1 call), push inner (task 1, 1 call), push 0 (2 calls). Each pop
// resumes and counts the task below, giving 1 and then 0, so the totals are 3 and 2. A pop with
// nothing pushed returns -1 and keeps the current task.
TEST_F(TaskProfilerTest, StackReturnsToThePushedTasks) {
    TaskProfiler profiler(fakeClock);
    EXPECT_EQ(-1, profiler.popTask());
    EXPECT_EQ(-1, profiler.currentTask());
    profiler.switchToNamed("outer");
    EXPECT_EQ(1, profiler.pushNamed("inner"));
    EXPECT_EQ(0, profiler.pushTask(0));
    EXPECT_EQ(1, profiler.popTask());
    EXPECT_EQ(0, profiler.popTask());
    EXPECT_EQ(-1, profiler.popTask());
    EXPECT_EQ(0, profiler.currentTask());
    EXPECT_EQ(3, profiler.task(0).invocations);
    EXPECT_EQ(2, profiler.task(1).invocations);
}

// The stored name is cut to its first 31 characters. A later lookup with the full 40-character
// name still returns task 0 instead of adding a third task.
TEST_F(TaskProfilerTest, LongNamesAreCutAndStillFindTheirTask) {
    TaskProfiler profiler(fakeClock);
    const char* longName = "a-name-of-forty-characters-for-the-table";
    EXPECT_EQ(0, profiler.switchToNamed(longName));
    profiler.switchToNamed("other");
    EXPECT_EQ(0, profiler.switchToNamed(longName));
    EXPECT_EQ(2, profiler.taskCount());
    EXPECT_EQ(std::string("a-name-of-forty-characters-for-"), profiler.task(0).name);
}

// Trace: +3 Mb, -2 Mb, +1 Mb gives 4 Mb allocated, 2 Mb freed and a peak of 3 Mb live. Two reads
// of 0.5 Mb print as 1.000 and one write of 0.25 Mb as 0.250.
TEST_F(TaskProfilerTest, CountsHeapAndDiskTraffic) {
    TaskProfiler profiler(fakeClock);
    profiler.addAllocation(100);  // no current task: ignored
    profiler.switchToNamed("io");
    profiler.addAllocation(3 << 20);
    profiler.addDeallocation(2 << 20);
    profiler.addAllocation(1 << 20);
    profiler.countOpen();
    profiler.addRead(1 << 19);
    profiler.addRead(1 << 19);
    profiler.addWrite(1 << 18);
    const TaskRecord& t = profiler.task(0);
    EXPECT_EQ(4 << 20, t.allocatedBytes);
    EXPECT_EQ(3 << 20, t.maximumBytes);
    EXPECT_EQ(2, t.reads);
    EXPECT_EQ(1, t.writes);

    std::string text = report(profiler);
    EXPECT_NE(std::string::npos,
              text.find("io                                 4.000     2.000     3.000\r\n"));
    EXPECT_NE(std::string::npos,
              text.find("io                              1     2   1.000     1   0.250\r\n"));
}

// Failing to create the file returns -1, because the report's directory does not exist.
TEST_F(TaskProfilerTest, UncreatableReportFails) {
    TaskProfiler profiler(fakeClock);
    std::string path = folder / "missing/report.txt";
    EXPECT_EQ(-1, profiler.writeReport(path.c_str()));
}

}  // namespace
