/*
 * Turns what happens in a running session into a timestamped, plain-language account on an output
 * stream. Log entries and event lines arrive in two queues guarded by one mutex, while the rest is
 * found by polling: after a frame, the active scene, menus, viewer and opened URLs are compared
 * with what was last told, and a difference becomes a line. The watchers share the current menu
 * name and the frame time, so their order within a frame matters. Download percentages may leave
 * an output line open, and the next line closes it first. Finish belongs after the last frame.
 */
#include "Story.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "backend/CatalogueRecords.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/ar/Room.h"
#include "engine/core/Application.h"
#include "engine/core/DisplayText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/settings/StoredSettings.h"
#include "menus/ChannelPageMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuDirector.h"
#include "menus/TutorialMenu.h"
#include "menus/ViewMenu.h"
#include "spine/SettingsKeys.h"

namespace velmora::cli {

namespace {

// These must match the start of the log texts exactly. What follows the first two is cut out and
// shown, while the third only marks that a scan happened.
constexpr std::string_view kProcessing = "Processing code: ";
constexpr std::string_view kDeepLink = "Deep link: ";
constexpr std::string_view kScanned = "QRCameraFeed decoded a qr code (";

std::string Quoted(const std::string& text) {
    return "\"" + engine::EscapeForDisplay(text) + "\"";
}

// A null text counts as not shown, so callers can pass an unset reference.
bool Shown(const engine::Text* text) {
    return text && text->isActiveAndEnabled() && !text->text().empty();
}

// The room surface `point` lies on (a few centimetres either side), or empty.
std::string SurfaceUnder(const engine::Vector3& point) {
    for (const engine::ar::RoomPlane& plane : engine::ar::ConfiguredRoom().planes) {
        // Undoing the plane's rotation makes local y the distance from the surface. Sizes are full
        // extents, hence the halves: on a 2 by 1 plane, local (0.9, 0.02, 0.4) is a hit and (1.1,
        // 0.02, 0.4) is not. The first matching plane wins.
        const engine::Vector3 local =
            engine::Quaternion::Inverse(plane.pose.rotation) * (point - plane.pose.position);
        if (std::abs(local.y) < 0.05f && std::abs(local.x) <= plane.size.x / 2 &&
            std::abs(local.z) <= plane.size.y / 2)
            return plane.name;
    }
    return {};
}

// "featuredChannelsMenu" as words: "featured channels".
std::string MenuInWords(const std::string& field) {
    std::string name = field;
    // The length test keeps a field named just "Menu" from becoming empty.
    if (name.size() > 4 && name.ends_with("Menu")) name.resize(name.size() - 4);
    std::string words;
    for (char c : name) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            if (!words.empty()) words += ' ';
            words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            words += c;
        }
    }
    return words;
}

// "event experience/placed id=exp-1 secondsFromStart=12" as
// "Event sent: experience/placed (id=exp-1, secondsFromStart=12)".
std::string EventInWords(const std::string& line) {
    std::string rest = line.starts_with("event ") ? line.substr(6) : line;
    const size_t space = rest.find(' ');
    if (space == std::string::npos) return "Event sent: " + rest;
    // A value may hold spaces (a quiz's choice texts): only a space before "name=" starts the
    // next detail.
    const auto startsDetail = [&rest](size_t at) {
        // True when a run of letters, digits or underscores starts at `at` and ends right at "=".
        // A bare "=" does not count.
        size_t end = at;
        while (end < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_')) {
            ++end;
        }
        return end > at && end < rest.size() && rest[end] == '=';
    };
    std::string details;
    for (size_t at = space + 1; at < rest.size();) {
        // For "choice=a red one id=4", the spaces before "red" and "one" are passed over because
        // no "=" follows those words, so the details are "choice=a red one" and "id=4".
        size_t next = rest.find(' ', at);
        while (next != std::string::npos && !startsDetail(next + 1))
            next = rest.find(' ', next + 1);
        // The last detail runs to the end of the text; `at` then lands past the end and stops the
        // loop.
        if (next == std::string::npos) next = rest.size();
        if (!details.empty()) details += ", ";
        details += rest.substr(at, next - at);
        at = next + 1;
    }
    return "Event sent: " + rest.substr(0, space) + " (" + details + ")";
}

}  // namespace

Story::Story(std::ostream& out) : out_(out) {
    // The sink only filters and queues. Output and the told state are used without the lock, so
    // they are left to AfterFrame.
    logSink_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
        if (e.text.starts_with(kProcessing) || e.text.starts_with(kDeepLink) ||
            e.text.starts_with(kScanned)) {
            std::lock_guard lock(mutex_);
            logged_.push_back(e.text);
        }
    });
}

Story::~Story() {
    // The sink captured `this`, so it must not outlive the object.
    engine::Log::RemoveSink(logSink_);
}

