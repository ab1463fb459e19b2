/*
 * Tests the thread team's loop helpers: forEachRange hands its body half-open chunks [begin, end)
 * with a worker number, forEachIndex hands single indices, and currentWorker reports the calling
 * worker's number. The cases check that every index runs exactly once and that worker numbers stay
 * below the thread count, whether it is passed in or taken from the OpenMP setting. They also
 * check that nested loops stay on their caller, that an exception is rethrown only after the loop
 * finishes, and that two concurrent callers both complete. ThreadCountScope puts back any OpenMP
 * setting a test changes.
 */
#include "core/thread_team.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Restores the OpenMP thread count a test changes.
class ThreadCountScope {
public:
    // Saves the current OpenMP maximum before changing it, so the destructor can restore it even
    // when an assertion ends the test early.
    explicit ThreadCountScope(int threads) : previous_(omp_get_max_threads()) {
        omp_set_num_threads(threads);
    }
    ~ThreadCountScope() { omp_set_num_threads(previous_); }

private:
    int previous_;
};

TEST(ThreadTeam, RunsEveryIndexOnceOnWorkersBelowTheCount) {
    struct Case {
        int count, chunk, threads;
    };
    // The cases cover a single index and counts that the chunk does not divide (1000 by 64 leaves
    // a last chunk of 40). They also cover a chunk almost as large as the count (1001 by 1000
    // gives chunks of 1000 and 1) and more threads than chunks (100 by 7 on 16 threads).
    const Case cases[] = {{1, 1, 4},       {7, 1, 4}, {1000, 1, 4}, {1000, 64, 3},
                          {1001, 1000, 8}, {5, 1, 1}, {100, 7, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " indices, chunk " << c.chunk << ", "
                                          << c.threads << " threads");
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.count));
        // Each counter is zeroed explicitly before the loop so a count of 1 means exactly one run.
        for (auto& r : runs) r.store(0);
        std::atomic<int> badWorker{0}, badChunk{0};
        thread_team::forEachRange(
            c.count, c.chunk,
            [&](int begin, int end, int worker) {
                if (worker < 0 || worker >= c.threads) badWorker.fetch_add(1);
                // A chunk may be shorter than the requested size, as the last chunk of 1000 by 64
                // is, but it is never empty or longer.
                if (end - begin > c.chunk || end <= begin) badChunk.fetch_add(1);
                // currentWorker, called inside the body, must agree with the worker number the
                // body was given.
                if (thread_team::currentWorker() != worker) badWorker.fetch_add(1);
                for (int i = begin; i < end; ++i) runs[static_cast<size_t>(i)].fetch_add(1);
            },
            c.threads);
        // ASSERT stops at the first index that ran zero times or twice and names it, instead of
        // reporting every later index.
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(1, runs[static_cast<size_t>(i)].load()) << i;
        EXPECT_EQ(0, badWorker.load());
        EXPECT_EQ(0, badChunk.load());
    }
}

TEST(ThreadTeam, ThreadCountFollowsTheOpenMpSetting) {
    ThreadCountScope scope(3);
    EXPECT_EQ(3, thread_team::threadCount());
    std::atomic<int> highest{0};
    // With 3000 single indices the team has many chances to use every thread. The body keeps the
    // highest worker number seen; the compare-exchange loop retries while another thread has
    // raised the maximum first.
    thread_team::forEachIndex(3000, 1, [&](int, int worker) {
        int seen = highest.load();
        while (worker > seen && !highest.compare_exchange_weak(seen, worker)) {
        }
    });
    // Only an upper bound is checked, because how many threads actually pick up work depends on
    // scheduling.
    EXPECT_LT(highest.load(), 3);
    // The scope's destructor still restores the value from before the test, not 3.
    omp_set_num_threads(1);
    EXPECT_EQ(1, thread_team::threadCount());
    // One thread: every index on the caller, in order.
    std::vector<int> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    // order is an unsynchronized vector, which works only because a single thread runs every index
    // here.
    thread_team::forEachIndex(50, 4, [&](int i, int) {
        order.push_back(i);
        if (std::this_thread::get_id() != caller) elsewhere = true;
    });
    ASSERT_EQ(50u, order.size());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(i, order[static_cast<size_t>(i)]);
    EXPECT_FALSE(elsewhere);
}

