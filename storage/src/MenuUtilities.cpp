/*
 * Downloads pictures and raw assets as coroutines started through StaticRoutine. Each routine
 * limits the size of the answer, sends the request, waits for it and then runs the callback, with
 * null or an empty optional after a failure, so a caller hears of either outcome.
 */
#include "storage/MenuUtilities.h"

#include <span>

#include "engine/assets/ImageConversion.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "engine/web/WebRequest.h"
#include "spine/StaticRoutine.h"

namespace velmora {

void MenuUtilities::GetImageAsset(const std::string& url, ImageCallback callback) {
    StaticRoutine::Start(GetImageAssetRoutine(url, std::move(callback)));
}

// The url is taken by value because the coroutine goes on after the caller has returned, when a
// reference could dangle.
engine::Routine MenuUtilities::GetImageAssetRoutine(std::string url, ImageCallback callback) {
    auto request = std::make_shared<engine::WebRequest>(url);
    request->SetMaxResponseBytes(kPictureAnswerLimit);
    request->Send();
    co_await request;
    // Starts out as the request's failure, which the warning below reports when there is nothing
    // to decode.
    engine::Result<std::shared_ptr<engine::Texture2D>> picture = engine::Fail(request->error());
    if (!request->failed()) {
        const std::string& body = request->text();
        picture = engine::ImageConversion::Decode(
            std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()),
            kMaxPictureDimension);
    }
    request.reset();  // disposed before the callback runs
    if (!picture) engine::Log::Warning("Error loading image (maybe no image): " + picture.error());
    if (callback) callback(picture ? std::move(*picture) : nullptr);
}

void MenuUtilities::GetGenericAsset(const std::string& url, BytesCallback callback) {
    StaticRoutine::Start(GetGenericAssetRoutine(url, std::move(callback)));
}

engine::Routine MenuUtilities::GetGenericAssetRoutine(std::string url, BytesCallback callback) {
    auto request = std::make_shared<engine::WebRequest>(url);
    request->SetMaxResponseBytes(kAssetAnswerLimit);
    request->Send();
    co_await request;
    std::optional<std::string> body;
    if (request->failed()) {
        engine::Log::Warning("Error loading asset: " + request->error());
    } else {
        // Copied out, as the request is released before the callback runs.
        body = request->text();
    }
    request.reset();
    if (callback) callback(std::move(body));
}

}  // namespace velmora
