#pragma once
// Plain GET downloads of pictures and raw bytes, run on the shared routine runner. No backend
// headers are sent: these URLs point at file storage, not at the API.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"

namespace engine {
class Texture2D;
}

namespace velmora {

class MenuUtilities {
  public:
    // Receives the decoded picture, or null after "Error loading image (maybe no image): {0}".
    using ImageCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
    // Receives the body, or nothing after "Error loading asset: {0}".
    using BytesCallback = std::function<void(std::optional<std::string>)>;

    // Largest picture side accepted from a download; the decoded pixels are bounded too
    // (ImageConversion::kDefaultMaxDecodedBytes).
    static constexpr int kMaxPictureDimension = 8192;
    // The most a picture file or a side asset may hold as downloaded (bytes); the web layer's
    // setting stays the ceiling.
    static constexpr std::uint64_t kPictureAnswerLimit = 64ull << 20;
    static constexpr std::uint64_t kAssetAnswerLimit = 64ull << 20;

    static void GetImageAsset(const std::string& url, ImageCallback callback);
    static engine::Routine GetImageAssetRoutine(std::string url, ImageCallback callback);
    static void GetGenericAsset(const std::string& url, BytesCallback callback);
    static engine::Routine GetGenericAssetRoutine(std::string url, BytesCallback callback);
};

}  // namespace velmora
