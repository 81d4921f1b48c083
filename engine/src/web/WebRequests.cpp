#include "engine/web/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/core/DisplayText.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "web/Transfer.h"

namespace engine {
namespace {

struct MultiState {
    CURLM* multi = nullptr;
    std::unordered_set<WebRequest::Impl*> transfers;
};

MultiState* g_multi = nullptr;

// Never destroyed: requests held in static storage may still abort during exit.
MultiState& Multi() {
    static MultiState* state = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* s = new MultiState();
        s->multi = curl_multi_init();
        g_multi = s;
        return s;
    }();
    return *state;
}

void CompleteFinished() {
    MultiState& m = Multi();
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest::Impl* transfer = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &transfer);
        CURLcode code = msg->data.result;
        // Finish removes the handle, which invalidates msg.
        if (transfer && m.transfers.count(transfer)) transfer->Finish(code);
    }
}

int Perform() {
    int running = 0;
    curl_multi_perform(Multi().multi, &running);
    CompleteFinished();
    return running;
}

}  // namespace

namespace web {

// What the web requests keep in an engine: the frame pump that polls them, and the report of
// those still running when the engine shuts down. Made with the engine's first transfer.
class EngineHook {
  public:
    explicit EngineHook(Engine& engine) {
        engine.AddFramePump([this] {
            WebRequests::Poll();
            std::erase_if(kept, [](const std::shared_ptr<WebRequest>& r) { return r->IsDone(); });
        });
    }
    // After the quit hooks, so a quit hook's own request counts.
    void OnEngineShutdown() {
        WebRequests::ReportAbandoned();
        kept.clear();
    }
    std::vector<std::shared_ptr<WebRequest>> kept;  // see WebRequests::KeepUntilDone
};

void EnsurePumped() {
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    if (!engine.services().Find<EngineHook>()) engine.services().Emplace<EngineHook>(engine);
}

bool AddTransfer(WebRequest::Impl* transfer) {
    EnsurePumped();
    MultiState& m = Multi();
    if (curl_multi_add_handle(m.multi, transfer->easy) != CURLM_OK) return false;
    m.transfers.insert(transfer);
    return true;
}

void RemoveTransfer(WebRequest::Impl* transfer) {
    MultiState& m = Multi();
    if (m.transfers.erase(transfer)) curl_multi_remove_handle(m.multi, transfer->easy);
}

}  // namespace web

WebRequestSettings& WebRequests::settings() {
    static WebRequestSettings settings;
    return settings;
}

void WebRequests::Poll() {
    MultiState& m = Multi();
    if (m.transfers.empty()) return;
    auto start = std::chrono::steady_clock::now();
    auto budget = settings().pollBudget;
    // Keep reading while data is flowing, so one poll per frame does not cap throughput at one
    // socket buffer per frame; stop at the budget so a frame is never held up for long.
    while (Perform() > 0) {
        if (std::chrono::steady_clock::now() - start >= budget) break;
        int ready = 0;
        if (curl_multi_wait(m.multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0) break;
    }
}

void WebRequests::Idle(std::chrono::steady_clock::time_point deadline) {
    MultiState& m = Multi();
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return;
        if (m.transfers.empty()) {
            std::this_thread::sleep_until(deadline);
            return;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        curl_multi_poll(m.multi, nullptr, 0, int(left.count()), nullptr);
        Perform();
    }
}

void WebRequests::KeepUntilDone(std::shared_ptr<WebRequest> request) {
    if (!request || request->IsDone() || !Engine::HasCurrent()) return;
    web::EnsurePumped();
    if (auto* hook = Engine::Current().services().Find<web::EngineHook>())
        hook->kept.push_back(std::move(request));
}

int WebRequests::activeCount() {
    return int(Multi().transfers.size());
}

int WebRequests::ReportAbandoned() {
    if (!g_multi || g_multi->transfers.empty()) return 0;  // nothing ever sent, or all done
    const auto& transfers = g_multi->transfers;
    std::vector<std::string> names;
    for (const WebRequest::Impl* transfer : transfers)
        names.push_back(transfer->method + " " + UrlForDisplay(transfer->url));
    std::sort(names.begin(), names.end());  // the set has no order of its own
    std::string line =
        "Abandoned at quit: " + std::to_string(names.size()) +
        (names.size() == 1 ? " unfinished web request: " : " unfinished web requests: ");
    for (std::size_t i = 0; i < names.size(); ++i)
        line += (i ? ", " : "") + names[i];
    Log::Warning(line);
    return int(names.size());
}

}  // namespace engine
