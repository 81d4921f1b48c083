/*
 * Shows one channel as a scrolling page and starts the experience the user picks. OpenChannel
 * empties the page and begins a new load; data then arrives from the cache through LoadCache or
 * from the backend through Fetch and UpdateMenu, and both paths end in ConstructMenu, which
 * rebuilds the list from data. The sort commands reorder data and use the same rebuild. A counter
 * of openings keeps a late answer from filling a page that has moved on.
 */
#include "menus/ChannelPageMenu.h"

#include <algorithm>
#include <memory>

#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "menus/CardLayout.h"
#include "menus/MenuDirector.h"
#include "menus/MenuText.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/AppManager.h"
#include "spine/SettingsKeys.h"

namespace velmora {

namespace {

// The channel object of the backend as the page keeps it: experiences without a bundle are
// left out, and each experience carries the channel's name.
ChannelPageMenuData PageFromChannel(const Json& channel) {
    ChannelPageMenuData page;
    page.id = json::String(channel, "id");
    page.channelName = json::String(channel, "name");
    page.description = json::String(channel, "description");
    // A channel without a header or logo object keeps the default asset.
    if (const Json* header = json::Object(channel, "header"))
        page.headerImage = MenuAsset::FromJson(*header);
    if (const Json* logo = json::Object(channel, "logo"))
        page.logoImage = MenuAsset::FromJson(*logo);
    if (const Json* items = json::Array(channel, "galleryItems")) {
        for (const Json& item : *items) {
            ExperienceMenuObject experience;
            experience.PopulateData(item);
            experience.channelName = page.channelName;
            // A missing bundle is recognised by the text "null" in the address, not by an empty
            // string.
            if (experience.experienceAsset.url != "null")
                page.experiences.push_back(std::move(experience));
        }
    }
    return page;
}

}  // namespace

void ChannelPageMenu::OpenChannel(const std::string& channelId) {
    // Raised before the new load, so answers to earlier openings can be told apart. If A is opened
    // as 1 and then B as 2, the answer for A still carries 1 and Fetch drops it. A count also
    // separates two openings of the same channel, which the id could not.
    ++openCount_;
    if (auto* content = experiencesContentRT.get()) ClearMenuObjects(*content->transform());
    if (MenuDirector* d = menuDirector.get()) d->ChangeMenu(this);
    // Has to be set before Build, since the cache location and the backend request are both made
    // from it.
    myChannelId = channelId;
    // Nothing of the channel before stays on the page while this one loads.
    data = ChannelPageMenuData{};
    if (auto* title = channelName.get()) title->SetText("");
    Build();
}

// The id is part of the name, so channels do not share a cache: "channel_page" and id "abc" give
// "channel_page-abc".
std::string ChannelPageMenu::GetCacheLocation() const {
    // The id comes from the backend, codes and links: it is checked as a file name part.
    return MenuCachePath(cacheName + "-" + myChannelId);
}

void ChannelPageMenu::SaveCache() {
    _SaveCache(data);
}

// Without a readable cache nothing is built, and the page stays as OpenChannel left it.
void ChannelPageMenu::LoadCache() {
    engine::Log::Info("Channel page cache: " + GetCacheLocation());
    if (_LoadCache(data)) ConstructMenu();
}

void ChannelPageMenu::Fetch() {
    // The answer can arrive after the page is destroyed or reopened, so the callback keeps a
    // reference and the count at the time of the request instead of using this.
    engine::Ref<ChannelPageMenu> self(this);
    const int opened = openCount_;
    _Fetch(ArcClient::GetChannelWebRequest(myChannelId),
           [self, opened](const std::optional<std::string>& body) {
               ChannelPageMenu* page = self.get();
               // The user went on to another channel: this answer is not for the page shown.
               if (!page || page->openCount_ != opened) return;
               page->UpdateMenu(body);
           });
}

void ChannelPageMenu::UpdateMenu(const std::optional<std::string>& body) {
    std::optional<Json> channel;
    if (body) {
        if (auto parsed = json::ParseObject(*body)) {
            channel = std::move(*parsed);
        } else {
            // Taken as a failed request: a broken answer must not replace a good cached page.
            engine::Log::Warning("The channel answer is not a channel: " + parsed.error());
        }
    }
    // Covers both a missing body and one that did not parse. Neither data nor the cache has been
    // touched at this point.
    if (!channel) {
        OnFetchFailed();
        return;
    }
    SetOfflineNotice(false);
    // Replaced before SaveCache and ConstructMenu, because both work from data.
    data = PageFromChannel(*channel);
    SaveCache();
    ConstructMenu();
}

// Runs again after a cache load, a backend answer and a sort, so it clears the old rows first
// instead of adding to them. The list stacks its children in order of creation: banner, divider
// with the sort buttons, then the cards.
void ChannelPageMenu::ConstructMenu() {
    engine::GameObject* content = experiencesContentRT.get();
    if (content) ClearMenuObjects(*content->transform());
    if (auto* title = channelName.get()) title->SetText(menutext::UpperCase(data.channelName));
    if (content) {
        engine::Ref<ChannelPageMenu> self(this);
        bannerTemplate(*content).SetupBanner(data);
        dividerTemplate(*content).Setup(
            "Browse Channel",
            [self] {
                if (auto* m = self.get()) m->SortNewestExperiencesFirst();
            },
            [self] {
                if (auto* m = self.get()) m->SortOldestExperiencesFirst();
            },
            [self] {
                if (auto* m = self.get()) m->SortExperiencesByName();
            });
        for (const ExperienceMenuObject& experience : data.experiences) {
            // The callback carries a copy of the id, not a position or reference, because sorting
            // and reloading move or replace the entries of data.experiences.
            experienceButtonTemplate(*content).SetupButton(experience, [self, id = experience.id] {
                if (auto* m = self.get()) m->OnButton_SelectExperience(id);
            });
        }
    }
    RegisterCacheFile();
    ArcClient::SubmitOpenChannelTrigger(data.id);
}

// Looks the experience up by id in the current data. An id that is no longer there ends the call
// before the channel is remembered or anything is loaded.
void ChannelPageMenu::OnButton_SelectExperience(const std::string& experienceId) {
    if (AppManager* app = AppManager::Instance()) app->previewExperienceBytes.clear();
    engine::Log::Info("Load experience: " + experienceId);
    const auto found =
        std::find_if(data.experiences.begin(), data.experiences.end(),
                     [&](const ExperienceMenuObject& e) { return e.id == experienceId; });
    if (found == data.experiences.end()) return;
    // The director opens this page again when the user comes back from the experience.
    (void)engine::StoredSettings::SetString(keys::LastChannelId, myChannelId);
    MenuDirector* d = menuDirector.get();
    // The director's controller is preferred, with the global instance used when there is no
    // director or it has none.
    Velm* velm = d && d->velm ? d->velm.get() : Velm::Instance();
    if (!velm) {
        engine::Log::Warning("The channel page has no controller to load an experience with");
        return;
    }
    // A return URL left by a link must not apply to an experience chosen here.
    velm->HandleArguments();
    // Hands over a copy, so a later sort or reload of the page cannot change the experience being
    // loaded.
    velm->LoadExperience(std::make_shared<ExperienceMenuObject>(*found));
}

namespace {

// Sorts the page's data in place and rebuilds the list from it. The sort is stable: entries that
// compare equal keep their present order, so sorting by name and then by newest leaves those with
// the same date in name order. An empty page is not rebuilt.
template <class Less>
void SortAndRebuild(ChannelPageMenu& page, Less less) {
    if (page.data.experiences.empty()) return;
    std::stable_sort(page.data.experiences.begin(), page.data.experiences.end(), less);
    page.ConstructMenu();
}

}  // namespace

void ChannelPageMenu::SortNewestExperiencesFirst() {
    SortAndRebuild(*this, [](const ExperienceMenuObject& a, const ExperienceMenuObject& b) {
        // The dates are compared as text, so this is order by time as long as the text sorts like
        // the date, as year-first forms do: "2024-05-01" comes before "2023-12-31" here.
        return menutext::CultureCompare(a.updatedAt, b.updatedAt) > 0;
    });
}

void ChannelPageMenu::SortOldestExperiencesFirst() {
    SortAndRebuild(*this, [](const ExperienceMenuObject& a, const ExperienceMenuObject& b) {
        return menutext::CultureCompare(a.updatedAt, b.updatedAt) < 0;
    });
}

void ChannelPageMenu::SortExperiencesByName() {
    SortAndRebuild(*this, [](const ExperienceMenuObject& a, const ExperienceMenuObject& b) {
        return menutext::CultureCompare(a.name, b.name) < 0;
    });
}

int ChannelPageMenu::cardCount() const {
    const engine::GameObject* content = experiencesContentRT.get();
    if (!content) return 0;
    int n = 0;
    for (int i = 0; i < content->transform()->childCount(); ++i) {
        const engine::GameObject* g = content->transform()->GetChild(i)->gameObject();
        // The banner and the divider are children of the same list, so the component test leaves
        // them out; inactive cards are not counted either.
        if (g->activeSelf() && g->GetComponent<ChannelPageExperienceButton>()) ++n;
    }
    return n;
}

bool ChannelPageMenu::ReceiveMessage(std::string_view message, const std::any& arg) {
    if (message == "OpenChannel") {
        // The argument must hold a std::string. With another type, or nothing in it, any_cast
        // gives null and the page opens with an empty id.
        const auto* id = std::any_cast<std::string>(&arg);
        OpenChannel(id ? *id : std::string());
        return true;
    }
    return DynamicMenu::ReceiveMessage(message, arg);
}

void ChannelPageMenu::RemapReferences(const engine::ReferenceMap& map) {
    // The base class remaps its own references first; this class adds the two it declares.
    DynamicMenu::RemapReferences(map);
    engine::RemapRef(channelName, map);
    engine::RemapRef(experiencesContentRT, map);
}

ChannelPageMenu& BuildChannelPageMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "ChannelPageMenu");
    auto* menu = root.AddComponent<ChannelPageMenu>();
    // The first part of the cache file name that GetCacheLocation puts together.
    menu->cacheName = "channel_page";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    engine::Text& title = screen::AddText(root, "TitleText", "", Box{40, 110, 560, 70}, 36);
    title.SetBold(true);
    menu->channelName = &title;
    // Below the title, to the bottom (a page has no tab bar).
    menu->experiencesContentRT = &cards::ScrollList(root, "List", Box{0, 190, 640, 946});
    return *menu;
}

}  // namespace velmora
