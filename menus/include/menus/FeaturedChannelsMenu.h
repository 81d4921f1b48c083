#pragma once
// The public home: a carousel of up to four featured channels, a divider with the sort
// options, and every public channel below it, ten a page with a load-more row. It shows its
// cached copy at once and refreshes it from the backend; it is built once per menu scene and
// reopening it shows the built cards. Selecting a channel opens the channel page.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/DynamicMenu.h"
#include "menus/FeaturedButton.h"
#include "menus/FeaturedChannelButton.h"
#include "menus/LoadMoreButton.h"
#include "menus/MenuData.h"
#include "menus/MenuDivider.h"

namespace velmora {

class FeaturedChannelsMenu : public DynamicMenu {
  public:
    FeaturedChannelsMenu() { cacheName = "featured_channels"; }
    FeaturedChannelsMenu(const FeaturedChannelsMenu&) = default;

    // The carousel reaches entries 0 to 3.
    static constexpr int kReachableFeatures = 4;

    int page = 1;                     // last page of public channels requested
    int limit = 10;                   // channels per page
    int latestChannelsCallCount = 0;  // channels in the last page received
    int currentFeature = 0;           // the carousel entry on screen
    bool hasBuilt = false;
    HomeMenuData homeMenuData;  // the cached form
    engine::Ref<engine::RectTransform> homeContentRT;
    engine::Ref<FeaturedButton> featuredButton;
    engine::Ref<engine::GameObject> loadMoreButtonGO;
    engine::Ref<engine::GameObject> pushNotificationModal;

    // The rows' templates: the builders the menu makes its rows with.
    FeaturedChannelButton& (*channelButtonTemplate)(engine::GameObject&) =
        BuildFeaturedChannelButton;
    FeaturedButton& (*featuredButtonTemplate)(engine::GameObject&) = BuildFeaturedButton;
    MenuDivider& (*dividerTemplate)(engine::GameObject&) = BuildMenuDivider;
    LoadMoreButton& (*loadMoreTemplate)(engine::GameObject&) = BuildLoadMoreButton;

    // ---- DynamicMenu
    void SaveCache() override;
    void LoadCache() override;
    void Fetch() override;

    void FetchMoreChannels();
    void ConstructMenu();
    void AddChannelsToMenu();
    void UpdateChannels(const std::optional<std::string>& json);
    void AddToChannelsData(const std::optional<std::string>& json);
    // The "channels" array of a page; anything else gives an empty list.
    [[nodiscard]] static std::vector<FeaturedChannelMenuObject> HandleChannelsJson(
        const std::string& json);
    void UpdateFeatures(const std::optional<std::string>& json);
    // The featured array; anything else gives an empty list.
    [[nodiscard]] static std::vector<FeaturedObject> HandleFeaturesJson(const std::string& json);
    void SaveAndConstruct();

    void SortNewestChannelsFirst();
    void SortOldestChannelsFirst();
    void SortChannelsByName();

    void OnButton_NextFeature();
    void OnButton_PrevFeature();
    void ShowFeature(int index);
    void OnButton_SelectChannel(const std::string& channelId);
    void OnButton_SelectFeature(const std::string& id);
    void OnButton_PromptPush();

    // Opening the home: the push prompt hidden; built once, then only shown.
    void OnEnable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    // The home's double fetch is running: opening it again meanwhile sends nothing more.
    bool fetching_ = false;
    void AddChannelCard(const FeaturedChannelMenuObject& channel);
    void AddLoadMoreWhenPageWasFull();
};

// The featured home under `parent`. Main parts: FeaturedChannelsMenu/List/Content (the rows:
// FeaturedCard, Divider, one ChannelCard per channel, LoadMore; docs/menus.md),
// FeaturedChannelsMenu/PushPrompt/{AllowButton,LaterButton} (hidden).
FeaturedChannelsMenu& BuildFeaturedChannelsMenu(engine::GameObject& parent);

}  // namespace velmora
