/*
 * Searches channels and experiences by text and shows both kinds of result as cards in one list.
 * The end of a submitted edit leads through OnButton_Search to Fetch, whose two answers are stored
 * in channelsSearchData and experiencesSearchData before SaveAndConstruct draws them. searchCount_
 * ties callbacks to the search that started them. Selecting a card opens the channel's page or
 * passes a copy of the experience to Velm. BuildSearchMenu creates the objects and connects the
 * field's events to these methods.
 */
#include "menus/SearchMenu.h"

#include <algorithm>
#include <memory>

#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "core/Velm.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "menus/CardLayout.h"
#include "menus/ChannelPageExperienceButton.h"
#include "menus/ChannelPageMenu.h"
#include "menus/FeaturedChannelButton.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/AppManager.h"

namespace velmora {

namespace {

// Cuts white space at both ends and keeps it inside: "  jazz club " gives "jazz club". Text made
// of white space alone gives an empty string, which Fetch takes as no query and ShowClear as
// nothing to clear.
std::string Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* g = object.get()) g->SetActive(active);
}

// The elements of a JSON array body; none for a failed request or any other body.
template <class Record>
std::vector<Record> RecordsOf(const std::optional<std::string>& body, std::string_view what) {
    std::vector<Record> out;
    if (!body) return out;
    auto parsed = json::Parse(*body);
    // Parse may give no value, and valid JSON may still be an object or a number. Both cases end
    // as an empty list with a warning, while a failed request above returns an empty list without
    // one.
    if (!parsed || !parsed->is_array()) {
        engine::Log::Warning(std::string("The ") + std::string(what) +
                             " search answer is not a list");
        return out;
    }
    for (const Json& element : *parsed) {
        Record r;
        r.PopulateData(element);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

void SearchMenu::OnEnable() {
    DynamicMenu::OnEnable();
    // The field is not active yet while its menu is being enabled: it is selected once it is.
    selectField_ = true;
}

// Selects the field once per enabling: the flag is taken down before the field is touched, so
// later frames return at once and do not pull the focus back.
void SearchMenu::Update() {
    if (!selectField_) return;
    selectField_ = false;
    if (auto* field = searchInput.get()) {
        field->ActivateInputField();
        field->Select();
    }
}

void SearchMenu::OnButton_Search(bool submitted) {
    if (!submitted) return;
    // The notice belongs to the previous search and goes away before the new answer is known. If
    // the query turns out to be blank, Fetch stops there and the cards already listed stay.
    SetActive(noResultsNotice, false);
    Fetch();
}

void SearchMenu::Fetch() {
    const engine::InputField* field = searchInput.get();
    const std::string query = Trimmed(field ? field->text() : std::string());
    if (query.empty()) return;
    // The number is captured by the callbacks below. If search 1 is still waiting when search 2
    // starts, the counter is 2, so the answers of search 1 compare 1 with 2 and are ignored. A
    // blank query returns before this line and leaves a running search valid.
    const int search = ++searchCount_;
    // The answers may come after the menu is gone, so the callbacks hold a Ref and test it instead
    // of using this directly.
    engine::Ref<SearchMenu> self(this);
    // Each step is dropped when a newer search started meanwhile.
    auto current = [self, search]() -> SearchMenu* {
        SearchMenu* m = self.get();
        return m && m->searchCount_ == search ? m : nullptr;
    };
    // The two body callbacks just store their half of the results. Drawing is left to the last
    // callback, so that the list and the "no results" decision are based on both halves.
    _DoubleFetch(
        ArcClient::SearchChannels(query),
        [current](const std::optional<std::string>& body) {
            if (SearchMenu* m = current()) m->UpdateChannels(body);
        },
        ArcClient::SearchExperiences(query),
        [current](const std::optional<std::string>& body) {
            if (SearchMenu* m = current()) m->UpdateExperiences(body);
        },
        [current] {
            if (SearchMenu* m = current()) m->SaveAndConstruct();
        });
}

ChannelsSearchData SearchMenu::HandleChannelsJson(const std::optional<std::string>& json) {
    ChannelsSearchData data;
    data.channels = RecordsOf<FeaturedChannelMenuObject>(json, "channel");
    return data;
}

ExperiencesSearchData SearchMenu::HandleExperiencesJson(const std::optional<std::string>& json) {
    ExperiencesSearchData data;
    data.experiences = RecordsOf<ExperienceMenuObject>(json, "experience");
    return data;
}

void SearchMenu::UpdateChannels(const std::optional<std::string>& json) {
    // The whole list is replaced even when the request failed and the new one is empty; otherwise
    // channels of an earlier query would appear beside the new experiences.
    channelsSearchData = HandleChannelsJson(json);
}

void SearchMenu::UpdateExperiences(const std::optional<std::string>& json) {
    experiencesSearchData = HandleExperiencesJson(json);
}

void SearchMenu::SaveAndConstruct() {
    SaveCache();
    ConstructMenu();
}

// Rebuilds the list from the stored results, channels first and experiences after them. The old
// cards are cleared before the check for empty results, so the notice does not appear over cards
// of the last search. The notice needs both lists empty: no channels and three experiences give
// three cards and no notice.
void SearchMenu::ConstructMenu() {
    engine::GameObject* content = featuredChannelsContentRT.get();
    if (content) ClearMenuObjects(*content->transform());
    if (channelsSearchData.channels.empty() && experiencesSearchData.experiences.empty()) {
        SetActive(noResultsNotice, true);
        return;
    }
    SetActive(noResultsNotice, false);
    if (!content) return;
    engine::Ref<SearchMenu> self(this);
    for (const FeaturedChannelMenuObject& channel : channelsSearchData.channels) {
        // The id is copied into the callback because the next search replaces the vector that
        // channel refers to, and a reference kept by a card would then dangle.
        channelButtonTemplate(*content).SetupButton(channel, [self, id = channel.id] {
            if (auto* m = self.get()) m->OnButton_SelectChannel(id);
        });
    }
    for (const ExperienceMenuObject& experience : experiencesSearchData.experiences) {
        experienceButtonTemplate(*content).SetupButton(experience, [self, id = experience.id] {
            if (auto* m = self.get()) m->OnButton_SelectExperience(id);
        });
    }
    // New results are read from the top.
    if (engine::Transform* view = content->transform()->parent())
        if (auto* scroll = view->gameObject()->GetComponent<engine::ScrollRect>())
            scroll->SetVerticalNormalizedPosition(1);
}

void SearchMenu::ShowClear() {
    const engine::InputField* field = searchInput.get();
    SetActive(clearButton, field && !Trimmed(field->text()).empty());
}

// Empties the field and puts the cursor back into it for the next query. The result cards are left
// alone; they are replaced when another search is drawn.
void SearchMenu::ClearSearch() {
    SetActive(clearButton, false);
    if (auto* field = searchInput.get()) {
        field->SetText("");
        field->ActivateInputField();
        field->Select();
    }
}

void SearchMenu::OnButton_SelectChannel(const std::string& channelId) {
    MenuDirector* d = menuDirector.get();
    // The cast also covers a missing page, since dynamic_cast of null is null. Without a usable
    // ChannelPageMenu the director is asked to open the page, and without a director nothing
    // happens.
    if (auto* page = d ? dynamic_cast<ChannelPageMenu*>(d->channelPageMenu.get()) : nullptr) {
        page->OpenChannel(channelId);
    } else if (d) {
        d->OpenChannelPage(channelId);
    }
}

void SearchMenu::OnButton_SelectExperience(const std::string& experienceId) {
    // Preview bytes kept by the app manager are dropped before the chosen experience is looked up,
    // so they are gone even if the id is not found.
    if (AppManager* app = AppManager::Instance()) app->previewExperienceBytes.clear();
    engine::Log::Info("Load experience: " + experienceId);
    const auto& results = experiencesSearchData.experiences;
    // The card passes just an id, so the full record is looked up in the current results. An id
    // that is no longer among them loads nothing.
    const auto found = std::find_if(results.begin(), results.end(),
                                    [&](const auto& e) { return e.id == experienceId; });
    if (found == results.end()) return;
    MenuDirector* d = menuDirector.get();
    // The director's own controller is preferred; the global instance serves when there is no
    // director or its reference is empty.
    Velm* velm = d && d->velm ? d->velm.get() : Velm::Instance();
    if (!velm) {
        engine::Log::Warning("The search menu has no controller to load an experience with");
        return;
    }
    // As on the channel page: a return URL left by a link must not apply to this experience.
    velm->HandleArguments();
    // The load gets its own copy of the record, as a later search may replace the results while
    // the experience is still loading.
    velm->LoadExperience(std::make_shared<ExperienceMenuObject>(*found));
}

// Counts the direct children of the list that are switched on themselves. activeSelf ignores the
// parents, so the number is the same while the menu is hidden.
int SearchMenu::cardCount() const {
    const engine::GameObject* content = featuredChannelsContentRT.get();
    if (!content) return 0;
    int n = 0;
    for (int i = 0; i < content->transform()->childCount(); ++i)
        if (content->transform()->GetChild(i)->gameObject()->activeSelf()) ++n;
    return n;
}

// The base class knows nothing of the fields added here, so a new Ref member of this class needs
// its own line.
void SearchMenu::RemapReferences(const engine::ReferenceMap& map) {
    DynamicMenu::RemapReferences(map);
    engine::RemapRef(searchInput, map);
    engine::RemapRef(clearButton, map);
    engine::RemapRef(noResultsNotice, map);
    engine::RemapRef(featuredChannelsContentRT, map);
}

SearchMenu& BuildSearchMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "SearchMenu");
    auto* menu = root.AddComponent<SearchMenu>();
    menu->cacheName = "search";
    menu->transition = std::make_shared<AppearTransition>();  // a tab appears in place
    // The event handlers below capture this Ref and not the raw pointer, and do nothing once the
    // menu is gone.
    engine::Ref<SearchMenu> ref(menu);
    menu->searchInput = &screen::AddInputField(
        root, "SearchInput", "Search channels and experiences", Box{30, 120, 480, 80});
    // The edit ends with a search when the keyboard closed with Done (its submit comes just
    // before the end of the edit) or Return went down; leaving the field does not search.
    menu->searchInput->onSubmit.Add([ref](const std::string&) {
        if (auto* m = ref.get()) m->submittedEdit_ = true;
    });
    menu->searchInput->onEndEdit.Add([ref](const std::string&) {
        auto* m = ref.get();
        if (!m) return;
        const bool submitted =
            m->submittedEdit_ || engine::Input::GetKeyDown(engine::KeyCode::Return);
        // Cleared after being read, so one submit starts one search. Without this, later leaving
        // the field would count as submitted too.
        m->submittedEdit_ = false;
        m->OnButton_Search(submitted);
    });
    menu->searchInput->onValueChanged.Add([ref](const std::string&) {
        if (auto* m = ref.get()) m->ShowClear();
    });
    menu->clearButton = screen::AddButton(
                            root, "ClearButton", "Clear", Box{520, 120, 90, 80},
                            [ref] {
                                if (auto* m = ref.get()) m->ClearSearch();
                            },
                            24)
                            .gameObject();
    // Between the field and the tab bar (110).
    menu->featuredChannelsContentRT = &cards::ScrollList(root, "List", Box{0, 210, 640, 816});
    engine::GameObject& notice = screen::AddPanel(root, "NoResults", Box{40, 260, 560, 200});
    screen::AddText(notice, "Label", "Nothing matches your search.", Box{}, 28,
                    engine::TextAnchor::MiddleCenter, screen::kMutedText);
    menu->noResultsNotice = &notice;
    // Both start hidden: the notice is shown by ConstructMenu after an empty result, the clear
    // button by ShowClear once the field holds text.
    notice.SetActive(false);
    menu->clearButton->SetActive(false);
    return *menu;
}

}  // namespace velmora
