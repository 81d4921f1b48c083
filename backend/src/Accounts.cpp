#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"
#include "spine/StaticRoutine.h"

namespace velmora {
namespace {

using engine::StoredSettings;

constexpr const char* kInvalidCredentials = "Invalid email/password combo";

// A JSON body request; the body is logged unless it holds a secret. Each of these sends the
// password or the token, or receives a token: none follows a redirect to another origin.
ArcClient::Request JsonRequest(const std::string& url, const std::string& method,
                               const std::string& body, bool logBody) {
    ArcClient::Request request = ArcClient::GetWebRequest(url, true);
    ArcClient::SetHeader(request, "Content-Type", "application/json");
    request->SetBody(body);
    request->SetMethod(method);
    request->SetRedirectPolicy(engine::RedirectPolicy::SameOrigin);
    request->SetMaxResponseBytes(ArcClient::kAccountAnswerLimit);
    if (logBody)
        engine::Log::Info("Hitting " + engine::UrlForDisplay(url) + " with " +
                          engine::LogExcerpt(body));
    request->Send();
    return request;
}

Json ErrorResult(const std::string& message) {
    return Json{{"error", message}, {"message", message}};
}

// A finished request's answer, or why it cannot be used: the request's error, or `missing` when
// the body is not an object or `key` is absent or fails `usable`.
template <class Usable>
engine::Result<Json> CheckedAnswer(const ArcClient::Request& request, const char* key,
                                   Usable usable, const char* missing) {
    if (request->failed()) return engine::Fail(request->error());
    auto body = json::ParseObject(request->text());
    const Json* value = body ? json::Find(*body, key) : nullptr;
    if (!value || !usable(*value)) return engine::Fail(missing);
    return std::move(*body);
}

std::string RemoveAll(std::string text, std::string_view what) {
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
    return text;
}

}  // namespace

void ArcClient::UserLogin(std::string username, std::string password, LoginCallback callback) {
    StaticRoutine::Start(
        UserLoginRoutine(std::move(username), std::move(password), std::move(callback)));
}

engine::Routine ArcClient::UserLoginRoutine(std::string username, std::string password,
                                            LoginCallback callback) {
    LoginPayload payload{std::move(username), std::move(password)};
    // Always the production server, whatever the server choice.
    std::string url = BackendBuildSettings::Current().productionApi + "users/auth";
    Request request = JsonRequest(url, "POST", ToJson(payload), /*logBody=*/false);
    co_await request;

    Json result;
    if (request->failed()) {
        engine::Log::Error("Error logging in: " + request->error());
        // Stored settings log a write they cannot make; the sign-in result is given either way.
        (void)StoredSettings::SetString(keys::LastError, request->error());
        long code = request->responseCode();
        if (request->isHttpError() && (code == 400 || code == 401)) {
            result = ErrorResult(kInvalidCredentials);
        } else if (auto body = json::ParseObject(request->text())) {
            result = std::move(*body);
        } else {
            // No usable error body (no connection, or a page that is not JSON).
            result = {
                {"error", request->error()},
                {"message", "Could not sign in. Please check your connection and try again."}};
        }
    } else if (auto body = json::ParseObject(request->text()); body && json::Has(*body, "token")) {
        result = std::move(*body);
        (void)StoredSettings::SetString(keys::login_name, json::String(result, "name"));
        (void)StoredSettings::SetString(keys::login_email, json::String(result, "email"));
    } else {
        engine::Log::Error("Error logging in: the answer is not a sign-in result");
        (void)StoredSettings::SetString(keys::LastError, "The sign-in answer could not be read");
        result = {{"error", "Unexpected answer"},
                  {"message", "Could not sign in: the server's answer could not be read."}};
    }
    if (callback) callback(result);
}

void ArcClient::ScaffoldUser() {
    StaticRoutine::Start(ScaffoldUserRoutine());
}

engine::Routine ArcClient::ScaffoldUserRoutine() {
    Scaffold_Payload payload{RemoveAll(guid, "auto-"),
                             StoredSettings::GetString(keys::push_service_id)};
    Request request = JsonRequest(GetApiPrefix() + "users/scaffold", "POST", ToJson(payload), true);
    co_await request;

    // Keeping the old token beats storing an empty one.
    auto body = CheckedAnswer(
        request, "token",
        [](const Json& t) { return t.is_string() && !t.get<std::string>().empty(); },
        "the answer carried no token");
    // Stored settings log a write they cannot make; the device goes on with what it has (the
    // token is read back below, so a lost one stays the old one).
    if (!body) {
        engine::Log::Error("Error scaffolding in: " + body.error());
        (void)StoredSettings::SetString(keys::LastError, body.error());
        co_return;
    }
    (void)StoredSettings::SetString(keys::auth_token, json::String(*body, "token"));
    (void)StoredSettings::SetInt(keys::push_notification_subbed,
                                 json::Bool(*body, "notifications") ? 1 : 0);
    authToken = StoredSettings::GetString(keys::auth_token);
    engine::Log::Info("Scaffolded device " + payload.id + " with push service id " +
                      StoredSettings::GetString(keys::push_service_id));
}

void ArcClient::TogglePushSub(bool newVal, std::function<void()> callback) {
    StaticRoutine::Start(TogglePushSubRoutine(newVal, std::move(callback)));
}

engine::Routine ArcClient::TogglePushSubRoutine(bool newVal, std::function<void()> callback) {
    UpdatePushNofication_Payload payload{newVal};
    Request request = JsonRequest(GetApiPrefix() + "users/me", "PATCH", ToJson(payload), true);
    co_await request;

    auto body = CheckedAnswer(
        request, "notifications", [](const Json& n) { return n.is_boolean(); },
        "the answer carried no notification setting");
    // Stored settings log a write they cannot make; the preference stays as it was stored.
    if (!body) {
        engine::Log::Error("Error updating the push preference: " + body.error());
        (void)StoredSettings::SetString(keys::LastError, body.error());
        co_return;
    }
    (void)StoredSettings::SetInt(keys::push_notification_subbed,
                                 json::Bool(*body, "notifications") ? 1 : 0);
    if (callback) callback();
}

}  // namespace velmora
