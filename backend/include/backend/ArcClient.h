#pragma once
// The app's single REST client for the backend: a static, process-wide service.
//
//   ArcClient::Initialize();                        // once, when the controller is created
//   auto req = ArcClient::GetChannelWebRequest(id); // unsent; the caller sends and awaits it
//   req->Send(); co_await req;
//
// Catalogue builders return requests unsent. The calls that change server state (accounts,
// activity events) run their own routine on the shared routine host. The auth token is never
// written to a log line, to "LastError" or into an error text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/JsonRead.h"
#include "engine/core/Routine.h"
#include "engine/serialize/Serialize.h"
#include "engine/web/WebRequest.h"

namespace velmora {

class AppIdentity;

class ArcClient {
  public:
    using Request = std::shared_ptr<engine::WebRequest>;

    // --- state ---
    static bool production;        // true: the production API base URL
    static std::string guid;       // device identifier, set by Initialize
    static std::string authToken;  // empty: not authenticated

    static const std::string xapi_appCode;
    static const std::string xapi_appLoggedIn;
    static const std::string xapi_channelOpened;
    static const std::string xapi_experienceClosed;
    static const std::string xapi_experienceExperienced;
    static const std::string xapi_experiencePlaced;
    static const std::string xapi_experienceWebLinked;
    static const std::string xapi_experienceAnswered;
    static const std::string xapi_experienceCompleted;

    static std::string lastExperienceId;
    static float timeLoaded;  // app time in seconds when that experience was opened

    // The "app" header's source; not owned. Null: the default app string.
    static const AppIdentity* appIdentity;

    // The most each kind of answer may hold (bytes); the web layer's setting stays the ceiling.
    static constexpr std::uint64_t kCatalogueAnswerLimit = 8ull << 20;  // catalogue JSON
    static constexpr std::uint64_t kAccountAnswerLimit = 64u << 10;     // sign-in, scaffold, push
    static constexpr std::uint64_t kEventAnswerLimit = 16u << 10;       // counted, never kept

    // --- core ---
    // Server choice from "LastServer" and the device identifier from "GUID".
    static void Initialize();
    [[nodiscard]] static std::string GetApiPrefix();
    // A new unsent GET for `url` with the common headers, and the token when `includeAuth` is
    // true and one is held; its answer is limited to kCatalogueAnswerLimit.
    [[nodiscard]] static Request GetWebRequest(const std::string& url, bool includeAuth);
    // Sets a header on an unsent request; one the web layer refuses (a line break in a value
    // from the server) is logged as a warning and left off, and the request goes as it is.
    static void SetHeader(const Request& request, std::string_view name, std::string_view value);
    // `value` percent-encoded as one path segment: it cannot add a segment, a query or a
    // fragment, nor be a "." or ".." segment.
    [[nodiscard]] static std::string EncodePathSegment(std::string_view value);

    // --- catalogue (GET, unsent) ---
    [[nodiscard]] static Request GetChannelWebRequest(std::string_view channelId);
    [[nodiscard]] static Request GetChannelEpisodeWebRequest(std::string_view channelId);
    [[nodiscard]] static Request GetBrandIdFromKeywordWebRequest(std::string_view brandKeyword);
    [[nodiscard]] static Request GetExperienceFromKeywordWebRequest(
        std::string_view brandKeyword, std::string_view experienceKeyword);
    [[nodiscard]] static Request GetObjectFromKeywordWebRequest(std::string_view fullCode);
    [[nodiscard]] static Request GetExperienceWebRequest(std::string_view experienceId);
    [[nodiscard]] static Request SearchChannels(std::string_view query);
    [[nodiscard]] static Request SearchExperiences(std::string_view query);
    [[nodiscard]] static Request GetAllChannels(int page, int limit);
    [[nodiscard]] static Request GetBrandChannels(std::string_view brand);
    [[nodiscard]] static Request GetFeaturedChannels();
    [[nodiscard]] static Request GetFeaturedExperiences(std::string_view brand);
    [[nodiscard]] static Request GetBrandWebRequest(std::string_view brandId);

