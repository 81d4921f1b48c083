#pragma once
// The workers of one engine and the deliveries waiting for the main thread. Private to the
// core; BackgroundWork reaches it through the running world.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {

class BackgroundQueue {
  public:
    BackgroundQueue() = default;
    ~BackgroundQueue() { Stop(); }
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    void Post(std::function<void()> work, std::function<void()> deliver, double notBefore);
    // Main thread, at a frame's start: the deliveries whose work ended and whose time has come.
    void Deliver(double frameTime);
    void WaitIdle();
    // Lets the running work end, drops the rest and every delivery; later posts are dropped.
    void Stop();
    [[nodiscard]] int workerCount() const { return static_cast<int>(workers_.size()); }

  private:
    struct Item {
        std::function<void()> work;
        std::function<void()> deliver;
        double notBefore;
    };
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Item> queued_;
    std::vector<Item> finished_;  // in the order their work ended
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine::detail
