#pragma once
// The legacy panel menu that predates the menu director: full-screen panels selected by index,
// the legacy featured-channel list, the channel gallery reached by keyword, a text field for
// codes, and the channel skin every Skinner follows.
//
// Panels: 0 introduction, 2 code entry, 3 experience view (the only one that may turn to
// landscape), 4 loading, 5 error, 8 featured channels, 9 channel gallery. The controller's
// panel-based paths reach it as a PanelPresenter (Velm::menuMgr).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/LegacyRecords.h"
#include "backend/WhiteLabelInfo.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/LoadingBar.h"
#include "spine/PanelPresenter.h"

namespace velmora {

class ChannelGallery;

class MenuManager : public PanelPresenter {
  public:
    using FeaturedChannelsData = MenuManagerFeaturedChannelsData;

    static constexpr int kIntroPanel = 0;
    static constexpr int kCodePanel = 2;
    static constexpr int kFeaturedPanel = 8;
    static constexpr int kChannelGalleryPanel = 9;
    // The channel keyword OnChangeChannel loads for an empty code.
    static constexpr const char* kDefaultChannelKeyword = "quorlen";
    // The code-panel entry that stands for "what the field holds".
    static constexpr const char* kCustomTestId = "[custom]";

    MenuManager() = default;
    MenuManager(const MenuManager&) = default;

    // ---- scene
    std::vector<engine::Ref<engine::GameObject>> menuPanels;  // by index; gaps may be empty
    int currentMenuPanel = 0;
    int menuToReturnTo = kLoadingPanel;
    bool builtFeaturedChannels = false;
    std::string defaultChannel;  // stored as "LastChannel" when a channel fails to load
    engine::Ref<engine::InputField> customExperienceInputField;
    engine::Ref<ChannelGallery> channelGallery;
    engine::Ref<LoadingBar> loadingBar;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::RectTransform> featuredScrollContentRT;
    const engine::GameObject* channelButtonTemplate = nullptr;  // template of a channel button
    engine::Ref<engine::Canvas> rootCanvas;
    bool isLandscape = false;
    std::shared_ptr<WhiteLabelInfo> hardcodedWhiteLabel, defaultWhiteLabel;

    // The legacy featured list as last fetched.
    FeaturedChannelsData featuredChannelsData;

    // ---- process-wide skin
    static std::optional<WhiteLabelInfo> currentWhiteLabelInfo;  // none until SkinChannel
    static engine::Event<> onChannelSkinChanged;
    static bool hasShownSplash;

    // Connects IntroductionMenu::startFeaturedChannels to this manager; OnDestroy unsets it.
    void Awake() override;
    void OnDestroy() override;

    // ---- panels
    void SelectPanel(int panelId) override;
    [[nodiscard]] int CurrentPanel() const override { return currentMenuPanel; }
    void LoadIntro();
    // Starts the legacy featured routine.
    void LoadFeaturedChannels();
    engine::Routine LoadFeaturedChannelsRoutine();

    // ---- legacy channel by keyword
    void LoadChannel(const std::string& channelToLoad, const std::string& headerUrl);
    // An empty code loads kDefaultChannelKeyword.
    void OnChangeChannel(const std::string& channelCode);
    engine::Routine FetchChannel(std::string channelToLoad, std::string headerUrl);
    engine::Routine SaveLastChannelInfo(std::string channelJson);

    // ---- skin
    static void SkinChannel(const WhiteLabelInfo& whiteLabelInfo);

    // ---- loading and error panels (the controller's panel-based paths)
    void LoadErrorMenu(const std::string& errorString) override;
    void ShowLoading() override;
    void ShowDownLoading() override;
    void SetLoadingBarProgress(float newProgress) override;

    // ---- button handlers
    void OnButton_Scan();
    void OnButton_Channel();
    void OnButton_FeaturedChannels();
    void OnButton_Code();
    void OnButton_MenuBack();
    void OnButton_Back();
    void OnButton_Share();
    void OnButton_Info();
    void OnButton_Quit();
    void OnButton_LoadExperience(const std::string& testId);
    void OnButton_DeleteExperience(const std::string& testId);

    // The handlers by name for scenarios ({"invoke"} messages): the ones without an argument,
    // and OnButton_LoadExperience / OnButton_DeleteExperience / OnChangeChannel with a text.
    bool ReceiveMessage(std::string_view message, const std::any& arg) override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    void LeaveExperienceScene();
    void BuildChannelGallery(const std::string& channelJson, const std::string& headerUrl);
};

// The panel menu under `parent`, every panel hidden. Main parts:
//   <parent>/PanelMenu/IntroPanel/ContinueButton
//   <parent>/PanelMenu/CodePanel/{CodeInput,LoadButton,BackButton}
//   <parent>/PanelMenu/ExperiencePanel/{BackButton,ShareButton,InfoButton,QuitButton}
//   <parent>/PanelMenu/LoadingPanel/LoadingBar,
//   <parent>/PanelMenu/ErrorPanel/{ErrorText,BackButton}
//   <parent>/PanelMenu/FeaturedChannelsPanel/{Content,CodeButton,ChannelButton,ScanButton}
//   <parent>/PanelMenu/ChannelGalleryPanel/FeaturedButton
MenuManager& BuildMenuManager(engine::GameObject& parent);

}  // namespace velmora
