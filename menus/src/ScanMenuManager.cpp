/*
 * Turns scan results and button presses into a change to the menu scene. ReceiveMessage maps a
 * message name to a handler, and the handlers leave their request in StoredSettings under
 * keys::NextAction, with a scanned code under keys::CodeToLoad. The settings are the hand-over
 * between the scenes, so both values have to be written before ChangeScene is called.
 */
#include "menus/ScanMenuManager.h"

#include "engine/settings/StoredSettings.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"

namespace velmora {

void ScanMenuManager::OnCode(const std::string& newCode) {
    // A failed write is logged by the settings; the menu scene then finds no code, which is
    // what it would find without one.
    (void)engine::StoredSettings::SetString(keys::CodeToLoad, newCode);
    SetNextAction("loadExperience");
}

void ScanMenuManager::SetNextAction(const std::string& nextAction) {
    (void)engine::StoredSettings::SetString(keys::NextAction, nextAction);
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
}

void ScanMenuManager::OnButton_Channels() {
    SetNextAction("homeMenu");
}

void ScanMenuManager::OnButton_Gallery() {
    SetNextAction("channelMenu");
}

void ScanMenuManager::OnButton_Code() {
    SetNextAction("codeMenu");
}

bool ScanMenuManager::ReceiveMessage(std::string_view message, const std::any& arg) {
    if (message == "OnButton_Channels") {
        OnButton_Channels();
    } else if (message == "OnButton_Gallery") {
        OnButton_Gallery();
    } else if (message == "OnButton_Code") {
        OnButton_Code();
    } else if (message == "OnCode") {
        // The pointer form of any_cast gives null for a payload of another type instead of
        // throwing, and such a message is handled as an empty code.
        const auto* code = std::any_cast<std::string>(&arg);
        OnCode(code ? *code : std::string());
    } else {
        return false;
    }
    return true;
}

}  // namespace velmora
