// Screenshot sharing from the viewing scene.
#include "ShareCapture.h"
#include "core/ExperienceViewer.h"
#include "engine/core/ShareSheet.h"
#include "spine/MenuPresenter.h"

namespace velmora {

void ExperienceViewer::OnShareButton() {
    StartRoutine(ShareScreenshotRoutine());
}

engine::Routine ExperienceViewer::ShareScreenshotRoutine() {
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::watermarkMenu);
    // The watermark menu has just been requested; waiting for the next frame and then for its end
    // lets it be drawn before the screenshot is taken.
    co_await engine::NextFrame{};
    co_await engine::WaitForEndOfFrame{};
    const std::string path = share::WriteScreenshot();
    // The callback holds a Ref instead of a bare `this` and tests it, because the result may
    // arrive after the viewer is gone.
    engine::ShareSheet::Current().Share(
        {path, "", ""},
        [alive = engine::Ref<ExperienceViewer>(this)](const engine::ShareResult& r) {
            if (auto* v = alive.get()) v->ShareCallback(r.success, r.message);
        });
    // Runs once Share returns, without waiting for the callback.
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::viewMenu);
}

void ExperienceViewer::ShareCallback(bool success, const std::string& message) {
    share::LogResult(success, message);
}

}  // namespace velmora