    // --- activity events (fire and forget; production server only) ---
    static void SubmitOpenAppTrigger();
    static void SubmitAppEnterCodeTrigger(std::string_view codeEntered);
    static void SubmitOpenChannelTrigger(std::string_view channelId);
    static void SubmitOpenExperienceTrigger(std::string_view experienceId);
    static void SubmitPlaceExperienceTrigger();
    static void SubmitCloseExperienceTrigger(bool becauseAppQuit);
    static void SubmitExperienceEventWebLinkTrigger(std::string_view urlClicked);
    static void SubmitExperienceAnsweredTrigger(const Json& payload);
    static void SubmitExerienceCompletedQuizTrigger(const Json& payload);
    static void SubmitInExperienceEventTrigger(std::string_view experienceId,
                                               std::string_view analyticsId);
    [[nodiscard]] static std::string GetCurrentExperienceId();
    [[nodiscard]] static int GetSecondsSinceExperienceLoad();
    static void SendXAPIRequest(std::string url, std::string data);
    // The activity events raised since the last reset, in order, for the host's state output:
    // `event` is the path after "xapi/insert/" ("experience/placed"), `body` the JSON sent; an
    // in-experience event (never sent: the backend has none) is "in-experience" with its ids.
    struct RaisedEvent {
        std::string event;
        std::string body;
    };
    [[nodiscard]] static const std::vector<RaisedEvent>& raisedEvents();
    static void ClearRaisedEvents();

    // --- accounts ---
    using LoginCallback = std::function<void(const Json& loginResponse)>;
    static void UserLogin(std::string username, std::string password, LoginCallback callback);
    static void ScaffoldUser();
    static void TogglePushSub(bool newVal, std::function<void()> callback);

    // --- body records (fields in declaration order, base-class fields first) ---
    struct LoginPayload {
        std::string email;
        std::string password;
        static void Fields(engine::serialize::FieldList<LoginPayload>& f) {
            f("email", &LoginPayload::email)("password", &LoginPayload::password);
        }
    };
    struct Scaffold_Payload {
        std::string id;
        std::string pushServiceId;
        static void Fields(engine::serialize::FieldList<Scaffold_Payload>& f) {
            f("id", &Scaffold_Payload::id)("pushServiceId", &Scaffold_Payload::pushServiceId);
        }
    };
    struct UpdatePushNofication_Payload {
        bool notifications = false;
        static void Fields(engine::serialize::FieldList<UpdatePushNofication_Payload>& f) {
            f("notifications", &UpdatePushNofication_Payload::notifications);
        }
    };
    struct XAPI_Payload {
        std::string user;
        static void Fields(engine::serialize::FieldList<XAPI_Payload>& f) {
            f("user", &XAPI_Payload::user);
        }
    };
    struct AppCodePayload : XAPI_Payload {
        std::string code;
        static void Fields(engine::serialize::FieldList<AppCodePayload>& f) {
            f.Base<XAPI_Payload>()("code", &AppCodePayload::code);
        }
    };
    struct IdForJson : XAPI_Payload {
        std::string id;
        static void Fields(engine::serialize::FieldList<IdForJson>& f) {
            f.Base<XAPI_Payload>()("id", &IdForJson::id);
        }
    };
    struct TimestampedExperiencePayload : IdForJson {
        int secondsFromStart = 0;
        static void Fields(engine::serialize::FieldList<TimestampedExperiencePayload>& f) {
            f.Base<IdForJson>()("secondsFromStart",
                                &TimestampedExperiencePayload::secondsFromStart);
        }
    };
    struct ExperienceClosedPayload : TimestampedExperiencePayload {
        std::string searchTerm;
        std::string method = "uibutton";
        static void Fields(engine::serialize::FieldList<ExperienceClosedPayload>& f) {
            f.Base<TimestampedExperiencePayload>()("searchTerm",
                                                   &ExperienceClosedPayload::searchTerm)(
                "method", &ExperienceClosedPayload::method);
        }
    };
    struct WebLinkPayload : TimestampedExperiencePayload {
        std::string linkType;
        static void Fields(engine::serialize::FieldList<WebLinkPayload>& f) {
            f.Base<TimestampedExperiencePayload>()("linkType", &WebLinkPayload::linkType);
        }
    };

    // A record's JSON text, keys in declaration order.
    template <class T>
    [[nodiscard]] static std::string ToJson(const T& record) {
        Json out;
        if (!engine::serialize::Write(record, out)) return "{}";
        return json::Text(out);
    }

  private:
    static Request Endpoint(const std::string& path);
    static engine::Routine SendXAPIRoutine(std::string url, std::string data);
    static engine::Routine UserLoginRoutine(std::string username, std::string password,
                                            LoginCallback callback);
    static engine::Routine ScaffoldUserRoutine();
    static engine::Routine TogglePushSubRoutine(bool newVal, std::function<void()> callback);
};

}  // namespace velmora