void Story::EventReceived(const std::string& line) {
    std::lock_guard lock(mutex_);
    events_.push_back(line);
}

void Story::Line(const std::string& text, bool open) {
    // Without this, the new line would be appended to a row of download percentages.
    EndOpenLine();
    char stamp[32];
    // The time is that of the last AfterFrame, so lines told between frames or by Finish carry
    // that frame's time.
    std::snprintf(stamp, sizeof stamp, "[%5.1f s] ", now_);
    out_ << stamp << text;
    if (open) {
        out_ << std::flush;
        lineOpen_ = true;
    } else {
        out_ << std::endl;
    }
}

void Story::EndOpenLine() {
    if (!lineOpen_) return;
    out_ << std::endl;
    lineOpen_ = false;
}

void Story::Tell(const std::string& text) {
    Line(text);
}

void Story::AfterFrame() {
    // Set first, because Line stamps with it.
    now_ = engine::Time::time();
    // The scene's one director, looked up once a frame (a scene change replaces it).
    director_ = engine::FindObjectOfType<MenuDirector>();
    std::vector<std::string> logged;
    {
        // Swapping under the lock keeps it short and leaves OnLog to write without holding it.
        std::lock_guard lock(mutex_);
        logged.swap(logged_);
    }
    for (const std::string& text : logged)
        OnLog(text);
    // The scene goes first because a change clears the told menu, and the menu goes before the
    // tutorial, channel page and download watchers, which read `menu_`.
    WatchScene();
    WatchMenu();
    WatchTutorial();
    WatchChannelPage();
    WatchDownload();
    WatchGuidance();
    WatchPlacement();
    WatchOpenedUrls();
    TellEvents();
}

void Story::Finish() {
    // Picks up events received since the last frame.
    TellEvents();
    EndOpenLine();
}

void Story::OnLog(const std::string& text) {
    if (text.starts_with(kDeepLink)) {
        // Remembered so that the next processed code can be attributed to this link.
        pendingLink_ = text.substr(kDeepLink.size());
        Line("A link opens the app: " + pendingLink_);
        return;
    }
    if (text.starts_with(kScanned)) {
        // The feed repeats a code in view at every check; the story tells the first.
        if (!scanning_) Line("The camera reads a QR code");
        scanning_ = true;
        return;
    }
    // Only the processing prefix is left here, since the sink admits three prefixes and the other
    // two have returned. A pending scan claims the code first, then a pending link; with neither,
    // it counts as typed.
    const std::string code = text.substr(kProcessing.size());
    if (scanning_) {
        Line("The QR code leads to the code " + Quoted(code));
        scanning_ = false;
    } else if (!pendingLink_.empty()) {
        Line("The link leads to the code " + Quoted(code));
        pendingLink_.clear();
    } else {
        Line("You type the code " + Quoted(code));
    }
}

void Story::WatchScene() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string name = scene ? scene->name() : "";
    if (name == scene_) return;
    scene_ = name;
    // The next scene's menus are told afresh.
    menu_.clear();
    // WatchGuidance resizes this back to empty strings, so a text already showing in the new scene
    // is told.
    guidance_.clear();
    placeButton_ = false;
    if (name == "viewExperience") {
        const auto& record = Velm::currentlyLoadedExperienceInfo;
        Line("Viewing scene: " + (record ? Quoted(record->name) : std::string("(no experience)")));
    } else if (name == "menu") {
        Line("Menu scene");
    }
    // The staging scene only passes the app on: nothing a user would notice.
}

void Story::WatchMenu() {
    const std::string field = director_ ? director_->FieldNameOf(director_->GetCurrentMenu()) : "";
    if (field == menu_) return;
    // Stored even when empty, so closing a menu and opening the same one again is told twice.
    menu_ = field;
    if (field.empty()) return;
    if (field == "loadingMenu") {
        // -1 means no progress seen yet, which differs from a reported 0.
        downloadPercent_ = -1;
        toldLoading_ = false;
    }
    std::string line = "Menu: " + MenuInWords(field);
    if (field == "errorMenu" && director_->errorMenu)
        line += " " + Quoted(director_->errorMenu->errorText);
    Line(line);
}

void Story::WatchTutorial() {
    if (menu_ != "tutorialMenu") {
        // No page has this index, so reopening the tutorial tells its page again. Indexes start at
        // 0 and are told from 1.
        tutorialPage_ = -1;
        return;
    }
    auto* tutorial =
        director_ ? dynamic_cast<TutorialMenu*>(director_->tutorialMenu.get()) : nullptr;
    if (!tutorial || tutorial->currentTutorial() == tutorialPage_) return;
    tutorialPage_ = tutorial->currentTutorial();
    const engine::Text* header = tutorial->headerText.get();
    Line("Tutorial page " + std::to_string(tutorialPage_ + 1) + " of " +
         std::to_string(tutorial->tutorialSets.size()) +
         (header && !header->text().empty() ? ": " + Quoted(header->text()) : ""));
}

