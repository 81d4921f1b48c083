#pragma once
// The pictures image tracking looks for. A run-time library takes new pictures through a job
// that prepares each picture on a worker thread (the costly part on a real service), so a
// caller may wait for it or keep the frame going.
//
//   auto library = std::make_shared<MutableReferenceImageLibrary>();
//   AddReferenceImageJob job = library->ScheduleAddImageJob(texture, "poster", 0.5f);
//   job.Complete();  // waits; the picture is in the library when it returns
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::ar {

struct ReferenceImage {
    std::string name;
    float width = 0;  // physical width in metres
    int pixelWidth = 0, pixelHeight = 0;
    // Printed height in metres, from the width and the picture's aspect.
    [[nodiscard]] float height() const {
        return pixelWidth > 0 ? width * static_cast<float>(pixelHeight) / pixelWidth : width;
    }
};

enum class AddImageJobState { Pending, Succeeded, Failed };

// One scheduled addition. Move-only; the destructor waits for the worker, so a job dropped
// without Complete() still finishes before its thread goes.
class AddReferenceImageJob {
  public:
    AddReferenceImageJob() = default;
    AddReferenceImageJob(AddReferenceImageJob&&) noexcept = default;
    AddReferenceImageJob& operator=(AddReferenceImageJob&& other) noexcept;
    ~AddReferenceImageJob();

    // Blocks until the worker is done; safe to call more than once.
    void Complete();
    [[nodiscard]] bool isDone() const;
    [[nodiscard]] AddImageJobState state() const;
    // Why the job failed; empty otherwise. Read after Complete().
    [[nodiscard]] const std::string& error() const;

  private:
    friend class MutableReferenceImageLibrary;
    struct Shared {
        std::atomic<AddImageJobState> state{AddImageJobState::Pending};
        std::string error;  // written by the worker before `state` leaves Pending
    };
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

class MutableReferenceImageLibrary
    : public std::enable_shared_from_this<MutableReferenceImageLibrary> {
  public:
    // Adds `texture` under `name` with the physical width `widthInMetres` on a worker thread,
    // which keeps the library alive (so the library must be held by a shared_ptr).
    // The texture is shared with the job; the caller must not change its pixels before the job
    // is done. A null or empty texture, an empty name or a width that is not above 0 fail the
    // job.
    AddReferenceImageJob ScheduleAddImageJob(std::shared_ptr<const Texture2D> texture,
                                             std::string name, float widthInMetres);

    [[nodiscard]] size_t count() const;
    // A copy of the images, in the order they were added.
    [[nodiscard]] std::vector<ReferenceImage> images() const;
    // Bumped by every addition, so readers know when to copy again.
    [[nodiscard]] uint64_t version() const { return version_.load(); }

  private:
    mutable std::mutex mutex_;
    std::vector<ReferenceImage> images_;
    std::atomic<uint64_t> version_{0};
};

}  // namespace engine::ar
