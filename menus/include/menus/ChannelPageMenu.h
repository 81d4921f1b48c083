#pragma once
// The page of one public channel: its name as the title, the banner (header picture, logo,
// description, favourite toggle), a divider with the sorts, and one card per experience that
// has a content bundle. Every other menu opens a channel through OpenChannel. It shows the
// channel's cached copy at once and then its answer from the backend; each channel has its
// own cache file.
#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/ChannelBannerObject.h"
#include "menus/ChannelPageExperienceButton.h"
#include "menus/DynamicMenu.h"
#include "menus/MenuData.h"
#include "menus/MenuDivider.h"

namespace velmora {

class ChannelPageMenu : public DynamicMenu {
  public:
    ChannelPageMenu() = default;
    ChannelPageMenu(const ChannelPageMenu&) = default;

    std::string myChannelId;
    ChannelPageMenuData data;
    engine::Ref<engine::Text> channelName;                 // the title
    engine::Ref<engine::GameObject> experiencesContentRT;  // banner, divider and cards
    // The rows' templates: the builders the page makes them with.
    ChannelBannerObject& (*bannerTemplate)(engine::GameObject&) = BuildChannelBanner;
    MenuDivider& (*dividerTemplate)(engine::GameObject&) = BuildMenuDivider;
    ChannelPageExperienceButton& (*experienceButtonTemplate)(engine::GameObject&) =
        BuildChannelPageExperienceButton;

    // Shows the page of `channelId`: the cached copy first when there is one, then the answer.
    void OpenChannel(const std::string& channelId);

    void SaveCache() override;
    void LoadCache() override;
    void Fetch() override;
    // data root + "/cache/menus/{cacheName}-{channel id}.json"; empty (after an error line)
    // for a channel id that cannot be part of a file name.
    [[nodiscard]] std::string GetCacheLocation() const override;

    // The channel's answer (nothing: the request failed).
    void UpdateMenu(const std::optional<std::string>& json);
    void ConstructMenu();

    // Loads that experience of the page; "LastChannelId" brings the user back here after it.
    void OnButton_SelectExperience(const std::string& experienceId);
    void SortNewestExperiencesFirst();
    void SortOldestExperiencesFirst();
    void SortExperiencesByName();

    // Cards on the page now, in order (for the tests and the state).
    [[nodiscard]] int cardCount() const;

    bool ReceiveMessage(std::string_view message, const std::any& arg) override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    // Bumped by each OpenChannel: an answer for a page no longer shown is dropped.
    int openCount_ = 0;
};

// The channel page under `parent`. Main parts: ChannelPageMenu/TitleText, and the list
// ChannelPageMenu/List/Content with Banner, Divider and one ExperienceCard per experience.
ChannelPageMenu& BuildChannelPageMenu(engine::GameObject& parent);

}  // namespace velmora