void Story::WatchChannelPage() {
    auto* page =
        director_ ? dynamic_cast<ChannelPageMenu*>(director_->channelPageMenu.get()) : nullptr;
    const engine::Text* title = page ? page->channelName.get() : nullptr;
    if (menu_ != "channelPageMenu" || !Shown(title)) {
        // An empty optional equals no title, so returning to the same channel tells it again.
        channelPageTitle_.reset();
        return;
    }
    const int cards = page->cardCount();
    // Cards are compared too: a page whose count goes from 0 to 1 gets a second line.
    if (channelPageTitle_ == title->text() && channelPageCards_ == cards) return;
    channelPageTitle_ = title->text();
    channelPageCards_ = cards;
    Line("Channel page: " + Quoted(title->text()) + ", " + std::to_string(cards) +
         (cards == 1 ? " experience" : " experiences"));
}

void Story::WatchDownload() {
    if (menu_ != "loadingMenu") {
        EndOpenLine();
        return;
    }
    auto* loading = director_ ? dynamic_cast<LoadingMenu*>(director_->loadingMenu.get()) : nullptr;
    if (!loading) return;
    if (!loading->isDownloading()) {
        // Silent unless some progress was seen, even 0, and then told once per opening of the
        // loading menu.
        if (!toldLoading_ && downloadPercent_ >= 0) {
            toldLoading_ = true;
            Line("Loading the experience");
        }
        return;
    }
    // The small addition keeps rounding from losing a percent: 28.99999 becomes 29, not 28.
    const int percent = static_cast<int>(std::floor(loading->targetProgress() * 100 + 1e-3));
    // Only a rise is told; repeats and falls are ignored.
    if (percent <= downloadPercent_) return;
    // True only if 0 was seen just before. Progress of 0, 12, 30 reads "0 % ... 12 % ... 30 %",
    // while a first sight of 12 starts at "12 %".
    const bool started = downloadPercent_ == 0;
    downloadPercent_ = percent;
    // A bar standing at nothing is no download yet (a bundle from the cache never moves it).
    if (percent == 0) return;
    // Another watcher's line may have closed the row; the next percentage then starts a new one.
    if (!lineOpen_) {
        // The percentages that follow go on the same line.
        Line("Downloading the experience: " + std::string(started ? "0 % ... " : "") +
                 std::to_string(percent) + " %",
             true);
    } else {
        out_ << " ... " << percent << " %" << std::flush;
    }
    if (percent >= 100) EndOpenLine();
}

void Story::WatchGuidance() {
    auto* view = director_ ? dynamic_cast<ViewMenu*>(director_->viewMenu.get()) : nullptr;
    if (!view) return;
    const engine::Text* texts[] = {view->findingText.get(), view->scanningText.get()};
    guidance_.resize(std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        // A hidden text counts as empty, so the same guidance is told again when it reappears.
        const std::string now = Shown(texts[i]) ? texts[i]->text() : "";
        if (now == guidance_[i]) continue;
        guidance_[i] = now;
        if (!now.empty()) Line("Guidance: " + Quoted(now));
    }
    const engine::GameObject* place = view->placeButtonGO.get();
    const bool placeShown = place && place->activeInHierarchy();
    if (placeShown && !placeButton_) Line("The place button appears");
    placeButton_ = placeShown;
}

void Story::WatchPlacement() {
    ExperienceViewer* viewer = ExperienceViewer::Instance();
    const bool placed = viewer && viewer->hasPlaced;
    if (placed && !placed_) {
        const engine::GameObject* anchor = viewer->arAnchor.get();
        const std::string surface = anchor ? SurfaceUnder(anchor->transform()->position()) : "";
        Line(surface.empty() ? "Placed" : "Placed on the " + surface);
    }
    // Follows the viewer both ways, so a placement after a reset, or with a new viewer, is told
    // again.
    placed_ = placed;
}

void Story::WatchOpenedUrls() {
    const auto& urls = engine::Application::openedUrls();
    // `openedUrls_` counts the URLs already told and serves as the index of the next one.
    for (; openedUrls_ < urls.size(); ++openedUrls_) {
        const std::string& url = urls[openedUrls_];
        // The raw URL is compared; the display form is only for output.
        const bool isReturn = engine::StoredSettings::HasKey(keys::return_url) &&
                              engine::StoredSettings::GetString(keys::return_url) == url;
        Line(std::string(isReturn ? "Opened the return URL: " : "Opened a web page: ") +
             engine::EscapeForDisplay(engine::UrlForDisplay(url)));
    }
}

void Story::TellEvents() {
    std::vector<std::string> events;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and told in the order received.
        events.swap(events_);
    }
    for (const std::string& line : events)
        Line(EventInWords(line));
}

}  // namespace velmora::cli
