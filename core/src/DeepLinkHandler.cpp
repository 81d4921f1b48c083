/*
 * Turns an activated link into an experience code and hands it to the controller. Links arrive
 * through the activation event or, for a cold start, through Start. Both paths strip the address
 * prefix, then wait briefly before ProcessCode runs.
 */
#include "core/DeepLinkHandler.h"

#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/core/DeepLinks.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"

namespace velmora {

namespace {

// How long a link waits before it is processed: the scene that receives it settles first.
constexpr double kProcessDelaySeconds = 0.5;

std::string RemoveAll(std::string text, const std::string& part) {
    // An empty part is found at every position and erases nothing, so the loop below would not
    // end.
    if (part.empty()) return text;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

}  // namespace

std::string DeepLinkHandler::QrPrefix(const std::string& scheme) {
    std::string base = BackendBuildSettings::Current().productionApi;
    // Cuts the configured scheme so that the caller's can be put in front. The base must end in a
    // slash, since "qr/read/" is appended directly.
    if (const size_t sep = base.find("://"); sep != std::string::npos) base.erase(0, sep + 3);
    return scheme + "://" + base + "qr/read/";
}

std::string DeepLinkHandler::CodeWithoutPrefix(const std::string& text, const std::string& prefix) {
    std::string code = RemoveAll(text, prefix);
    // A remainder of "ab/cd" becomes the code "ab.cd".
    for (char& c : code)
        if (c == '/') c = '.';
    return code;
}

std::string DeepLinkHandler::CodeFromLink(const std::string& uri) {
    const std::string https = QrPrefix("https");
    if (RemoveAll(uri, https).find("http://") != std::string::npos)
        return CodeWithoutPrefix(uri, QrPrefix("http"));
    return CodeWithoutPrefix(uri, https);
}

void DeepLinkHandler::OnEnable() {
    listener_ = engine::DeepLinks::linkActivated().Add(
        [this](const std::string& link) { Instance_LinkActivated(link); });
}

void DeepLinkHandler::OnDisable() {
    engine::DeepLinks::linkActivated().Remove(listener_);
    listener_ = 0;
}

void DeepLinkHandler::Start() {
    // The link the app was launched with counts as activated once, in the first menu scene.
    if (std::string launch = engine::DeepLinks::TakeLaunchLink(); !launch.empty())
        Instance_LinkActivated(launch);
}

void DeepLinkHandler::Instance_LinkActivated(const std::string& link) {
    engine::Log::Info("Deep link: " + engine::UrlForDisplay(link));
    std::string code = CodeFromLink(link);
    if (!code.empty()) StartRoutine(DelayedProcess(std::move(code)));
}

// The path is taken by value, because a reference could dangle by the time the wait ends.
engine::Routine DeepLinkHandler::DelayedProcess(std::string path) {
    co_await engine::WaitForSeconds{kProcessDelaySeconds};
    // Looked up after the wait, so a controller that appeared meanwhile is found. The wired one
    // takes precedence.
    Velm* controller = velm.get() ? velm.get() : Velm::Instance();
    if (!controller) {
        engine::Log::Warning("No controller for the deep link");
        co_return;
    }
    controller->ProcessCode(path);
}

}  // namespace velmora
