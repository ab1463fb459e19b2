#include "core/thread_team.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace thread_team {

namespace {

thread_local int workerNumber = 0;
thread_local bool insideLoop = false;

// Marks the calling thread as worker `worker` of a loop while it lives.
class LoopScope {
public:
    explicit LoopScope(int worker) : worker_(workerNumber), inside_(insideLoop) {
        workerNumber = worker;
        insideLoop = true;
    }
    ~LoopScope() {
        workerNumber = worker_;
        insideLoop = inside_;
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    int worker_;
    bool inside_;
};

struct Loop {
    RangeBody body = nullptr;
    void* context = nullptr;
    int count = 0;
    int chunk = 1;
    int threads = 1;
};

// How long an idle worker, or a caller whose loop's last chunks are still
// running, keeps looking for work before it sleeps. Stages often start one
// loop a fraction of a millisecond after another; a thread woken from sleep
// comes tens to hundreds of microseconds later than one that is still
// looking. Each look yields the processor, so a look never keeps a thread
// that has work off it.
constexpr auto kLookBeforeSleeping = std::chrono::microseconds(1000);

// Calls ready() until it is true or kLookBeforeSleeping has passed, yielding
// between calls. True when ready() was.
template <class Ready>
bool lookFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
    for (int looks = 0;; ++looks) {
        if (ready()) return true;
        if (looks % 16 == 15 && std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
}

// The process-wide team. One loop runs at a time; its chunks are claimed
// through one atomic word that holds the loop's generation (high half) and
// its next index (low half): a worker still holding the previous loop's
// generation cannot claim anything of the next loop, and the caller never
// has to wait for a worker to leave.
//
// A loop is posted under a sequence number: odd while its fields are being
// written, then twice its generation. A worker copies the fields between two
// reads of the same even number, so it never takes half of one loop and half
// of the next.
class Team {
public:
    static Team& instance() {
        static Team team;
        return team;
    }

    ~Team() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_.store(true);
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    // false when the team is taken (by another thread's loop).
    bool run(const Loop& loop) {
        std::unique_lock<std::mutex> running(loopMutex_, std::try_to_lock);
        if (!running.owns_lock()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Workers are started as the thread count first needs them.
            while (static_cast<int>(workers_.size()) + 1 < loop.threads) {
                const int number = static_cast<int>(workers_.size()) + 1;
                workers_.emplace_back(&Team::serve, this, number, generation_);
            }
            failure_ = nullptr;
        }
        const std::uint32_t generation = ++generation_;
        sequence_.store(2 * std::uint64_t{generation} - 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        body_.store(loop.body, std::memory_order_relaxed);
        context_.store(loop.context, std::memory_order_relaxed);
        count_.store(loop.count, std::memory_order_relaxed);
        chunk_.store(loop.chunk, std::memory_order_relaxed);
        threads_.store(loop.threads, std::memory_order_relaxed);
        finished_.store(0, std::memory_order_relaxed);
        claim_.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
        // Sequentially consistent with the sleepers' count: either a worker
        // going to sleep sees this loop, or this sees the worker and wakes it.
        sequence_.store(2 * std::uint64_t{generation});
        if (sleepers_.load() > 0) {
            { std::lock_guard<std::mutex> lock(mutex_); }
            wake_.notify_all();
        }
        work(loop, generation, 0);
        auto done = [&] { return finished_.load(std::memory_order_acquire) >= loop.count; };
        if (!lookFor(done)) {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, done);
        }
        std::exception_ptr failure;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failure = failure_;
            failure_ = nullptr;
        }
        if (failure != nullptr) std::rethrow_exception(failure);
        return true;
    }

private:
    Team() = default;

    // The loop posted after generation `seen`, copied into loop; false while
    // there is none (or one is being posted).
    bool posted(std::uint32_t seen, std::uint32_t& generation, Loop& loop) const {
        const std::uint64_t before = sequence_.load();
        if (before % 2 != 0 || before / 2 == seen) return false;
        loop.body = body_.load(std::memory_order_relaxed);
        loop.context = context_.load(std::memory_order_relaxed);
        loop.count = count_.load(std::memory_order_relaxed);
        loop.chunk = chunk_.load(std::memory_order_relaxed);
        loop.threads = threads_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != before) return false;
        generation = static_cast<std::uint32_t>(before / 2);
        return true;
    }

