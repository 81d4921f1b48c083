#pragma once
// The readable account `velmora demo` prints while the app runs: what a user would notice
// (scenes, menus, the typed code, download progress, guidance texts, placement, the events the
// backend received, pages opened), each line stamped with the app's clock. It watches the app
// from the host after every frame and through a few log lines; the app knows nothing of it.
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
class MenuDirector;
}

namespace velmora::cli {

class Story {
  public:
    explicit Story(std::ostream& out);
    ~Story();
    Story(const Story&) = delete;
    Story& operator=(const Story&) = delete;

    // An activity event as the demo backend printed it ("event experience/placed id=..."); may
    // be called on any thread, told at the next frame.
    void EventReceived(const std::string& line);
    // Looks at the app after a frame and tells what changed.
    void AfterFrame();
    // Tells what is still waiting (events that arrived after the last frame) and ends the
    // line being written.
    void Finish();
    // A line of the host's own (the start, the end).
    void Tell(const std::string& text);

  private:
    // `open`: the line goes on (the download's percentages); the next line ends it.
    void Line(const std::string& text, bool open = false);
    void EndOpenLine();
    void WatchScene();
    void WatchMenu();
    void WatchTutorial();
    void WatchChannelPage();
    void WatchDownload();
    void WatchGuidance();
    void WatchPlacement();
    void WatchOpenedUrls();
    void TellEvents();
    void OnLog(const std::string& text);

    std::ostream& out_;
    double now_ = 0;
    int logSink_ = -1;
    bool lineOpen_ = false;

    std::string scene_, menu_;
    MenuDirector* director_ = nullptr;  // this frame's
    int tutorialPage_ = -1;
    // Last told: the page's title (none while no page shows) and its number of cards.
    std::optional<std::string> channelPageTitle_;
    int channelPageCards_ = 0;
    int downloadPercent_ = -1;  // last told, while the loading menu shows
    bool toldLoading_ = false;
    std::vector<std::string> guidance_;  // last told per guidance text
    bool placeButton_ = false, placed_ = false;
    size_t openedUrls_ = 0;
    std::string pendingLink_;  // a link whose code has not been processed yet
    bool scanning_ = false;    // the camera read a code that has not been processed yet

    std::mutex mutex_;                 // guards the two lists below
    std::vector<std::string> events_;  // from the backend's threads
    std::vector<std::string> logged_;  // lines of interest, from whichever thread logs
};

}  // namespace velmora::cli
