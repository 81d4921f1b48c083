#pragma once
// The platform's deep-link service: the link the app was launched with, and the links
// activated while it runs. The host plays the platform: it sets the launch link before the
// first frame and delivers later links as they come.
//
//   engine::DeepLinks::SetLaunchLink("https://host/qr/read/BRAND/ITEM");  // host, at launch
//   auto id = engine::DeepLinks::linkActivated().Add([](const std::string& url) { ... });
//   engine::DeepLinks::Deliver(url);                                      // host, later
#include <string>

#include "engine/core/Event.h"

namespace engine {

class DeepLinks {
  public:
    // The last link the app was opened with ("" none): the launch link, then each delivered one.
    [[nodiscard]] static const std::string& absoluteURL();
    // The launch link once: the first call returns it, later ones "" (a receiver created again
    // with a new scene must not act on it twice).
    [[nodiscard]] static std::string TakeLaunchLink();
    // Raised with each link delivered while the app runs.
    static Event<const std::string&>& linkActivated();

    static void SetLaunchLink(std::string url);
    static void Deliver(const std::string& url);
};

}  // namespace engine
