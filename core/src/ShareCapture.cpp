/*
 * Turns the current frame into a file in three steps, from texture to PNG bytes in memory to one
 * write at a fixed path, and separately logs how a share ended.
 */
#include "ShareCapture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/ImageConversion.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"

namespace velmora::share {

std::string WriteScreenshot() {
    auto texture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const std::vector<uint8_t> png = engine::ImageConversion::EncodeToPNG(*texture);
    const std::string folder = engine::Application::temporaryCachePath();
    // With an error_code a failed create does not throw; the stream then cannot open, and the
    // check after the write logs it.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    const std::string path = folder + "/shared img.png";
    // The name is fixed, so trunc makes a new capture replace the last one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) engine::Log::Error("Couldn't write file: " + path);
    return path;
}

void LogResult(bool success, const std::string& message) {
    if (success) {
        engine::Log::Info("Share succeeded: " + message);
    } else {
        engine::Log::Error("Share error: " + message);
    }
}

}  // namespace velmora::share
