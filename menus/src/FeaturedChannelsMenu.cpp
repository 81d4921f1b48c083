/*
 * The home page: a carousel of featured entries, a divider with sort buttons, channel cards and a
 * load-more row. OnEnable starts a build that shows the cached data at once, then fetches channels
 * and features in turn and rebuilds the list from the result. All of it works on homeMenuData,
 * which is cached, sorted in place and extended page by page. Rebuilding clears the list and
 * creates it anew, while a further page only appends its cards. The flags hasBuilt and fetching_
 * keep OnEnable from starting a second build.
 */
#include "menus/FeaturedChannelsMenu.h"

#include <algorithm>
#include <utility>

#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "engine/core/Log.h"
#include "menus/CardLayout.h"
#include "menus/MenuDirector.h"
#include "menus/MenuText.h"
#include "menus/ScreenLayout.h"
#include "menus/SettingsMenu.h"

namespace velmora {

namespace {

// Makes one record per array element, in the array's order. A value that is not an array gives an
// empty list.
template <class Record>
std::vector<Record> RecordsOf(const Json& array) {
    std::vector<Record> out;
    if (!array.is_array()) return out;
    out.reserve(array.size());
    for (const Json& element : array) {
        out.emplace_back();
        out.back().PopulateData(element);
    }
    return out;
}

}  // namespace

// ---- cache and fetch

void FeaturedChannelsMenu::SaveCache() {
    // With nothing to keep, a cache file written earlier is left alone instead of being replaced
    // by an empty one.
    if (homeMenuData.features.empty() && homeMenuData.channels.empty()) return;
    _SaveCache(homeMenuData);
}

void FeaturedChannelsMenu::LoadCache() {
    if (_LoadCache(homeMenuData)) ConstructMenu();
}

void FeaturedChannelsMenu::Fetch() {
    // Stays set until SaveAndConstruct, which runs after both answers even if they failed.
    // Reopening the page meanwhile does not send the requests again.
    fetching_ = true;
    _DoubleFetch(
        ArcClient::GetAllChannels(page, limit),
        [this](std::optional<std::string> body) { UpdateChannels(body); },
        ArcClient::GetFeaturedChannels(),
        [this](std::optional<std::string> body) { UpdateFeatures(body); },
        [this] { SaveAndConstruct(); });
}

void FeaturedChannelsMenu::FetchMoreChannels() {
    // The row goes before the request is sent, so a second tap cannot ask for another page while
    // this one is on its way.
    if (auto* g = loadMoreButtonGO.get()) engine::Destroy(g);
    loadMoreButtonGO = nullptr;
    ++page;
    _Fetch(ArcClient::GetAllChannels(page, limit),
           [this](std::optional<std::string> body) { AddToChannelsData(body); });
}

// Expects an object with a "channels" array, whereas HandleFeaturesJson expects the array itself
// at the top level. Bad JSON or another shape gives an empty list, the same as a page without
// entries.
std::vector<FeaturedChannelMenuObject> FeaturedChannelsMenu::HandleChannelsJson(
    const std::string& json) {
    auto parsed = json::Parse(json);
    if (!parsed || !parsed->is_object() || !parsed->contains("channels")) return {};
    return RecordsOf<FeaturedChannelMenuObject>((*parsed)["channels"]);
}

std::vector<FeaturedObject> FeaturedChannelsMenu::HandleFeaturesJson(const std::string& json) {
    auto parsed = json::Parse(json);
    if (!parsed) return {};
    return RecordsOf<FeaturedObject>(*parsed);
}

void FeaturedChannelsMenu::UpdateChannels(const std::optional<std::string>& json) {
    if (!json) {
        OnFetchFailed();
        return;
    }
    SetOfflineNotice(false);
    std::vector<FeaturedChannelMenuObject> channels = HandleChannelsJson(*json);
    // Counted before the list is moved away. An empty answer keeps the channels already loaded,
    // but its count of 0 still removes the load-more row on the next build.
    latestChannelsCallCount = static_cast<int>(channels.size());
    if (!channels.empty()) homeMenuData.channels = std::move(channels);
}

void FeaturedChannelsMenu::UpdateFeatures(const std::optional<std::string>& json) {
    // A failure keeps the features from the cache. The offline notice is left to the channel
    // request.
    if (!json) return;
    std::vector<FeaturedObject> features = HandleFeaturesJson(*json);
    if (!features.empty()) homeMenuData.features = std::move(features);
}

void FeaturedChannelsMenu::AddToChannelsData(const std::optional<std::string>& json) {
    // A failed request is an empty page: no new cards, no further load-more row.
    std::vector<FeaturedChannelMenuObject> channels =
        json ? HandleChannelsJson(*json) : std::vector<FeaturedChannelMenuObject>{};
    // This is the size of the new page alone, not of the whole list; AddLoadMoreWhenPageWasFull
    // compares it with limit.
    latestChannelsCallCount = static_cast<int>(channels.size());
    for (auto& c : channels)
        homeMenuData.channels.push_back(std::move(c));
    SaveCache();
    AddChannelsToMenu();
}

void FeaturedChannelsMenu::SaveAndConstruct() {
    fetching_ = false;
    SaveCache();
    ConstructMenu();
}

// ---- building

void FeaturedChannelsMenu::ConstructMenu() {
    engine::RectTransform* content = homeContentRT.get();
    if (!content) return;
    // The references below point into the list being cleared, so they are reset with it. Children
    // are laid out in the order they are added: carousel, divider, channels, then the load-more
    // row.
    ClearMenuObjects(*content->gameObject()->transform());
    featuredButton = nullptr;
    loadMoreButtonGO = nullptr;
    engine::GameObject& list = *content->gameObject();
    engine::Ref<FeaturedChannelsMenu> self(this);

    const auto& features = homeMenuData.features;
    if (!features.empty()) {
        // The entry shown survives a rebuild, as long as the new list still reaches it.
        const int reachable = std::min(static_cast<int>(features.size()), kReachableFeatures);
        // With three features, a remembered index of 3 no longer exists and the carousel starts
        // over at 0.
        if (currentFeature < 0 || currentFeature >= reachable) currentFeature = 0;
        // Must be set before ShowFeature, which does nothing without a card.
        featuredButton = &featuredButtonTemplate(list);
        ShowFeature(currentFeature);
    }
    dividerTemplate(list).Setup(
        "Browse All Channels",
        [self] {
            if (auto* m = self.get()) m->SortNewestChannelsFirst();
        },
        [self] {
            if (auto* m = self.get()) m->SortOldestChannelsFirst();
        },
        [self] {
            if (auto* m = self.get()) m->SortChannelsByName();
        });
    for (const auto& channel : homeMenuData.channels)
        AddChannelCard(channel);
    AddLoadMoreWhenPageWasFull();
    RegisterCacheFile();
    // Built only with something to show: an empty home (offline, nothing cached) fetches again
    // when it is opened again.
    hasBuilt = !features.empty() || !homeMenuData.channels.empty();
}

void FeaturedChannelsMenu::AddChannelsToMenu() {
    // Finds where the newest page starts: page 3 with a limit of 20 begins at index 40, so the 40
    // cards already shown are not added twice. The inner clamps keep negative values from turning
    // into huge unsigned ones, and the outer one keeps the start within the list.
    const size_t first =
        std::min(homeMenuData.channels.size(), static_cast<size_t>(std::max(0, page - 1)) *
                                                   static_cast<size_t>(std::max(0, limit)));
    for (size_t i = first; i < homeMenuData.channels.size(); ++i)
        AddChannelCard(homeMenuData.channels[i]);
    AddLoadMoreWhenPageWasFull();
    RegisterCacheFile();
}

void FeaturedChannelsMenu::AddChannelCard(const FeaturedChannelMenuObject& channel) {
    engine::RectTransform* content = homeContentRT.get();
    if (!content) return;
    engine::Ref<FeaturedChannelsMenu> self(this);
    // The id is captured by value because a later fetch replaces the channel list, and a reference
    // into it would dangle.
    channelButtonTemplate(*content->gameObject()).SetupButton(channel, [self, id = channel.id] {
        if (auto* m = self.get()) m->OnButton_SelectChannel(id);
    });
}

void FeaturedChannelsMenu::AddLoadMoreWhenPageWasFull() {
    engine::RectTransform* content = homeContentRT.get();
    // A full page suggests that more follow: with a limit of 20, an answer of 20 adds the row and
    // one of 13 does not. If the total is an exact multiple, one last tap brings an empty page and
    // the row stays away.
    if (!content || latestChannelsCallCount != limit) return;
    engine::Ref<FeaturedChannelsMenu> self(this);
    LoadMoreButton& row = loadMoreTemplate(*content->gameObject());
    row.Setup([self] {
        if (auto* m = self.get()) m->FetchMoreChannels();
    });
    loadMoreButtonGO = row.gameObject();
}

// ---- sorting

namespace {

// The sort is stable, so channels that compare equal keep their present order. The comparison must
// be strict; one that also holds for equal elements breaks the sort's requirements.
template <class Less>
void SortChannels(std::vector<FeaturedChannelMenuObject>& channels, Less less) {
    std::stable_sort(channels.begin(), channels.end(), less);
}

}  // namespace

void FeaturedChannelsMenu::SortNewestChannelsFirst() {
    if (homeMenuData.channels.empty()) return;
    SortChannels(homeMenuData.channels, [](const auto& a, const auto& b) {
        // The update times are compared as text, so newest first means descending text order. The
        // stored list itself is reordered, and the next save writes it that way.
        return menutext::CultureCompare(a.updatedAt, b.updatedAt) > 0;
    });
    ConstructMenu();
}

void FeaturedChannelsMenu::SortOldestChannelsFirst() {
    if (homeMenuData.channels.empty()) return;
    SortChannels(homeMenuData.channels, [](const auto& a, const auto& b) {
        return menutext::CultureCompare(a.updatedAt, b.updatedAt) < 0;
    });
    ConstructMenu();
}

void FeaturedChannelsMenu::SortChannelsByName() {
    if (homeMenuData.channels.empty()) return;
    SortChannels(homeMenuData.channels, [](const auto& a, const auto& b) {
        return menutext::CultureCompare(a.name, b.name) < 0;
    });
    ConstructMenu();
}

// ---- carousel

void FeaturedChannelsMenu::OnButton_NextFeature() {
    const int next = currentFeature + 1;
    const int count = static_cast<int>(homeMenuData.features.size());
    // Wraps to the first entry past the end of the list or past the reachable limit, whichever
    // comes first.
    ShowFeature(next < count && next < kReachableFeatures ? next : 0);
}

void FeaturedChannelsMenu::OnButton_PrevFeature() {
    const int prev = currentFeature - 1;
    const int count = static_cast<int>(homeMenuData.features.size());
    // From the first entry this wraps to the last reachable one. With no features it yields -1,
    // which ShowFeature ignores.
    ShowFeature(prev >= 0 ? prev : std::min(count, kReachableFeatures) - 1);
}

void FeaturedChannelsMenu::ShowFeature(int index) {
    FeaturedButton* card = featuredButton.get();
    if (!card || index < 0 || index >= static_cast<int>(homeMenuData.features.size())) return;
    // Changed only once the index has passed the checks, so it keeps naming an entry that was
    // shown.
    currentFeature = index;
    engine::Ref<FeaturedChannelsMenu> self(this);
    const FeaturedObject& feature = homeMenuData.features[static_cast<size_t>(index)];
    card->SetupButton(
        index, feature,
        [self] {
            if (auto* m = self.get()) m->OnButton_NextFeature();
        },
        [self] {
            if (auto* m = self.get()) m->OnButton_PrevFeature();
        },
        [self, id = feature.id] {
            if (auto* m = self.get()) m->OnButton_SelectFeature(id);
        });
}

// ---- buttons

void FeaturedChannelsMenu::OnButton_SelectChannel(const std::string& channelId) {
    if (MenuDirector* d = menuDirector.get()) d->OpenChannelPage(channelId);
}

void FeaturedChannelsMenu::OnButton_SelectFeature(const std::string& id) {
    // A feature's id is used directly as a channel id, so a tap opens that channel's page.
    OnButton_SelectChannel(id);
}

void FeaturedChannelsMenu::OnButton_PromptPush() {
    // The prompt closes first, and it closes even when no permission handler has been set.
    if (auto* g = pushNotificationModal.get()) g->SetActive(false);
    if (SettingsMenu::promptPushPermission) SettingsMenu::promptPushPermission();
}

void FeaturedChannelsMenu::OnEnable() {
    DynamicMenu::OnEnable();
    if (auto* g = pushNotificationModal.get()) g->SetActive(false);
    // After a build that found nothing, both flags are false and opening the page tries again.
    if (hasBuilt || fetching_) return;
    Build();
}

void FeaturedChannelsMenu::RemapReferences(const engine::ReferenceMap& map) {
    DynamicMenu::RemapReferences(map);
    engine::RemapRef(homeContentRT, map);
    engine::RemapRef(featuredButton, map);
    engine::RemapRef(loadMoreButtonGO, map);
    engine::RemapRef(pushNotificationModal, map);
}

FeaturedChannelsMenu& BuildFeaturedChannelsMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "FeaturedChannelsMenu");
    auto* menu = root.AddComponent<FeaturedChannelsMenu>();
    engine::Ref<FeaturedChannelsMenu> ref(menu);
    screen::AddText(root, "TitleText", "Featured", Box{40, 108, 560, 52}, 34).SetBold(true);
    // Below the title, down to the tab bar (110).
    engine::GameObject& list = cards::ScrollList(root, "List", Box{0, 166, 640, 860});
    menu->homeContentRT = engine::RectOf(&list);

    // Added after the list so that it lies over the cards; it starts hidden and both of its
    // buttons close it.
    engine::GameObject& prompt = screen::AddPanel(root, "PushPrompt", Box{40, 360, 560, 360});
    prompt.AddComponent<engine::Image>()->color = cards::kCardColor;
    cards::AddText(prompt, "BodyText", "Hear about new channels and experiences?",
                   Box{30, 30, 0, 160}, 30, engine::TextAnchor::MiddleCenter);
    cards::AddButton(prompt, "AllowButton", "ALLOW", Box{30, 250, 230, 80}, [ref] {
        if (auto* m = ref.get()) m->OnButton_PromptPush();
    });
    cards::AddButton(prompt, "LaterButton", "LATER", Box{300, 250, 230, 80}, [ref] {
        if (auto* m = ref.get())
            if (auto* g = m->pushNotificationModal.get()) g->SetActive(false);
    });
    menu->pushNotificationModal = &prompt;
    prompt.SetActive(false);
    return *menu;
}

}  // namespace velmora
