#pragma once
// The older scanner scene's menu: hands a scanned code, or the menu to open, to the menu scene
// through the stored settings ("CodeToLoad", "NextAction") and goes back to it.
#include <any>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace velmora {

class ScanMenuManager : public engine::Component {
  public:
    ScanMenuManager() = default;
    ScanMenuManager(const ScanMenuManager&) = default;

    // Stores the code under "CodeToLoad", then SetNextAction("loadExperience").
    void OnCode(const std::string& newCode);
    // Stores `nextAction` under "NextAction" and changes to the menu scene.
    void SetNextAction(const std::string& nextAction);

    void OnButton_Channels();  // "homeMenu"
    void OnButton_Gallery();   // "channelMenu"
    void OnButton_Code();      // "codeMenu"

    bool ReceiveMessage(std::string_view message, const std::any& arg) override;
};

}  // namespace velmora
