/*
 * Turns app and experience actions into JSON events and posts them to the API. Most triggers fill
 * a payload and pass it through Submit to SendXAPIRequest, which records the event and starts a
 * routine that sends it and logs the outcome. The record is one bounded list shared by the whole
 * process. SubmitOpenExperienceTrigger must run before the placed, closed and web link triggers,
 * because they take the experience id and start time it stores.
 */
#include <algorithm>

#include "backend/ArcClient.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequests.h"
#include "spine/StaticRoutine.h"

namespace velmora {
namespace {

std::string WithoutSpaces(std::string_view text) {
    std::string out(text);
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

template <class Payload>
void Submit(const std::string& path, const Payload& payload) {
    ArcClient::SendXAPIRequest(ArcClient::GetApiPrefix() + path, ArcClient::ToJson(payload));
}

// Reads the id and start time left by the last SubmitOpenExperienceTrigger. Before any such call
// the id is empty and the seconds count from time zero.
ArcClient::TimestampedExperiencePayload Timestamped() {
    ArcClient::TimestampedExperiencePayload p;
    p.user = ArcClient::guid;
    p.id = ArcClient::GetCurrentExperienceId();
    p.secondsFromStart = ArcClient::GetSecondsSinceExperienceLoad();
    return p;
}

std::vector<ArcClient::RaisedEvent>& Raised() {
    static std::vector<ArcClient::RaisedEvent> events;
    return events;
}

void Raise(std::string event, std::string body) {
    // Bounded: a day-long run of a continuous input must not grow the record without end.
    constexpr size_t kKept = 1000;
    auto& events = Raised();
    // The oldest entry goes before the new one is added, so the list never exceeds 1000 and stays
    // in order of arrival.
    if (events.size() >= kKept) events.erase(events.begin());
    events.push_back({std::move(event), std::move(body)});
}

}  // namespace

// Returns the live list, not a copy: a later event or ClearRaisedEvents changes it and can
// invalidate iterators held by the caller.
const std::vector<ArcClient::RaisedEvent>& ArcClient::raisedEvents() {
    return Raised();
}

void ArcClient::ClearRaisedEvents() {
    Raised().clear();
}

void ArcClient::SubmitOpenAppTrigger() {
    XAPI_Payload p;
    p.user = guid;
    Submit(xapi_appLoggedIn, p);
}

void ArcClient::SubmitAppEnterCodeTrigger(std::string_view codeEntered) {
    AppCodePayload p;
    p.user = guid;
    // Every space goes, inner ones too, so "AB 12 " is sent as "AB12". Tabs and other white space
    // stay.
    p.code = WithoutSpaces(codeEntered);
    Submit(xapi_appCode, p);
}

void ArcClient::SubmitOpenChannelTrigger(std::string_view channelId) {
    IdForJson p;
    p.user = guid;
    p.id = std::string(channelId);
    Submit(xapi_channelOpened, p);
}

void ArcClient::SubmitOpenExperienceTrigger(std::string_view experienceId) {
    // Both values are stored before the event is sent, and later timestamped events depend on
    // them. Opening another experience replaces them.
    lastExperienceId = std::string(experienceId);
    timeLoaded = static_cast<float>(engine::Time::time());
    IdForJson p;
    p.user = guid;
    p.id = lastExperienceId;
    Submit(xapi_experienceExperienced, p);
}

void ArcClient::SubmitPlaceExperienceTrigger() {
    Submit(xapi_experiencePlaced, Timestamped());
}

void ArcClient::SubmitCloseExperienceTrigger(bool becauseAppQuit) {
    ExperienceClosedPayload p;
    // Assigns just the base part of the payload, so the shared user, id and seconds are filled in
    // one step and the derived fields are set separately below.
    static_cast<TimestampedExperiencePayload&>(p) = Timestamped();
    p.searchTerm = "";
    p.method = becauseAppQuit ? "appclose" : "uibutton";
    Submit(xapi_experienceClosed, p);
}

void ArcClient::SubmitExperienceEventWebLinkTrigger(std::string_view urlClicked) {
    WebLinkPayload p;
    static_cast<TimestampedExperiencePayload&>(p) = Timestamped();
    p.linkType = std::string(urlClicked);
    Submit(xapi_experienceWebLinked, p);
}

// The payload goes out as the caller built it: no user, id or time is added here, unlike in the
// typed triggers. The completed quiz trigger works the same way.
void ArcClient::SubmitExperienceAnsweredTrigger(const Json& payload) {
    SendXAPIRequest(GetApiPrefix() + xapi_experienceAnswered, json::Text(payload));
}

void ArcClient::SubmitExerienceCompletedQuizTrigger(const Json& payload) {
    SendXAPIRequest(GetApiPrefix() + xapi_experienceCompleted, json::Text(payload));
}

void ArcClient::SubmitInExperienceEventTrigger(std::string_view experienceId,
                                               std::string_view analyticsId) {
    Json body = Json::object();
    body["experienceId"] = std::string(experienceId);
    body["analyticsId"] = std::string(analyticsId);
    // Calls Raise directly, so the event is recorded even when production is false, and no request
    // is started.
    Raise("in-experience", json::Text(body));
    engine::Log::Error("Experience Events were never implemented in xapi backend");
}

std::string ArcClient::GetCurrentExperienceId() {
    return lastExperienceId;
}

int ArcClient::GetSecondsSinceExperienceLoad() {
    // Subtracts in double and then drops the fraction: loaded at 10.5 and asked at 75.25 gives
    // 64.75, returned as 64.
    return static_cast<int>(engine::Time::time() - double(timeLoaded));
}

void ArcClient::SendXAPIRequest(std::string url, std::string data) {
    // Outside production the event is neither recorded nor sent.
    if (!production) return;
    static constexpr std::string_view kInsert = "xapi/insert/";
    const size_t at = url.find(kInsert);
    // Records the part after the marker, so a URL ending in "xapi/insert/app/code" is kept as
    // "app/code"; without the marker the whole URL is kept. This must come before the moves below,
    // which empty both strings.
    Raise(at == std::string::npos ? url : url.substr(at + kInsert.size()), data);
    StaticRoutine::Start(SendXAPIRoutine(std::move(url), std::move(data)));
}

// Takes its strings by value because the routine outlives the call that started it; references
// could dangle after the first suspension.
engine::Routine ArcClient::SendXAPIRoutine(std::string url, std::string data) {
    engine::Log::WriteLines(engine::LogLevel::Info,
                            {"Sending to XAPI: " + engine::UrlForDisplay(url),
                             engine::LogExcerpt(data), "With headers:"});
    // Passing false keeps the Authorization token off event requests; the user is named in the
    // body instead.
    Request request = GetWebRequest(url, false);
    request->SetMethod("POST");
    if (!data.empty()) request->SetBody(data);
    SetHeader(request, "Content-Type", "application/json");
    // Only the status is read: the answer is counted, not kept, and a long one is cut off.
    request->DiscardBody();
    // Replaces the larger-purpose catalogue limit that GetWebRequest has already set on the
    // request.
    request->SetMaxResponseBytes(kEventAnswerLimit);
    request->Send();
    // The routine's host ends with its scene, and leaving an experience changes the scene right
    // after the closed event: the event must still reach the server.
    engine::WebRequests::KeepUntilDone(request);
    co_await request;

    std::string path = engine::UrlForDisplay(url);
    // Shortens the logged path only when it begins with the current prefix. The prefix is read
    // after the wait, so if production changed meanwhile the full address may be logged.
    if (std::string prefix = engine::UrlForDisplay(GetApiPrefix()); path.rfind(prefix, 0) == 0)
        path.erase(0, prefix.size());
    long code = request->responseCode();
    engine::Log::Info(path + " - Status Code: " + std::to_string(code));
    // A transfer that broke after a 200 status is a failure too.
    if (code != 200 || request->failed()) {
        engine::Log::Error("Error: " + request->error());
        engine::Log::Error("Code: " + std::to_string(code));
    }
}

}  // namespace velmora
