// Code, keyword and link resolution of the controller: every code source ends in ProcessCode.
// The rules and the choices made where the backend's contract is silent: docs/codes.md.
#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "backend/ArcClient.h"
#include "backend/CatalogueRecords.h"
#include "backend/JsonRead.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequest.h"
#include "spine/AppManager.h"
#include "spine/MenuPresenter.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"

namespace velmora {

namespace {

void QueueAppError(std::string text) {
    // The text is moved only when a manager takes it; without one it is still whole for the log
    // line.
    if (auto* m = AppManager::Instance()) {
        m->SetError(std::move(text));
    } else {
        engine::Log::Error("No app manager for the error: " + text);
    }
}

bool AppIsOffline() {
    auto* m = AppManager::Instance();
    // With no app manager the app counts as online.
    return m && m->isOffline;
}

void ReportNetwork(bool nowOffline) {
    if (auto* m = AppManager::Instance()) m->_OnNetworkChange(nowOffline);
}

// Gives the digit's value from 0 to 15, or -1 for any other character: 'F' gives 'F' - 'A' + 10 =
// 15. UnescapeUrl relies on the negative result to leave a malformed escape alone.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding only: "+" stays, an address may carry one literally. A "%" not followed by
// two hex digits stays as it is.
std::string UnescapeUrl(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%4" at the very end is copied unchanged. In
        // "a%2Fb" the digits give 2 * 16 + 15 = 47, which is "/"; i then skips them and the loop
        // goes on at "b".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An identifier the backend may send as a string or as a whole number.
std::string IdText(const Json& object, std::string_view key) {
    const Json* v = json::Find(object, key);
    // A missing key gives an empty string, and so does a value of another type, such as null or a
    // fraction. The number 42 and the string "42" both give "42".
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return std::to_string(v->get<long long>());
    if (v->is_number_unsigned()) return std::to_string(v->get<unsigned long long>());
    return {};
}

// The keyword endpoints' error answer: {"error", "message", "statusCode"}.
bool IsErrorAnswer(const Json& body) {
    return json::Has(body, "error") && json::Has(body, "message");
}

void QueueKeywordStatus(const Json& body, const std::string& notFoundText) {
    const auto status = json::Number(body, "statusCode");
    if (!status) return;
    // Only 404 uses the caller's text, since it names the keyword that was looked up; 401 and 403
    // have fixed texts. A body with another status, or with none, queues nothing.
    if (*status == 404) {
        QueueAppError(notFoundText);
    } else if (*status == 401) {
        QueueAppError("Not authenticated");
    } else if (*status == 403) {
        QueueAppError("Permission denied");
    }
}

}  // namespace

// Splits the query off the code, then resolves the code. "AB C?x=1" hands "x=1" to
// ProcessArguments and leaves "AB C", which becomes "ABC" once the spaces are erased. The
// arguments are handled before the code, so a return URL is already stored when loading begins.
void Velm::ProcessCode(const std::string& codeToProcess) {
    std::string code = codeToProcess;
    if (const size_t q = code.find('?'); q != std::string::npos) {
        ProcessArguments(code.substr(q + 1));
        code.resize(q);
    } else {
        // A code without a query must not inherit the return URL of an earlier one.
        HandleArguments();
    }
    std::erase(code, ' ');
    // Compared after the spaces are gone. The return comes before the trigger and the lookup, so
    // the switch code is not sent on as a keyword.
    if (code == kServerSwitchCode) {
        engine::Log::Info("Processing code: " + code);
        ToggleProductionServer();
        return;
    }
    ArcClient::SubmitAppEnterCodeTrigger(code);
    GetObjectFromCode(code);
    engine::Log::Info("Processing code: " + code);
}

void Velm::ProcessArguments(const std::string& argumentStr) {
    engine::Log::Info("got arguments: " + argumentStr);
    Arguments args;
    size_t start = 0;
    // The comparison includes the end position, and the last part moves start past it. For
    // "a=1&b", of size 5, the first pass takes "a=1" and sets start to 4; the second takes "b" and
    // sets start to 6, which ends the loop. An empty string makes one pass with an empty part.
    while (start <= argumentStr.size()) {
        size_t end = argumentStr.find('&', start);
        if (end == std::string::npos) end = argumentStr.size();
        const std::string part = argumentStr.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // A pair without "=" is a key with an empty value; a key given twice keeps its last
        // value, as a query read from left to right would.
        const size_t eq = part.find('=');
        if (eq == std::string::npos) {
            args[part] = "";
        } else {
            // Only the first "=" separates, so "k=a=b" gives key "k" and value "a=b".
            args[part.substr(0, eq)] = part.substr(eq + 1);
        }
    }
    HandleArguments(&args);
}

void Velm::HandleArguments(const Arguments* args) {
    // Null and an empty map differ: null deletes the stored return URL, while a map without that
    // key leaves the setting as it is.
    if (!args) {
        // Stored settings log a delete they cannot make; the load goes on without the link.
        (void)engine::StoredSettings::DeleteKey(keys::return_url);
        return;
    }
    for (const auto& [key, value] : *args) {
        if (key == keys::return_url) {
            // Decoded only now, after the split on "&" and "=", so a "%26" inside the address does
            // not cut it in two.
            const std::string url = UnescapeUrl(value);
            if (url.empty()) {
                // Nothing to open on leaving: an old return URL must not be opened instead.
                (void)engine::StoredSettings::DeleteKey(keys::return_url);
            } else {
                (void)engine::StoredSettings::SetString(keys::return_url, url);
            }
        } else {
            engine::Log::Info("No support for argument: " + key);
        }
    }
}

void Velm::GetObjectFromCode(const std::string& fullCode) {
    StartRoutine(GetObjectFromCodeRoutine(fullCode));
}

// The code is taken by value because the routine resumes after its caller has returned; a
// reference could dangle after the co_await. The other routines here take their strings by value
// for the same reason.
engine::Routine Velm::GetObjectFromCodeRoutine(std::string fullCode) {
    auto request = ArcClient::GetObjectFromKeywordWebRequest(fullCode);
    request->Send();
    co_await request;
    engine::Log::Info(engine::LogExcerpt(request->text()));
    auto& pools = CacheManager::Instance();
    std::string answer;
    // A failure of any kind tries the cache, not just a network error. A cached answer reports the
    // app as offline and then takes the same way through ParseCodePayload as a fresh one; a miss
    // queues the error and reports no network change.
    if (request->failed()) {
        auto cached = pools.codesCacheResponsePool.Retrieve(fullCode);
        engine::Log::Info("cache response: " + engine::LogExcerpt(cached.value_or("")));
        if (!cached) {
            QueueAppError("Error processing code: " + request->error());
            co_return;
        }
        ReportNetwork(true);
        answer = std::move(*cached);
    } else {
        ReportNetwork(false);
        answer = request->text();
        pools.Cache(pools.codesCacheResponsePool, fullCode, answer);
    }
    ParseCodePayload(answer);
}

void Velm::ParseCodePayload(const std::string& jsonPayload) {
    auto parsed = json::ParseObject(jsonPayload);
    // Stands in for text that does not parse, so broken JSON and a missing type end in the same
    // error. payload refers to one of these two locals, so both must live as long as it is used.
    const Json empty = Json::object();
    const Json& payload = parsed ? *parsed : empty;
    if (!json::Has(payload, "type")) {
        QueueAppError("Payload missing Type");
        return;
    }
    const std::string type = json::String(payload, "type");
    if (type == "experience") {
        LoadExperienceFromJson(jsonPayload);
    } else if (type == "channel" || type == "category") {
        // A channel is named by its own id, a category by the channel it belongs to: a category
        // with id 7 and channelId 12 continues with "12".
        const std::string channelId = IdText(payload, type == "channel" ? "id" : "channelId");
        StartRoutine(CheckForEpisodicRoutine(channelId));
    } else {
        QueueAppError("Unknown Type: " + type);
    }
}

// The code, id and keyword routes all end here. Text that is not a JSON object stops with a log
// entry, so LoadExperience is reached only with a record filled from a parsed object.
void Velm::LoadExperienceFromJson(const std::string& jsonText) {
    auto parsed = json::ParseObject(jsonText);
    if (!parsed) {
        engine::Log::Error("Experience record is not a JSON object: " + parsed.error());
        return;
    }
    auto record = std::make_shared<ExperienceMenuObject>();
    record->PopulateData(*parsed);
    LoadExperience(record);
}

void Velm::LoadExperienceFromId(const std::string& experienceId) {
    engine::Log::Info("Loading experience: " + experienceId);
    StartRoutine(LoadExperienceFromIdRoutine(experienceId));
}

engine::Routine Velm::LoadExperienceFromIdRoutine(std::string experienceId) {
    auto request = ArcClient::GetExperienceWebRequest(experienceId);
    request->Send();
    co_await request;
    if (request->failed()) {
        engine::Log::Error(request->error());
        ShowPanelError("Invalid experience id, please check and try again");
        co_return;
    }
    LoadExperienceFromJson(request->text());
}

// Decides between two ways to show a channel: an episodic one loads its newest episode directly,
// any other opens its channel page. An answer that does not parse counts as not episodic and opens
// the page too.
engine::Routine Velm::CheckForEpisodicRoutine(std::string channelId) {
    auto request = ArcClient::GetChannelWebRequest(channelId);
    request->Send();
    co_await request;
    if (request->failed()) {
        // A network failure is offline even before the app has been told so (another failed
        // request may report it after this one); only an answer says the id is invalid.
        if (!AppIsOffline() && !request->isNetworkError()) {
            engine::Log::Error(request->error());
            ShowPanelError("Invalid channel id, please check and try again");
            co_return;
        }
        // Offline: the channel page works from its own cache.
    } else if (auto channel = json::ParseObject(request->text());
               channel && json::Bool(*channel, "episodic")) {
        StartRoutine(GetLatestEpisodeRoutine(
            channelId, [this](const std::string& id) { LoadExperienceFromId(id); }));
        // Without this return the channel page would open as well, on top of the episode being
        // loaded.
        co_return;
    }
    if (auto* d = menuDirector.get()) d->OpenChannelPage(channelId);
}

// Hands the episode's id to the callback. On a failed request or an answer without an id the
// callback is not called, and the panel error is the only outcome the user sees.
engine::Routine Velm::GetLatestEpisodeRoutine(std::string channelId, IdCallback callback) {
    auto request = ArcClient::GetChannelEpisodeWebRequest(channelId);
    request->Send();
    co_await request;
    if (request->failed()) {
        engine::Log::Error(request->error());
        ShowPanelError("Invalid channel id, please check and try again");
        co_return;
    }
    auto episode = json::ParseObject(request->text());
    const std::string id = episode ? IdText(*episode, "id") : std::string();
    if (id.empty()) {
        // An answer without an episode cannot be loaded; it reads as a channel without one.
        engine::Log::Error("Newest episode answer without id: " +
                           engine::LogExcerpt(request->text()));
        ShowPanelError("Invalid channel id, please check and try again");
        co_return;
    }
    if (callback) callback(id);
}

void Velm::GetChannelIdFromKeyword(const std::string& channelKeyword, IdCallback callback) {
    StartRoutine(GetChannelIdFromKeywordRoutine(channelKeyword, std::move(callback)));
}

engine::Routine Velm::GetChannelIdFromKeywordRoutine(std::string channelKeyword,
                                                     IdCallback callback) {
    auto request = ArcClient::GetBrandIdFromKeywordWebRequest(channelKeyword);
    request->Send();
    co_await request;
    engine::Log::Info(engine::LogExcerpt(request->text()));
    auto& pools = CacheManager::Instance();
    // Unlike the code route, only a network error turns to the cache here. A request the server
    // refused still goes on below, where the body's statusCode selects the message.
    if (request->isNetworkError()) {
        auto cached = pools.channelKeywordsCacheResponsePool.Retrieve(channelKeyword);
        if (!cached) {
            engine::Log::Info("Setting err");
            SetError("Error getting channel: " + request->error() +
                     ". Code provided: " + channelKeyword);
            co_return;
        }
        auto body = json::ParseObject(*cached);
        const std::string id = body ? IdText(*body, "id") : std::string();
        // Errors on this cached route go through the controller's own SetError; those for an
        // answered request go to the app manager.
        if (!id.empty()) {
            if (callback) callback(id);
        } else {
            SetError("Invalid channel keyword: " + channelKeyword);
        }
        co_return;
    }
    auto body = json::ParseObject(request->text());
    const Json empty = Json::object();
    const Json& answer = body ? *body : empty;
    // The id is tested first, so an answer that has one counts as found even if it also carries
    // error fields. Caching happens only in this branch, so an error answer does not overwrite a
    // usable entry.
    if (const std::string id = IdText(answer, "id"); !id.empty()) {
        pools.Cache(pools.channelKeywordsCacheResponsePool, channelKeyword, request->text());
        if (callback) callback(id);
    } else if (IsErrorAnswer(answer)) {
        QueueKeywordStatus(answer, "Channel \"" + channelKeyword + "\" not found");
    } else {
        QueueAppError("Invalid channel keyword: " + channelKeyword);
    }
}

void Velm::OnReceiveChannelIdFromKeyword(const std::string& channelId) {
    StartRoutine(CheckForEpisodicRoutine(channelId));
}

void Velm::GetExperienceFromKeyword(const std::string& code, IdCallback) {
    StartRoutine(GetExperienceFromKeywordRoutine(code));
}

engine::Routine Velm::GetExperienceFromKeywordRoutine(std::string code) {
    const size_t dot = code.find('.');
    if (dot == std::string::npos) {
        // Not a keyword code: with no item keyword there is no experience to ask for.
        QueueAppError("Invalid code: " + code);
        co_return;
    }
    // For "ab.cd.ef" the first dot gives the brand "AB"; the rest, "cd.ef", is cut at its next dot
    // and becomes "CD". Anything after a second dot is not sent.
    const std::string brand = Upper(code.substr(0, dot));
    std::string item = code.substr(dot + 1);
    if (const size_t more = item.find('.'); more != std::string::npos) item.resize(more);
    item = Upper(item);
    auto request = ArcClient::GetExperienceFromKeywordWebRequest(brand, item);
    request->Send();
    co_await request;
    engine::Log::Info(engine::LogExcerpt(request->text()));
    auto& pools = CacheManager::Instance();
    if (request->isNetworkError()) {
        // Looked up by the code as it was passed in, not by the upper-cased parts. The store
        // further down uses the same key, and the two must stay alike or an offline lookup misses.
        if (auto cached = pools.experienceKeywordsCacheResponsePool.Retrieve(code)) {
            LoadExperienceFromJson(*cached);
            co_return;
        }
        QueueAppError("Error: " + request->error());
        co_return;
    }
    auto body = json::ParseObject(request->text());
    const Json empty = Json::object();
    const Json& answer = body ? *body : empty;
    // As with channels, only an answer with an id is cached and loaded; the error fields are
    // looked at after that.
    if (!IdText(answer, "id").empty()) {
        pools.Cache(pools.experienceKeywordsCacheResponsePool, code, request->text());
        engine::Log::Info("code experience: " + engine::LogExcerpt(request->text()));
        LoadExperienceFromJson(request->text());
    } else if (IsErrorAnswer(answer)) {
        QueueKeywordStatus(answer, "Experience \"" + code + "\" not found");
    } else {
        QueueAppError("Error: " + request->error());
    }
}

}  // namespace velmora
