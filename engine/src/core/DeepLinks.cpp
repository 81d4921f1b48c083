/*
 * Holds the links given to the current engine. A launch link is kept until TakeLaunchLink()
 * collects it, while Deliver() tells the listeners at once; both also become absoluteURL(), which
 * taking the link leaves as it is.
 */
#include "engine/core/DeepLinks.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"

namespace engine {

namespace {

// One engine's links; added on first use, so it lives and dies with that engine.
struct DeepLinkState {
    std::string absoluteURL;
    std::string launchLink;
    Event<const std::string&> linkActivated;
};

DeepLinkState& Get() {
    Services& services = Engine::Current().services();
    if (auto* s = services.Find<DeepLinkState>()) return *s;
    return services.Emplace<DeepLinkState>();
}

}  // namespace

const std::string& DeepLinks::absoluteURL() {
    return Get().absoluteURL;
}

std::string DeepLinks::TakeLaunchLink() {
    std::string link = std::move(Get().launchLink);
    // A moved-from string has no promised value; clearing it makes a second take return an empty
    // link.
    Get().launchLink.clear();
    return link;
}

Event<const std::string&>& DeepLinks::linkActivated() {
    return Get().linkActivated;
}

void DeepLinks::SetLaunchLink(std::string url) {
    DeepLinkState& s = Get();
    s.absoluteURL = url;
    s.launchLink = std::move(url);
}

void DeepLinks::Deliver(const std::string& url) {
    DeepLinkState& s = Get();
    // Set first, so listeners can already read it from absoluteURL().
    s.absoluteURL = url;
    s.linkActivated.Invoke(url);
}

}  // namespace engine
