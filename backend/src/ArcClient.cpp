/*
 * Holds the client's shared static state and builds the requests that other code sends. Initialize
 * loads or creates the server choice and user id, and should run before requests or events that
 * depend on them. GetApiPrefix then picks the base URL from that choice, and GetWebRequest returns
 * an unsent request with the common headers and a size limit, which the caller may still change.
 */
#include "backend/ArcClient.h"

#include "backend/AppIdentity.h"

#include <cstdio>
#include <random>

#include "backend/BuildSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"

namespace velmora {
namespace {

// Default app version of the application controller, for a client used without one.
constexpr const char* kDefaultAppString = "Velmora_0.5.1";

// Fills 16 bytes from four 32-bit random draws, low byte first, then overwrites the version and
// variant bits and prints the result as lower-case hex.
std::string NewGuid() {
    std::random_device device;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t r = device();
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    // Keeps the low four bits and forces the high four to 4: 0xA7 becomes 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits and forces the top two to binary 10: 0xE5 becomes 0xA5.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing null make 37.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Searching resumes at the cut, so "auto-auto-7" becomes "7". The text to remove must not be
// empty: an empty match is found at the same place forever.
std::string RemoveAll(std::string text, std::string_view what) {
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
    return text;
}

}  // namespace

bool ArcClient::production = true;
std::string ArcClient::guid;
std::string ArcClient::authToken;
std::string ArcClient::lastExperienceId;
float ArcClient::timeLoaded = 0;
// A plain pointer that is not deleted here; the object must outlive its use by GetWebRequest. Null
// selects the default app string.
const AppIdentity* ArcClient::appIdentity = nullptr;

// The paths have no leading slash, as they are appended directly to the API prefix.
// SendXAPIRequest looks for their "xapi/insert/" part to derive the recorded event name, so the
// two must change together.
const std::string ArcClient::xapi_appCode = "xapi/insert/app/code";
const std::string ArcClient::xapi_appLoggedIn = "xapi/insert/app/loggedin";
const std::string ArcClient::xapi_channelOpened = "xapi/insert/channel/opened";
const std::string ArcClient::xapi_experienceClosed = "xapi/insert/experience/closed";
const std::string ArcClient::xapi_experienceExperienced = "xapi/insert/experience/experienced";
const std::string ArcClient::xapi_experiencePlaced = "xapi/insert/experience/placed";
const std::string ArcClient::xapi_experienceWebLinked = "xapi/insert/experience/weblinked";
const std::string ArcClient::xapi_experienceAnswered = "xapi/insert/experience/answered";
const std::string ArcClient::xapi_experienceCompleted = "xapi/insert/experience/completed";

void ArcClient::Initialize() {
    using engine::StoredSettings;
    // Stored settings log a write they cannot make; this run goes on with the values in hand,
    // and the next start chooses again.
    if (StoredSettings::HasKey(keys::LastServer)) {
        // Any stored number other than 1 selects the development server.
        production = StoredSettings::GetInt(keys::LastServer) == 1;
    } else {
        production = true;
        (void)StoredSettings::SetInt(keys::LastServer, 1);
    }

    if (StoredSettings::HasKey(keys::GUID)) {
        guid = StoredSettings::GetString(keys::GUID);
        // An id stored with the "auto-" marker is stripped and saved back, so later starts read
        // the plain id and the user keeps the same one.
        if (guid.find("auto-") != std::string::npos) {
            guid = RemoveAll(guid, "auto-");
            (void)StoredSettings::SetString(keys::GUID, guid);
        }
    } else {
        guid = NewGuid();
        (void)StoredSettings::SetString(keys::GUID, guid);
    }
}

// Read afresh on each call, so a change of production or of the build settings applies to the next
// URL built.
std::string ArcClient::GetApiPrefix() {
    const auto& settings = BackendBuildSettings::Current();
    return production ? settings.productionApi : settings.developmentApi;
}

ArcClient::Request ArcClient::GetWebRequest(const std::string& url, bool includeAuth) {
    auto request = std::make_shared<engine::WebRequest>(url);
    const std::string& device = engine::Device::model();
    std::string app = appIdentity ? appIdentity->AppString() : std::string();
    // Covers both a missing identity and one that returns an empty string, so the "app" header
    // always has a value.
    if (app.empty()) app = kDefaultAppString;
    engine::Log::Info("device: " + device);
    engine::Log::Info("app: " + app);
    SetHeader(request, "version", "2");
    SetHeader(request, "device", device);
    SetHeader(request, "app", app);
    SetHeader(request, "platform", engine::Application::platform());
    // With the token on it, the web layer follows no redirect to another origin.
    if (includeAuth && !authToken.empty()) SetHeader(request, "Authorization", authToken);
    request->SetMaxResponseBytes(kCatalogueAnswerLimit);
    return request;
}

// A refused header is logged as a warning and the request goes on without it.
void ArcClient::SetHeader(const Request& request, std::string_view name, std::string_view value) {
    if (auto set = request->SetRequestHeader(name, value); !set) engine::Log::Warning(set.error());
}

// Percent-encodes each byte outside the unreserved set, so a value cannot add a slash or query to
// the URL: "a b/c" gives "a%20b%2Fc". "v1.2" stays as it is, but ".." gives "%2E%2E".
std::string ArcClient::EncodePathSegment(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    // A segment of dots alone would be removed or climb a level when the URL is normalised.
    bool onlyDots = !value.empty() && value.find_first_not_of('.') == std::string_view::npos;
    std::string out;
    // Worst case: each byte becomes three characters.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // Where char is signed, bytes above 0x7F would be negative and index outside the hex
        // table.
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '~' ||
                          (c == '.' && !onlyDots);
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace velmora
