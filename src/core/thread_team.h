// The thread team: worker threads that share loops with the calling thread.
//
// A loop's indices are handed out a chunk at a time to whichever thread comes
// free first, and the caller waits for the indices to be done, never for every
// worker to arrive. A worker whose processor another program holds for a while
// takes fewer chunks, and one that wakes after the loop has ended finds nothing
// left and goes back to idling. Idle workers and a waiting caller look for
// work for a millisecond, yielding the processor at every look,
// and then sleep on condition variables: a loop that follows another starts
// at once, and a thread with nothing to do never holds a processor that a
// thread still working on the loop needs.
//
// The number of threads of a loop follows omp_get_max_threads() on the calling
// thread (what omp_set_num_threads and the OpenMP environment set), so one
// setting gives the count of every parallel stage. The caller is worker 0.
// A loop started inside a loop, or while another thread runs one, runs on its
// caller alone. An exception thrown by the body is rethrown to the caller once
// every index is done (the first one, when several throw).
#pragma once

#include <type_traits>

namespace thread_team {

// body(context, begin, end, worker) runs indices [begin, end) on worker
// `worker` (0 <= worker < the loop's thread count).
using RangeBody = void (*)(void* context, int begin, int end, int worker);

// The thread count the next loop started on this thread uses, the caller
// included (at least 1).
int threadCount();

// The number of the calling thread in the loop it is running: 0 for the
// caller of a loop and for any thread outside one.
int currentWorker();

// Runs body over [0, count) in chunks of `chunk` indices on up to `threads`
// threads (0: threadCount()).
void runRanges(int count, int chunk, int threads, RangeBody body, void* context);

// body(begin, end, worker) over [0, count) in chunks of `chunk` indices.
template <class Body>
void forEachRange(int count, int chunk, Body&& body, int threads = 0) {
    using B = std::remove_reference_t<Body>;
    runRanges(
        count, chunk, threads,
        [](void* context, int begin, int end, int worker) {
            (*static_cast<B*>(context))(begin, end, worker);
        },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// body(index, worker) for every index of [0, count), handed out `chunk` at a
// time.
template <class Body>
void forEachIndex(int count, int chunk, Body&& body, int threads = 0) {
    forEachRange(
        count, chunk,
        [&body](int begin, int end, int worker) {
            for (int i = begin; i < end; ++i) body(i, worker);
        },
        threads);
}

// A chunk size that gives each of `threads` threads about `perThread` chunks
// of [0, count) (at least 1 index a chunk).
int chunkFor(int count, int threads, int perThread = 8);

}  // namespace thread_team
