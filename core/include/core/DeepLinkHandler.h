#pragma once
// Receives deep links (the launch link and those activated later) and hands each to the
// controller's ProcessCode as a code: the QR prefix goes, every "/" becomes ".".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace velmora {

class Velm;

class DeepLinkHandler : public engine::Component {
  public:
    engine::Ref<Velm> velm;  // scene: the menu scene's controller

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void Instance_LinkActivated(const std::string& link);
    engine::Routine DelayedProcess(std::string path);

    // The code a link stands for: the "https://" form of the QR prefix removed, or the
    // "http://" form when the result still holds "http://"; then "/" turned into ".".
    [[nodiscard]] static std::string CodeFromLink(const std::string& uri);
    // `text` with every `prefix` removed and "/" turned into ".": a QR link's path as a code.
    [[nodiscard]] static std::string CodeWithoutPrefix(const std::string& text,
                                                       const std::string& prefix);
    // The QR prefix of the production API base URL in that scheme ("https" or "http").
    [[nodiscard]] static std::string QrPrefix(const std::string& scheme);

  private:
    engine::ListenerId listener_ = 0;
};

}  // namespace velmora
