// The controller's in-place path of the legacy panel menu: an experience of the current legacy
// channel, or one named by a typed "brand.experience" code, downloaded into the legacy bundle
// folder and loaded in the menu scene itself. Its errors go to the panel menu's error panel.
#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "ModuleLoading.h"
#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "backend/LegacyRecords.h"
#include "core/Velm.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequest.h"
#include "modules/ExperienceInfo.h"
#include "spine/PanelPresenter.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"
#include "storage/FileManager.h"

namespace velmora {

namespace {

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Only shows the text; it neither logs nor ends anything, so a routine that calls it must still
// co_return itself.
void Velm::ShowPanelError(const std::string& text) {
    if (auto* panels = menuMgr.get()) {
        panels->LoadErrorMenu(text);
    } else {
        // A scene without the panel menu still tells the user what failed.
        SetError(text);
    }
}

// Searches the current channel's list by id and starts the load for the first match. A channel
// that is not loaded yet ends in the same error as an unknown id.
void Velm::LoadExperience(const std::string& experienceId, bool isCustom) {
    if (currentChannelItems) {
        for (const auto& item : currentChannelItems->experiences) {
            if (item.id == experienceId) {
                StartRoutine(LoadExperienceRoutine(item, isCustom));
                return;
            }
        }
    }
    const std::string text = "Couldn't find channel item with id: " + experienceId;
    engine::Log::Error(text);
    ShowPanelError(text);
}

void Velm::LoadExperienceByCode(const std::string& inputCode) {
    StartRoutine(LoadExperienceByCodeRoutine(inputCode));
}

// The code is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first co_await.
engine::Routine Velm::LoadExperienceByCodeRoutine(std::string inputCode) {
    // Only the first dot splits: "acme.demo" gives "acme" and "demo", "a.b.c" gives "a" and "b.c".
    // Without a dot, substr(0, npos) takes the whole text as the brand and the experience stays
    // empty.
    const size_t dot = inputCode.find('.');
    const std::string brand = inputCode.substr(0, dot);
    const std::string experience = dot == std::string::npos ? "" : inputCode.substr(dot + 1);
    // Only the request gets the upper-case forms; the brand is stored further down as typed.
    auto request = ArcClient::GetExperienceFromKeywordWebRequest(Upper(brand), Upper(experience));
    request->Send();
    co_await request;
    if (request->failed()) {
        engine::Log::Error("Error getting the experience of " + inputCode + ": " +
                           request->error());
        ShowPanelError("Invalid code, please check and try again");
        co_return;
    }
    ChannelGalleryChannelData::Experience item;
    // An answer that does not parse as a JSON object is replaced by an empty one, so the fields
    // below are read from that rather than from a missing value.
    auto body = json::ParseObject(request->text());
    const Json answer = body ? std::move(*body) : Json::object();
    item.zorvUrl = json::NestedString(answer, "zorv", "url");
    item.id = json::String(answer, "id");
    item.json = request->text();
    // Everything needed has been copied into the item by now; the request must not be used after
    // this line.
    request.reset();
    (void)engine::StoredSettings::SetString(keys::LastChannel, brand);
    // Passing true for isCustom makes the routine download the bundle even when a local copy
    // exists.
    StartRoutine(LoadExperienceRoutine(std::move(item), true));
}

// Downloads the bundle if needed, loads it, checks its version, places its anchor object in the
// scene and switches the panel. Each failure with a message shows it through ShowPanelError and
// ends the routine there.
engine::Routine Velm::LoadExperienceRoutine(ChannelGalleryChannelData::Experience experienceToLoad,
                                            bool isCustom) {
    co_await engine::NextFrame{};
    // Refers into the by-value parameter, which lives in the coroutine frame, so it stays valid
    // across every co_await below.
    const std::string& id = experienceToLoad.id;
    if (isCustom || !FileManager::HasLocalCache(id)) {
        // An empty path marks an unusable id and must be caught before the path is used for the
        // directory and the download.
        const std::string path = FileManager::GetFilePath(id);
        if (path.empty()) {
            ShowPanelError("Invalid experience id, please check and try again");
            co_return;
        }
        engine::Log::Info("Loading asset bundle from: " + experienceToLoad.zorvUrl);
        if (auto made = FileManager::CreateDirectoryIfNeeded(path); !made) {
            engine::Log::Error(made.error());
            ShowPanelError(made.error());
            co_return;
        }
        auto request = std::make_shared<engine::WebRequest>(experienceToLoad.zorvUrl);
        // Set before Send so that the body goes to the file from the start.
        request->SetDownloadFile(path);
        request->Send();
        if (auto* panels = menuMgr.get()) panels->SetLoadingBarProgress(0);
        // Polled frame by frame instead of awaited so the loading bar can move. The loop also ends
        // on a failed transfer, hence the check after it. The panel menu is fetched anew each
        // time, as it may disappear while the routine is suspended.
        while (!request->IsDone()) {
            if (auto* panels = menuMgr.get())
                panels->SetLoadingBarProgress(request->downloadProgress());
            co_await engine::NextFrame{};
        }
        if (request->failed()) {
            engine::Log::Error("Error downloading " + experienceToLoad.zorvUrl + ": " +
                               request->error());
            ShowPanelError(
                "ERROR: could not download experience -- check to make sure the name is correct "
                "and you have working connection");
            co_return;
        }
        // Lets go of the request before the file is handed to the cache pool and opened. Only a
        // successful download gets this far.
        request.reset();
        auto& pools = CacheManager::Instance();
        pools.Cache(pools.experiencesCachePool, path);
    }
    if (auto* panels = menuMgr.get()) panels->ShowLoading();
    // Gives the loading panel a frame to appear, since the bundle load below is a plain call that
    // is not spread over frames.
    co_await engine::NextFrame{};

    auto bundle = FileManager::LoadAssetBundle(id);
    if (!bundle) {
        ShowPanelError("Couldn't load asset bundle: " + id);
        co_return;
    }
    // Refuses a bundle made for a newer app: bundle 1.4.0 against app 1.3.9 stops here, because 4
    // > 3. Without a descriptor, or when either version does not parse, the load goes on
    // unchecked.
    if (auto info = moduleloading::DescriptorOf(bundle)) {
        const auto bundleVersion = DottedVersion::Parse(info->version);
        const auto appVersion = DottedVersion::Parse(version);
        if (bundleVersion && appVersion && bundleVersion->Compare(*appVersion) > 0) {
            // Happens before currentLoadedAssetBundle is assigned, so that member never refers to
            // a refused bundle.
            bundle->Unload(true);
            ShowPanelError(
                "ERROR: app outdated, please update via testflight to load this experience");
            co_return;
        }
    }
    currentLoadedAssetBundle = bundle;
    auto anchorTemplate = bundle->LoadAsset<engine::GameObject>("AnchorForAR");
    engine::GameObject* anchor = arAnchor.get();
    // The template decides the message: if both it and the anchor are missing, the bundle is
    // reported as invalid.
    if (!anchorTemplate || !anchor) {
        ShowPanelError(anchorTemplate ? "No AR anchor is set on the controller"
                                      : "Invalid zorv file");
        co_return;
    }
    engine::GameObject* instance = engine::Instantiate(*anchorTemplate, anchor->transform());
    instance->name = "ExperienceAnchor";
    anchor->SetActive(true);
    LoadExperienceModulesRoutine(*instance);
    co_await engine::NextFrame{};
    loadedTime = static_cast<float>(engine::Time::time());
    // An error that came up in the meantime stays visible instead of being covered by the
    // experience panel.
    if (auto* panels = menuMgr.get();
        panels && panels->CurrentPanel() != PanelPresenter::kErrorPanel)
        panels->SelectPanel(PanelPresenter::kExperiencePanel);
}

}  // namespace velmora
