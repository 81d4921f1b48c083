/*
 * Holds the process-wide share sheet, by default a simulated one that stores each request and
 * reports success; setting null restores such a default.
 */
#include "engine/core/ShareSheet.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::shared_ptr<ShareSheet>& CurrentSheet() {
    static std::shared_ptr<ShareSheet> sheet = std::make_shared<SimulatedShareSheet>();
    return sheet;
}
}  // namespace

ShareSheet& ShareSheet::Current() {
    return *CurrentSheet();
}

void ShareSheet::SetCurrent(std::shared_ptr<ShareSheet> sheet) {
    CurrentSheet() = sheet ? std::move(sheet) : std::make_shared<SimulatedShareSheet>();
}

void SimulatedShareSheet::Share(const ShareRequest& request,
                                std::function<void(const ShareResult&)> onResult) {
    requests_.push_back(request);
    // The callback runs before Share returns, and an empty one is allowed.
    if (onResult) onResult(ShareResult{true, ""});
}

}  // namespace engine
