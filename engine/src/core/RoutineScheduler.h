#pragma once
// The routines of one engine: started by their host component, resumed by the frame when their
// wait is over, stopped with their host. Private to the core.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::detail {

struct RoutineRecord {
    Routine::Handle root;
    Component* host = nullptr;
    bool running = false;
    bool finished = false;  // ended, failed or stopped; the frame is gone
    bool stopRequested = false;
    ~RoutineRecord() {
        if (root) root.destroy();
    }
};

class FrameClock;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` at once until its first wait. Refused with an error line (and a handle
    // that is not running) when the host's object is not active.
    RoutineHandle Start(Component* host, Routine routine);
    void Stop(Component* host, const RoutineHandle& handle);
    void StopAllOf(Component* host);
    // Resumes every routine whose wait is over: the end-of-frame waits when `endOfFrame`, every
    // other wait otherwise.
    void Run(bool endOfFrame);
    // Frees every routine's frame (the engine's end).
    void Clear();
    [[nodiscard]] size_t count() const { return routines_.size(); }

  private:
    void Resume(const std::shared_ptr<RoutineRecord>& rec, Routine::Handle leaf);
    static void Finish(RoutineRecord& rec);

    const FrameClock& clock_;
    std::vector<std::shared_ptr<RoutineRecord>> routines_;
};

}  // namespace engine::detail