    // A worker's life: looking for, or asleep until, a loop that includes it.
    void serve(int number, std::uint32_t seen) {
        for (;;) {
            std::uint32_t generation = 0;
            Loop loop;
            auto next = [&] { return stopping_.load() || posted(seen, generation, loop); };
            if (!lookFor(next)) {
                std::unique_lock<std::mutex> lock(mutex_);
                sleepers_.fetch_add(1);
                wake_.wait(lock, next);
                sleepers_.fetch_sub(1);
            }
            if (stopping_.load()) return;
            seen = generation;
            if (number < loop.threads) work(loop, generation, number);
        }
    }

    // Claims and runs chunks of the loop of `generation` until none is left.
    void work(const Loop& loop, std::uint32_t generation, int worker) {
        LoopScope scope(worker);
        const std::uint64_t mine = static_cast<std::uint64_t>(generation) << 32;
        std::uint64_t word = claim_.load(std::memory_order_acquire);
        for (;;) {
            if ((word & ~std::uint64_t{0xffffffff}) != mine) return;
            const int begin = static_cast<int>(word & 0xffffffff);
            if (begin >= loop.count) return;
            const int end = begin + std::min(loop.chunk, loop.count - begin);
            if (!claim_.compare_exchange_weak(word, mine | static_cast<std::uint32_t>(end),
                                              std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            try {
                loop.body(loop.context, begin, end, worker);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (failure_ == nullptr) failure_ = std::current_exception();
            }
            const int done =
                finished_.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin);
            if (done >= loop.count) {
                // The lock orders this wake-up after the caller's last look.
                { std::lock_guard<std::mutex> lock(mutex_); }
                done_.notify_all();
                return;
            }
            word = claim_.load(std::memory_order_acquire);
        }
    }

    std::mutex loopMutex_;  // held by the thread whose loop runs
    std::mutex mutex_;      // guards workers_ and failure_, and orders sleeping and waking
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
    std::uint32_t generation_ = 0;  // written by the thread whose loop runs
    std::exception_ptr failure_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> sleepers_{0};
    // The posted loop.
    std::atomic<std::uint64_t> sequence_{0};
    std::atomic<RangeBody> body_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<int> count_{0};
    std::atomic<int> chunk_{1};
    std::atomic<int> threads_{1};
    std::atomic<std::uint64_t> claim_{0};
    std::atomic<int> finished_{0};
};

}  // namespace

int threadCount() {
    return std::max(1, omp_get_max_threads());
}

int currentWorker() {
    return workerNumber;
}

int chunkFor(int count, int threads, int perThread) {
    const long parts = static_cast<long>(std::max(threads, 1)) * std::max(perThread, 1);
    return static_cast<int>(std::max<long>(1, (count + parts - 1) / parts));
}

void runRanges(int count, int chunk, int threads, RangeBody body, void* context) {
    if (count <= 0) return;
    chunk = std::max(chunk, 1);
    if (threads <= 0) threads = threadCount();
    const int chunks = (count - 1) / chunk + 1;
    threads = std::min(threads, chunks);
    if (threads > 1 && !insideLoop) {
        Loop loop;
        loop.body = body;
        loop.context = context;
        loop.count = count;
        loop.chunk = chunk;
        loop.threads = threads;
        if (Team::instance().run(loop)) return;
    }
    // One thread: the caller runs every chunk in order (inside a loop, as the
    // worker it already is).
    auto serial = [&] {
        for (int begin = 0; begin < count; begin += chunk)
            body(context, begin, std::min(count, begin + chunk), 0);
    };
    if (insideLoop) {
        serial();
        return;
    }
    LoopScope scope(0);
    serial();
}

}  // namespace thread_team
