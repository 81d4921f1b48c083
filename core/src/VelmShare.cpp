// Screenshot sharing from the menu scene.
#include "ShareCapture.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/core/ShareSheet.h"
#include "spine/MenuPresenter.h"

namespace velmora {

void Velm::OnShareButton() {
    StartRoutine(ShareScreenshotRoutine());
}

// The watermark menu goes up first, then a full frame and the end of the next one pass, so the
// menu has been drawn when the screenshot is taken.
engine::Routine Velm::ShareScreenshotRoutine() {
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::watermarkMenu);
    co_await engine::NextFrame{};
    co_await engine::WaitForEndOfFrame{};

    const std::string path = share::WriteScreenshot();
    engine::ShareSheet::Current().Share(
        {path, "Subject goes here", "Hello world!"},
        [this, alive = engine::Ref<Velm>(this)](const engine::ShareResult& r) {
            if (alive) ShareCallback(r.success, r.message);
        });
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::viewMenu);
}

// A non-empty error is logged alone; completion and activity type are logged only without one.
void Velm::ShareCallback(bool completed, const std::string& activityType,
                         const std::string& error) {
    if (!error.empty()) {
        engine::Log::Error(error);
        return;
    }
    engine::Log::Info("Completed: " + std::string(completed ? "True" : "False"));
    engine::Log::Info("ActivityType: " + activityType);
}

void Velm::ShareCallback(bool success, const std::string& message) {
    share::LogResult(success, message);
}

}  // namespace velmora
