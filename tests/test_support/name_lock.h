// Runs work on another thread while this one holds the process-wide lock of
// the changeable name tables.
#pragma once

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "core/name_table.h"

// True when work finished while the lock was held. Work that waits for the
// lock cannot finish: the lock is let go after 30 s so that it ends.
template <typename Work>
bool finishesWhileNameLockIsHeld(Work work) {
    std::unique_lock<NameTableLock> held(nameTableLock());
    std::promise<void> finished;
    std::thread worker([&] {
        work();
        finished.set_value();
    });
    bool inTime =
        finished.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    held.unlock();
    worker.join();
    return inTime;
}
