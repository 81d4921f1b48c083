/*
 * Adds pictures to a reference image library on background threads and hands back a job that can
 * be polled or waited for. ScheduleAddImageJob starts one thread per call, which checks the input,
 * reads the pixels, appends to images_ under mutex_ and raises version_. The outcome travels
 * through a small block that the job and the thread share, so either may let go of it first.
 * Readers of the library get copies taken under the same mutex.
 */
#include "engine/ar/ReferenceImageLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Texture2D.h"

namespace engine::ar {

AddReferenceImageJob& AddReferenceImageJob::operator=(AddReferenceImageJob&& other) noexcept {
    if (this != &other) {
        // Assigning over a std::thread that is still joinable ends the program, so the job's own
        // worker is joined first. This blocks until that worker has finished.
        Complete();
        shared_ = std::move(other.shared_);
        worker_ = std::move(other.worker_);
    }
    return *this;
}

AddReferenceImageJob::~AddReferenceImageJob() {
    // Dropping a job waits for its worker, as destroying a joinable std::thread would end the
    // program.
    Complete();
}

void AddReferenceImageJob::Complete() {
    if (worker_.joinable()) worker_.join();
}

bool AddReferenceImageJob::isDone() const {
    // A job that was never scheduled counts as done, so a loop that polls it ends; state() then
    // gives Failed.
    return !shared_ || shared_->state.load() != AddImageJobState::Pending;
}

AddImageJobState AddReferenceImageJob::state() const {
    return shared_ ? shared_->state.load() : AddImageJobState::Failed;
}

const std::string& AddReferenceImageJob::error() const {
    static const std::string kNoJob = "no job was scheduled";
    if (!shared_) return kNoJob;
    static const std::string kPending;
    // The error is written before the state leaves Pending, so it is only read after that.
    return shared_->state.load() == AddImageJobState::Pending ? kPending : shared_->error;
}

namespace {

// What the worker does with the picture: checks it and reads every pixel once, as a tracking
// service extracts its features. A picture of one flat colour has nothing to track.
std::string PreparePicture(const Texture2D& texture) {
    const std::vector<uint8_t>& px = texture.pixels();
    const size_t expected = static_cast<size_t>(texture.width()) * texture.height() * 4;
    if (texture.width() <= 0 || texture.height() <= 0 || px.size() < expected) {
        return "the picture has no pixels";
    }
    uint8_t lo = 255, hi = 0;
    for (size_t i = 0; i < expected; i += 4) {
        // Integer brightness: the weights add up to 256, so white stays 255, and pure red gives
        // 255 * 77 >> 8 = 76.
        auto luma = static_cast<uint8_t>((px[i] * 77 + px[i + 1] * 150 + px[i + 2] * 29) >> 8);
        lo = std::min(lo, luma);
        hi = std::max(hi, luma);
    }
    if (lo == hi) return "the picture has no features (one flat colour)";
    return {};
}

}  // namespace

AddReferenceImageJob MutableReferenceImageLibrary::ScheduleAddImageJob(
    std::shared_ptr<const Texture2D> texture, std::string name, float widthInMetres) {
    AddReferenceImageJob job;
    job.shared_ = std::make_shared<AddReferenceImageJob::Shared>();
    // The worker keeps the library alive until it ends. The library must itself be owned by a
    // shared_ptr, or this call throws.
    auto self = shared_from_this();
    job.worker_ = std::thread([self, shared = job.shared_, texture = std::move(texture),
                               name = std::move(name), widthInMetres] {
        std::string error;
        if (!texture) {
            error = "no picture";
        } else if (name.empty()) {
            error = "the image has no name";
        } else if (!std::isfinite(widthInMetres) || widthInMetres <= 0) {
            error = "the physical width must be above 0";
        } else {
            error = PreparePicture(*texture);
        }
        if (error.empty()) {
            std::lock_guard lock(self->mutex_);
            self->images_.push_back({name, widthInMetres, texture->width(), texture->height()});
            // Raised after the append and inside the lock, so whoever sees the new version and
            // then calls images() finds the new entry.
            self->version_.fetch_add(1);
        }
        shared->error = std::move(error);
        // The local error has been moved from by now, so the shared one is tested.
        shared->state.store(shared->error.empty() ? AddImageJobState::Succeeded
                                                  : AddImageJobState::Failed);
    });
    return job;
}

size_t MutableReferenceImageLibrary::count() const {
    std::lock_guard lock(mutex_);
    return images_.size();
}

std::vector<ReferenceImage> MutableReferenceImageLibrary::images() const {
    std::lock_guard lock(mutex_);
    return images_;
}

}  // namespace engine::ar
