/*
 * Drives coroutine routines on behalf of host components. Start wraps a routine in a shared record
 * and runs it to its first wait; Run then goes through the records, looks at the innermost wait of
 * each and resumes those that are due. Ending, failing and stopping all lead to Finish, which
 * frees the frame and lowers the host's count. A frame must not be destroyed while its own code is
 * executing, so a stop that arrives then only sets a flag, acted on once control is back here.
 */
#include "RoutineScheduler.h"

#include <algorithm>

#include "FrameClock.h"
#include "World.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// What a routine's waits read: the frame and time of the running engine.
uint64_t detail::RoutineClockFrame() {
    World* w = World::Running();
    return w ? w->clock().frameCount() : 0;
}
double detail::RoutineClockTime() {
    World* w = World::Running();
    return w ? w->clock().time() : 0;
}

// The handle holds the record weakly, so it also reads as not running once the scheduler has
// dropped the record.
bool RoutineHandle::IsRunning() const {
    auto r = record_.lock();
    return r && !r->finished;
}

}  // namespace engine

namespace engine::detail {

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    if (!host || !host->gameObject_ || !host->gameObject_->activeInHierarchy() ||
        !host->IsAlive()) {
        std::string n = host && host->gameObject_ ? host->gameObject_->name : std::string("?");
        Log::Error("Routine couldn't be started because the game object '" + n + "' is inactive");
        return {};
    }
    auto rec = std::make_shared<RoutineRecord>();
    rec->root = routine.Release();
    rec->host = host;
    // Counted and listed before the first resume: if the routine stops all routines of its host
    // while in that first stretch, StopAllOf must not leave early on a zero count and must find
    // this record.
    ++host->routineCount_;
    routines_.push_back(rec);
    Resume(rec, rec->root);
    return RoutineHandle(rec);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& rec, Routine::Handle leaf) {
    // The old wait is cleared first, so that what is read after the resume is not the one just
    // served.
    leaf.promise().wait = Routine::Wait::None;
    rec->running = true;
    leaf.resume();
    rec->running = false;
    // The root is tested, not the leaf: a nested routine may end while the outer one still has
    // work to do.
    if (rec->root.done()) {
        if (auto err = rec->root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine failed: ") + e.what());
            } catch (...) {
                Log::Error("Routine failed");
            }
        }
        Finish(*rec);
    } else if (rec->stopRequested) {
        Finish(*rec);
    }
}

void RoutineScheduler::Finish(RoutineRecord& rec) {
    // A second call does nothing, so the frame is destroyed once and the host's count drops once
    // per routine.
    if (rec.finished) return;
    rec.finished = true;
    if (rec.root) {
        rec.root.destroy();
        rec.root = {};
    }
    if (rec.host && rec.host->routineCount_ > 0) --rec.host->routineCount_;
}

void RoutineScheduler::Run(bool endOfFrame) {
    const uint64_t frame = clock_.frameCount();
    const double time = clock_.time();
    // Routines started during this pass lie past n and wait for a later pass; Start has already
    // run them to their first wait.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, because a resumed routine may start another and make the vector
        // reallocate.
        std::shared_ptr<RoutineRecord> rec = routines_[i];
        if (rec->finished) continue;
        Routine::Handle leaf = rec->root;
        // Follows nested routines down to the one that really waits: if the root waits on A and A
        // waits on B, B's wait decides and B is resumed.
        while (leaf.promise().wait == Routine::Wait::Child && leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        auto& p = leaf.promise();
        bool ready = false;
        // A wait asked for in frame 10 is first looked at in frame 11, even when its time is
        // already up.
        const bool laterFrame = frame > p.frameRequested;
        try {
            switch (p.wait) {
                case Routine::Wait::EndOfFrame:
                    ready = endOfFrame;
                    break;
                case Routine::Wait::NextFrame:
                    ready = !endOfFrame && laterFrame;
                    break;
                case Routine::Wait::Seconds:
                    ready = !endOfFrame && laterFrame && time + kTimeEpsilon >= p.resumeAt;
                    break;
                case Routine::Wait::Predicate:
                    if (!endOfFrame && laterFrame) {
                        // Counts as running: a condition that stops its own routine (it
                        // deactivates the host) must not free the frame it runs in.
                        rec->running = true;
                        ready = !p.ready || p.ready();
                        rec->running = false;
                    }
                    break;
                case Routine::Wait::None:
                    ready = !endOfFrame;
                    break;
                case Routine::Wait::Child:
                    // The walk above stops on a Child wait only when the child handle is null, so
                    // there is nothing to resume.
                    ready = false;
                    break;
            }
        } catch (const std::exception& e) {
            rec->running = false;
            Log::Error(std::string("Routine wait failed: ") + e.what());
            Finish(*rec);
            continue;
        }
        // Reached when the condition above stopped its own routine; the frame can be freed now
        // that the condition has returned.
        if (rec->stopRequested) {
            Finish(*rec);
            continue;
        }
        if (ready) Resume(rec, leaf);
    }
    // Removal waits until the loop is over, so the indexes stay valid while routines run.
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->finished; }),
        routines_.end());
}

void RoutineScheduler::Stop(Component* host, const RoutineHandle& handle) {
    auto rec = handle.record().lock();
    // A handle passed with a host other than the record's own is ignored, as is one whose routine
    // has ended.
    if (!rec || rec->host != host || rec->finished) return;
    if (rec->running) {
        rec->stopRequested = true;  // ends when it next waits
    } else {
        Finish(*rec);
    }
}

void RoutineScheduler::StopAllOf(Component* host) {
    if (host->routineCount_ == 0) return;
    for (auto& rec : routines_) {
        if (rec->host != host || rec->finished) continue;
        if (rec->running) {
            rec->stopRequested = true;
        } else {
            Finish(*rec);
        }
    }
}

void RoutineScheduler::Clear() {
    for (auto& r : routines_) {
        if (r->root) r->root.destroy();
        // Emptied so that the record's destructor does not destroy the frame a second time.
        r->root = {};
        r->finished = true;
    }
    routines_.clear();
}

}  // namespace engine::detail
