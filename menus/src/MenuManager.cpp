/*
 * Runs the menu screens by showing one panel at a time and handing experience work to the Velm
 * controller. SelectPanel switches panels and sets the allowed screen rotation. Network work runs
 * in coroutines behind the loading panel: one fills the featured list, another turns a channel
 * keyword into a brand id, fetches the brand, stores its details and passes it to the gallery.
 * Handlers can also be called by name through ReceiveMessage. The current skin and splash flag are
 * static, so they outlast a single manager.
 */
#include "menus/MenuManager.h"

#include <utility>

#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/settings/StoredSettings.h"
#include "menus/ChannelGallery.h"
#include "menus/DynamicMenu.h"
#include "menus/IntroductionMenu.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"
#include "storage/FileManager.h"
#include "storage/MenuUtilities.h"

namespace velmora {

std::optional<WhiteLabelInfo> MenuManager::currentWhiteLabelInfo;
engine::Event<> MenuManager::onChannelSkinChanged;
bool MenuManager::hasShownSplash = false;

namespace {

// Returns null after logging, so callers must test the result before use.
Velm* Controller() {
    Velm* velm = Velm::Instance();
    if (!velm) engine::Log::Error("No controller for the panel menu");
    return velm;
}

}  // namespace

// The hook is static while the manager is not, so it holds a Ref that is checked at call time, and
// OnDestroy empties it.
void MenuManager::Awake() {
    // The introduction's last page starts the legacy featured list of this manager.
    IntroductionMenu::startFeaturedChannels = [self = engine::Ref<MenuManager>(this)] {
        if (auto* m = self.get()) m->LoadFeaturedChannels();
    };
}

void MenuManager::OnDestroy() {
    IntroductionMenu::startFeaturedChannels = nullptr;
}

// ---- panels

void MenuManager::SelectPanel(int panelId) {
    // Everything is hidden before one panel is shown. An unknown id therefore leaves no panel
    // visible, yet is still recorded in currentMenuPanel. With 5 panels, ids -1 and 5 both end
    // that way, as does a valid index whose reference is empty.
    for (auto& panel : menuPanels)
        if (auto* g = panel.get()) g->SetActive(false);
    const bool known = panelId >= 0 && panelId < static_cast<int>(menuPanels.size()) &&
                       menuPanels[static_cast<size_t>(panelId)];
    if (known) {
        menuPanels[static_cast<size_t>(panelId)]->SetActive(true);
    } else {
        engine::Log::Warning("No menu panel " + std::to_string(panelId));
    }
    currentMenuPanel = panelId;
    // The experience panel allows landscape left besides portrait and returns early, leaving
    // rootCanvas and isLandscape as they were. Other ids go back to portrait only, enable the
    // canvas and clear the flag.
    if (panelId == kExperiencePanel) {
        engine::Screen::autorotateToPortrait = true;
        engine::Screen::autorotateToLandscapeLeft = true;
        engine::Screen::autorotateToPortraitUpsideDown = false;
        engine::Screen::autorotateToLandscapeRight = false;
        return;
    }
    engine::Screen::autorotateToPortrait = true;
    engine::Screen::autorotateToLandscapeLeft = false;
    engine::Screen::autorotateToPortraitUpsideDown = false;
    engine::Screen::autorotateToLandscapeRight = false;
    if (auto* canvas = rootCanvas.get()) canvas->SetEnabled(true);
    isLandscape = false;
}

void MenuManager::LoadIntro() {
    SelectPanel(kIntroPanel);
}

void MenuManager::LoadFeaturedChannels() {
    StartRoutine(LoadFeaturedChannelsRoutine());
}

engine::Routine MenuManager::LoadFeaturedChannelsRoutine() {
    ShowLoading();
    SelectPanel(kLoadingPanel);
    auto request = ArcClient::GetFeaturedChannels();
    request->Send();
    co_await request;
    // Stays empty when the request fails or the answer is not an array. The steps below still run
    // then, and end on the featured panel with no channels.
    std::vector<std::string> texts;
    if (request->failed()) {
        engine::Log::Error("Error getting featured channels: " + request->error());
    } else if (auto body = json::Parse(request->text()); body && body->is_array()) {
        for (const Json& element : *body) {
            const std::string text = json::Text(element);
            engine::Log::Info(engine::LogExcerpt(text));
            texts.push_back(text);
        }
    } else {
        engine::Log::Error("The featured channels are not a list: " +
                           engine::LogExcerpt(request->text()));
    }
    request.reset();

    featuredChannelsData.channels.clear();
    // A second build replaces the buttons of the first instead of adding to them.
    if (auto* content = featuredScrollContentRT.get())
        DynamicMenu::ClearMenuObjects(*content->transform());
    for (const std::string& text : texts) {
        // Text that does not parse becomes an empty object, so the data still gets one channel for
        // each element of the answer.
        auto parsed = json::Parse(text);
        featuredChannelsData.channels.push_back(
            FeaturedChannelsData::Channel::FromJson(parsed ? *parsed : Json::object()));
        // One blank button per channel: the legacy list shows no channel data on it.
        if (channelButtonTemplate && featuredScrollContentRT)
            engine::Instantiate(*channelButtonTemplate, featuredScrollContentRT->transform());
    }

    ShowDownLoading();
    // Gives the loading bar a frame in its new state before the panel changes.
    co_await engine::NextFrame{};
    SelectPanel(menuToReturnTo == kLoadingPanel ? kFeaturedPanel : menuToReturnTo);
    hasShownSplash = true;
    SelectPanel(kFeaturedPanel);
    builtFeaturedChannels = true;
}

// ---- legacy channel by keyword

void MenuManager::LoadChannel(const std::string& channelToLoad, const std::string& headerUrl) {
    // A given header URL replaces the stored one, and an empty one falls back to it.
    // OnChangeChannel passes an empty URL and so reuses the last header.
    std::string header = headerUrl;
    if (header.empty()) {
        header = engine::StoredSettings::GetString(keys::LastHeaderURL);
    } else {
        (void)engine::StoredSettings::SetString(keys::LastHeaderURL, header);
    }
    StartRoutine(FetchChannel(channelToLoad, header));
    ShowLoading();
    SelectPanel(kLoadingPanel);
}

void MenuManager::OnChangeChannel(const std::string& channelCode) {
    LoadChannel(channelCode.empty() ? std::string(kDefaultChannelKeyword) : channelCode, "");
}

// Both strings are taken by value because the coroutine can outlive the call that starts it; a
// reference to LoadChannel's local header would dangle after a wait. The requests run in turn, as
// the second needs the id from the first answer.
engine::Routine MenuManager::FetchChannel(std::string channelToLoad, std::string headerUrl) {
    auto keywordRequest = ArcClient::GetBrandIdFromKeywordWebRequest(channelToLoad);
    keywordRequest->Send();
    co_await keywordRequest;
    std::string brandId;
    if (!keywordRequest->failed()) {
        if (auto body = json::ParseObject(keywordRequest->text()))
            brandId = json::String(*body, "id");
    }
    if (keywordRequest->failed() || brandId.empty()) {
        // An answer without an id cannot name a brand: it fails like a failed look-up.
        engine::Log::Error(
            "Error getting the channel " + channelToLoad + ": " +
            (keywordRequest->failed() ? keywordRequest->error() : "the answer carried no id"));
        (void)engine::StoredSettings::SetString(keys::LastChannel, defaultChannel);
        // LastChannel has been set to the default by now, so the keyword that failed is not kept
        // as the last channel.
        LeaveExperienceScene();
        co_return;
    }
    (void)engine::StoredSettings::SetString(keys::LastChannel, channelToLoad);
    engine::Log::Info("Brand ID json fetched: " + engine::LogExcerpt(keywordRequest->text()));
    keywordRequest.reset();

    auto brandRequest = ArcClient::GetBrandWebRequest(brandId);
    brandRequest->Send();
    co_await brandRequest;
    if (brandRequest->failed()) {
        engine::Log::Error("Error getting the brand " + brandId + ": " + brandRequest->error());
        co_return;
    }
    // Copied out before the reset, since the saved details and the gallery need the text once the
    // request is gone.
    const std::string body = brandRequest->text();
    brandRequest.reset();
    engine::Log::Info("Menu json fetched: " + engine::LogExcerpt(body));
    co_await SaveLastChannelInfo(body);
    BuildChannelGallery(body, headerUrl);
}

engine::Routine MenuManager::SaveLastChannelInfo(std::string channelJson) {
    auto parsed = json::ParseObject(channelJson);
    const Json brand = parsed ? std::move(*parsed) : Json::object();
    (void)engine::StoredSettings::SetString(keys::LastChannel_Color1,
                                            json::String(brand, "menuBgColor"));
    (void)engine::StoredSettings::SetString(keys::LastChannel_Color2,
                                            json::String(brand, "menuTxtColor"));
    (void)engine::StoredSettings::SetString(keys::LastChannel_Color3,
                                            json::String(brand, "menuBgColorActive"));
    (void)engine::StoredSettings::SetString(keys::LastChannel_Color4,
                                            json::String(brand, "menuTxtColorActive"));
    if (!json::Has(brand, "loadingScreen")) co_return;
    const std::string url = json::NestedString(brand, "loadingScreen", "url");
    std::shared_ptr<engine::Texture2D> splash;
    bool done = false;
    if (!url.empty()) {
        // The callback writes to locals by reference. This holds because the co_await keeps this
        // coroutine and its locals alive until the image routine has finished.
        co_await MenuUtilities::GetImageAssetRoutine(
            url, [&splash, &done](std::shared_ptr<engine::Texture2D> picture) {
                splash = std::move(picture);
                done = true;
            });
    }
    // Covers a missing url, a callback that never came and a null picture; in each case no splash
    // file is written.
    if (!done || !splash) {
        engine::Log::Warning("Error loading splash image (maybe no image): " +
                             (url.empty() ? std::string("no url") : url));
        co_return;
    }
    // No separator is added here, so the directory path has to end with one.
    const std::string path = FileManager::GetLastChannelDirectoryPath() + "splash.png";
    if (auto saved = FileManager::SaveImageFile(path, *splash); !saved)
        engine::Log::Error(saved.error());
}

// ---- skin

void MenuManager::SkinChannel(const WhiteLabelInfo& whiteLabelInfo) {
    // Stored before the event fires, so that listeners reading the static find the new skin.
    currentWhiteLabelInfo = whiteLabelInfo;
    if (!onChannelSkinChanged.empty()) onChannelSkinChanged.Invoke();
}

// ---- loading and error panels

void MenuManager::LoadErrorMenu(const std::string& errorString) {
    if (auto* t = errorText.get()) t->SetText(errorString);
    SelectPanel(kErrorPanel);
}

void MenuManager::ShowLoading() {
    if (auto* bar = loadingBar.get()) bar->ShowLoading();
}

void MenuManager::ShowDownLoading() {
    if (auto* bar = loadingBar.get()) bar->ShowDownLoading();
}

void MenuManager::SetLoadingBarProgress(float newProgress) {
    if (auto* bar = loadingBar.get()) bar->SetLoadingBarProgress(newProgress);
}

// ---- button handlers

void MenuManager::OnButton_Scan() {
    SelectPanel(kLoadingPanel);
    ShowLoading();
    if (Velm* velm = Controller()) velm->OnScanButton();
}

void MenuManager::OnButton_Channel() {
    SelectPanel(kChannelGalleryPanel);
}

void MenuManager::OnButton_FeaturedChannels() {
    // Once a build has run to its end, the list is shown again without a new request.
    if (builtFeaturedChannels) {
        SelectPanel(kFeaturedPanel);
    } else {
        LoadFeaturedChannels();
    }
}

void MenuManager::OnButton_Code() {
    SelectPanel(kCodePanel);
}

void MenuManager::OnButton_MenuBack() {
    SelectPanel(menuToReturnTo);
}

// Differs from OnButton_Quit in the NextAction it stores, which has to be written before the scene
// is left.
void MenuManager::OnButton_Back() {
    (void)engine::StoredSettings::SetString(keys::NextAction, "channelMenu");
    LeaveExperienceScene();
}

void MenuManager::OnButton_Share() {
    if (Velm* velm = Controller()) velm->OnShareButton();
}

void MenuManager::OnButton_Info() {
    engine::Log::Info("Info button tapped");
}

void MenuManager::OnButton_Quit() {
    LeaveExperienceScene();
}

void MenuManager::OnButton_LoadExperience(const std::string& testId) {
    SelectPanel(kLoadingPanel);
    // Ids other than the custom one go straight to the controller. The custom one takes its text
    // from the input field, where a missing field counts as empty text.
    if (testId != kCustomTestId) {
        if (Velm* velm = Controller()) velm->LoadExperience(testId, false);
        return;
    }
    const std::string text =
        customExperienceInputField ? customExperienceInputField->text() : std::string();
    // The switch code is tested first so that it is not taken for an experience code or a keyword.
    // After that, empty text returns to the code panel, text with a dot such as "ab.12" loads an
    // experience by code, and "museum" goes to OnChangeChannel as a keyword.
    if (text == Velm::kServerSwitchCode) {
        // Deletes "LastChannel" and "NextAction", flips and stores "LastServer", and leaves
        // for staging, which reloads the menus on the other server.
        if (Velm* velm = Controller()) velm->ToggleProductionServer();
    } else if (text.empty()) {
        SelectPanel(kCodePanel);
    } else if (text.find('.') != std::string::npos) {
        if (Velm* velm = Controller()) velm->LoadExperienceByCode(text);
    } else {
        OnChangeChannel(text);
    }
}

void MenuManager::OnButton_DeleteExperience(const std::string& testId) {
    FileManager::DeleteExperience(testId);
    LeaveExperienceScene();
}

void MenuManager::BuildChannelGallery(const std::string& channelJson,
                                      const std::string& headerUrl) {
    if (ChannelGallery* gallery = channelGallery.get()) {
        StartRoutine(gallery->BuildChannel(channelJson, headerUrl));
        return;
    }
    engine::Log::Warning("No channel gallery to build the channel in (header " + headerUrl + ")");
}

// Asks for the instance directly instead of through Controller, because a missing controller is no
// error here: the staging scene is loaded instead.
void MenuManager::LeaveExperienceScene() {
    if (Velm* velm = Velm::Instance()) {
        velm->LeaveExperience();
    } else {
        engine::SceneManager::LoadScene(SceneDirector::kStagingBuildIndex);
    }
}

bool MenuManager::ReceiveMessage(std::string_view message, const std::any& arg) {
    using Handler = void (MenuManager::*)();
    // Handlers without parameters; arg is ignored for these names.
    static const std::pair<std::string_view, Handler> kPlain[] = {
        {"OnButton_Scan", &MenuManager::OnButton_Scan},
        {"OnButton_Channel", &MenuManager::OnButton_Channel},
        {"OnButton_FeaturedChannels", &MenuManager::OnButton_FeaturedChannels},
        {"OnButton_Code", &MenuManager::OnButton_Code},
        {"OnButton_MenuBack", &MenuManager::OnButton_MenuBack},
        {"OnButton_Back", &MenuManager::OnButton_Back},
        {"OnButton_Share", &MenuManager::OnButton_Share},
        {"OnButton_Info", &MenuManager::OnButton_Info},
        {"OnButton_Quit", &MenuManager::OnButton_Quit},
        {"LoadIntro", &MenuManager::LoadIntro},
        {"LoadFeaturedChannels", &MenuManager::LoadFeaturedChannels},
    };
    for (const auto& [name, handler] : kPlain) {
        if (name == message) {
            (this->*handler)();
            return true;
        }
    }
    // The pointer form of any_cast gives null unless arg holds exactly a std::string, so a const
    // char* or an int does not match. The load and delete messages then fall through to
    // PanelPresenter, while OnChangeChannel goes on with an empty code and so with the default
    // keyword.
    const auto* text = std::any_cast<std::string>(&arg);
    if (message == "OnButton_LoadExperience" && text) {
        OnButton_LoadExperience(*text);
        return true;
    }
    if (message == "OnButton_DeleteExperience" && text) {
        OnButton_DeleteExperience(*text);
        return true;
    }
    if (message == "OnChangeChannel") {
        OnChangeChannel(text ? *text : std::string());
        return true;
    }
    return PanelPresenter::ReceiveMessage(message, arg);
}

void MenuManager::RemapReferences(const engine::ReferenceMap& map) {
    // Remapped in place, because a panel's position in this list is its id.
    for (auto& panel : menuPanels)
        engine::RemapRef(panel, map);
    engine::RemapRef(customExperienceInputField, map);
    engine::RemapRef(loadingBar, map);
    engine::RemapRef(errorText, map);
    engine::RemapRef(featuredScrollContentRT, map);
    engine::RemapRef(rootCanvas, map);
}

}  // namespace velmora
