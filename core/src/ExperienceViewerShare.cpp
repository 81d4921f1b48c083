// Screenshot sharing from the viewing scene.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/ExperienceViewer.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ShareSheet.h"
#include "engine/graphics/Texture2D.h"
#include "spine/MenuPresenter.h"

namespace velmora {

void ExperienceViewer::OnShareButton() {
    StartRoutine(ShareScreenshotRoutine());
}

engine::Routine ExperienceViewer::ShareScreenshotRoutine() {
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::watermarkMenu);
    co_await engine::NextFrame{};
    co_await engine::WaitForEndOfFrame{};
    auto texture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const std::vector<uint8_t> png = engine::ImageConversion::EncodeToPNG(*texture);
    const std::string folder = engine::Application::temporaryCachePath();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    const std::string path = folder + "/shared img.png";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        if (!out) engine::Log::Error("Couldn't write file: " + path);
    }
    engine::ShareSheet::Current().Share(
        {path, "", ""},
        [alive = engine::Ref<ExperienceViewer>(this)](const engine::ShareResult& r) {
            if (auto* v = alive.get()) v->ShareCallback(r.success, r.message);
        });
    texture.reset();
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::viewMenu);
}

void ExperienceViewer::ShareCallback(bool success, const std::string& message) {
    if (success) {
        engine::Log::Info("Share succeeded: " + message);
    } else {
        engine::Log::Error("Share error: " + message);
    }
}

}  // namespace velmora
