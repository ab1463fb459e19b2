#include "core/thread_team.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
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

// The process-wide team. One loop runs at a time; its chunks are claimed
// through one atomic word that holds the loop's generation (high half) and
// its next index (low half): a worker still holding the previous loop's
// generation cannot claim anything of the next loop, and the caller never
// has to wait for a worker to leave.
class Team {
public:
    static Team& instance() {
        static Team team;
        return team;
    }

    ~Team() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    // false when the team is taken (by another thread's loop).
    bool run(const Loop& loop) {
        std::unique_lock<std::mutex> running(loopMutex_, std::try_to_lock);
        if (!running.owns_lock()) return false;
        std::uint32_t generation;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Workers are started as the thread count first needs them.
            while (static_cast<int>(workers_.size()) + 1 < loop.threads) {
                const int number = static_cast<int>(workers_.size()) + 1;
                workers_.emplace_back(&Team::serve, this, number, generation_);
            }
            generation = ++generation_;
            loop_ = loop;
            finished_.store(0, std::memory_order_relaxed);
            failure_ = nullptr;
            claim_.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
            open_ = true;
        }
        wake_.notify_all();
        work(loop, generation, 0);
        std::exception_ptr failure;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock,
                       [&] { return finished_.load(std::memory_order_acquire) >= loop.count; });
            open_ = false;
            failure = failure_;
            failure_ = nullptr;
        }
        if (failure != nullptr) std::rethrow_exception(failure);
        return true;
    }

private:
    Team() = default;

    // A worker's life: asleep until a loop that includes it opens.
    void serve(int number, std::uint32_t seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (open_ && generation_ != seen); });
            if (stopping_) return;
            seen = generation_;
            if (number >= loop_.threads) continue;
            const Loop loop = loop_;
            lock.unlock();
            work(loop, seen, number);
            lock.lock();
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
    std::mutex mutex_;      // guards the fields below, but the atomics
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
    std::uint32_t generation_ = 0;
    bool open_ = false;
    bool stopping_ = false;
    Loop loop_;
    std::exception_ptr failure_;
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
