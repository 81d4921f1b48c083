/*
 * Runs work on a few worker threads and hands the results back to the main thread. Post() queues
 * an item, WorkerLoop() runs its work with the mutex released and moves it to finished_, and
 * Deliver() later runs the deliveries that are due. One mutex guards the queue, the finished list,
 * the running count and the stop flag. The BackgroundWork calls at the end go to the running
 * world's queue; without a world, Run() does both parts at once on the calling thread.
 */
#include "BackgroundQueue.h"

#include <algorithm>
#include <exception>
#include <string>

#include "World.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"

namespace engine::detail {

namespace {
// Two: one decode may still run while the next frame's starts, and a QR check needs no more.
constexpr unsigned kWorkers = 2;
}  // namespace

void BackgroundQueue::Post(std::function<void()> work, std::function<void()> deliver,
                           double notBefore) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (workers_.empty()) {
        // hardware_concurrency() may return 0 when the number is unknown: 0 gives 1 worker, and 8
        // still gives 2.
        const unsigned n = std::max(1u, std::min(kWorkers, std::thread::hardware_concurrency()));
        for (unsigned i = 0; i < n; ++i)
            workers_.emplace_back([this] { WorkerLoop(); });
    }
    queued_.push_back({std::move(work), std::move(deliver), notBefore});
    wake_.notify_one();
}

void BackgroundQueue::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) return;
        Item item = std::move(queued_.front());
        queued_.pop_front();
        ++running_;
        lock.unlock();
        try {
            item.work();
        } catch (...) {
            // BackgroundWork::Run<T> turns a throw into the result; plain work has no one to
            // tell, and the delivery still runs.
        }
        item.work = nullptr;  // what it captured goes now, off the main thread
        lock.lock();
        // Counted down and listed under one lock, so when WaitIdle() sees no work left, the
        // deliveries are already in finished_.
        --running_;
        finished_.push_back(std::move(item));
        if (running_ == 0 && queued_.empty()) idle_.notify_all();
    }
}

void BackgroundQueue::Deliver(double frameTime) {
    std::vector<Item> due;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        std::vector<Item> later;
        for (Item& item : finished_) {
            if (item.notBefore <= frameTime + kTimeEpsilon) {
                due.push_back(std::move(item));
            } else {
                later.push_back(std::move(item));
            }
        }
        finished_ = std::move(later);
    }
    // The mutex is free here, so a delivery may post new work without a deadlock.
    for (Item& item : due) {
        try {
            if (item.deliver) item.deliver();
        } catch (const std::exception& e) {
            Log::Error(std::string("Background work delivery failed: ") + e.what());
        }
    }
}

void BackgroundQueue::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (running_ == 0 && queued_.empty()); });
}

void BackgroundQueue::Stop() {
    // Declared before the locks, so what these hold is destroyed after the mutex is released;
    // freeing a callback's captures may run code of its own.
    std::vector<std::thread> workers;
    std::deque<Item> dropped;
    std::vector<Item> undelivered;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
        dropped.swap(queued_);
    }
    wake_.notify_all();
    idle_.notify_all();
    for (auto& t : workers)
        t.join();
    // Taken only after the joins, because a worker that was busy when the stop came still adds its
    // item to finished_ before it leaves.
    std::lock_guard lock(mutex_);
    undelivered.swap(finished_);
}

}  // namespace engine::detail

namespace engine {

namespace detail {
void LogListenerFailure(const char* what) {
    Log::Error(std::string("Background work listener failed: ") + what);
}
}  // namespace detail

void BackgroundWork::Run(std::function<void()> work, std::function<void()> deliver,
                         double notBefore) {
    World* world = World::Running();
    if (!world) {
        if (work) work();
        if (deliver) deliver();
        return;
    }
    world->background().Post(std::move(work), std::move(deliver), notBefore);
}

void BackgroundWork::WaitForWorkers() {
    if (World* world = World::Running()) world->background().WaitIdle();
}

int BackgroundWork::workerCount() {
    World* world = World::Running();
    return world ? world->background().workerCount() : 0;
}

}  // namespace engine