TEST(ThreadTeam, NestedLoopsRunOnTheirCallerAndKeepItsWorkerNumber) {
    std::atomic<int> wrongThread{0}, wrongNumber{0}, inner{0};
    thread_team::forEachIndex(
        64, 1,
        [&](int, int worker) {
            const std::thread::id outer = std::this_thread::get_id();
            // The inner loop asks for 4 threads but runs on the outer body's thread. Its body
            // receives worker 0, while currentWorker still reports the outer worker's number.
            thread_team::forEachIndex(
                10, 1,
                [&](int, int innerWorker) {
                    if (std::this_thread::get_id() != outer) wrongThread.fetch_add(1);
                    if (innerWorker != 0 || thread_team::currentWorker() != worker)
                        wrongNumber.fetch_add(1);
                    inner.fetch_add(1);
                },
                4);
        },
        4);
    // 64 outer indices times 10 inner indices each.
    EXPECT_EQ(640, inner.load());
    EXPECT_EQ(0, wrongThread.load());
    EXPECT_EQ(0, wrongNumber.load());
    // Back on the calling thread after the loops, currentWorker is 0.
    EXPECT_EQ(0, thread_team::currentWorker());
}

TEST(ThreadTeam, AThrowingBodyFinishesTheLoopAndRethrowsToTheCaller) {
    std::atomic<int> runs{0};
    EXPECT_THROW(thread_team::forEachIndex(
                     200, 1,
                     [&](int i, int) {
                         runs.fetch_add(1);
                         if (i == 17) throw std::runtime_error("item 17");
                     },
                     4),
                 std::runtime_error);
    // All 200 indices still run although index 17 throws, so the exception reaches the caller only
    // after the whole loop.
    EXPECT_EQ(200, runs.load());
    // The team serves the next loop as usual.
    std::atomic<int> after{0};
    thread_team::forEachIndex(
        100, 1, [&](int, int) { after.fetch_add(1); }, 4);
    // A full count on the next loop shows the exception left no worker stuck or missing.
    EXPECT_EQ(100, after.load());
}

TEST(ThreadTeam, EveryWorkerJoinsLoopsWhetherStillLookingOrAsleep) {
    // Each index holds its thread until all four threads hold one, so every
    // round needs every worker: right after the last round (still looking
    // for work) and after a pause long enough for them to fall asleep. A
    // worker that missed its wake-up would hang the round.
    constexpr int kThreads = 4;
    for (int round = 0; round < 20; ++round) {
        if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::atomic<int> arrived{0};
        std::atomic<int> workers[kThreads] = {{0}, {0}, {0}, {0}};
        thread_team::forEachIndex(
            kThreads, 1,
            [&](int, int worker) {
                // If one worker received two indices, it would spin in the first and never reach
                // the second, so the loop would hang. A count of exactly one per worker shows each
                // worker took one index.
                workers[worker].fetch_add(1);
                arrived.fetch_add(1);
                while (arrived.load() < kThreads) std::this_thread::yield();
            },
            kThreads);
        for (const auto& count : workers) EXPECT_EQ(1, count.load()) << "round " << round;
    }
}

TEST(ThreadTeam, LoopsFromTwoThreadsAtOnceBothComplete) {
    // One runs on the team, the other (finding the team taken) on its caller;
    // either way every index runs once.
    std::atomic<long> sums[2] = {{0}, {0}};
    // Each call runs 50 loops over indices 0 to 99, whose sum is 4950, so each total must be 50 ×
    // 4950 = 247500.
    auto loop = [&](int k) {
        for (int round = 0; round < 50; ++round)
            thread_team::forEachIndex(
                100, 1, [&](int i, int) { sums[k].fetch_add(i); }, 4);
    };
    // The second caller starts on its own thread while this thread runs the same loop, so the two
    // compete for the team.
    std::thread other(loop, 1);
    loop(0);
    other.join();
    EXPECT_EQ(50L * 4950, sums[0].load());
    EXPECT_EQ(50L * 4950, sums[1].load());
}

}  // namespace
