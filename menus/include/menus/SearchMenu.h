#pragma once
// The search tab: the trimmed text goes to the backend's channel search and then to its
// experience search; the matching channels are listed as channel cards, then the matching
// experiences as experience cards. Results are not cached.
#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "menus/ChannelPageExperienceButton.h"
#include "menus/DynamicMenu.h"
#include "menus/FeaturedChannelButton.h"
#include "menus/MenuData.h"

namespace velmora {

class SearchMenu : public DynamicMenu {
  public:
    SearchMenu() = default;
    SearchMenu(const SearchMenu&) = default;

    engine::Ref<engine::InputField> searchInput;
    engine::Ref<engine::GameObject> clearButton, noResultsNotice;
    engine::Ref<engine::GameObject> featuredChannelsContentRT;  // the results
    ChannelsSearchData channelsSearchData;
    ExperiencesSearchData experiencesSearchData;
    // The cards' templates: the builders the results are made with.
    FeaturedChannelButton& (*channelButtonTemplate)(engine::GameObject&) =
        BuildFeaturedChannelButton;
    ChannelPageExperienceButton& (*experienceButtonTemplate)(engine::GameObject&) =
        BuildChannelPageExperienceButton;

    // The field's end of editing: searches when the user submitted the text.
    void OnButton_Search(bool submitted = true);
    // Both searches for the trimmed text; a text of spaces sends nothing.
    void Fetch() override;
    void SaveCache() override {}  // results are not kept
    void LoadCache() override {}

    void UpdateChannels(const std::optional<std::string>& json);
    void UpdateExperiences(const std::optional<std::string>& json);
    // One record per element of a JSON array; anything else gives none.
    [[nodiscard]] static ChannelsSearchData HandleChannelsJson(
        const std::optional<std::string>& json);
    [[nodiscard]] static ExperiencesSearchData HandleExperiencesJson(
        const std::optional<std::string>& json);
    void SaveAndConstruct();
    void ConstructMenu();

    // Shows the clear button exactly when the trimmed text is not empty.
    void ShowClear();
    void ClearSearch();
    void OnButton_SelectChannel(const std::string& channelId);
    void OnButton_SelectExperience(const std::string& experienceId);

    // Result cards on screen now, channels then experiences.
    [[nodiscard]] int cardCount() const;

    // Shown, the field is activated and selected.
    void OnEnable() override;
    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    friend SearchMenu& BuildSearchMenu(engine::GameObject& parent);
    // Bumped by each search: the answers of an older one are dropped.
    int searchCount_ = 0;
    bool submittedEdit_ = false;  // the edit ending now was submitted
    bool selectField_ = false;
};

// The search screen under `parent`. Main parts: SearchMenu/SearchInput,
// SearchMenu/ClearButton (while there is text), SearchMenu/NoResults, and the list
// SearchMenu/List/Content with one ChannelCard per channel, then one ExperienceCard per
// experience.
SearchMenu& BuildSearchMenu(engine::GameObject& parent);

}  // namespace velmora
