#pragma once
// Build settings of the backend client: the two API base URLs and the web layer's limits.
// Each comes from the command-line flag, else the environment, else the data root's config
// file, else the default below.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace velmora {

struct BackendBuildSettings {
    // Loopback defaults: a build that names no backend talks to a local (demo) server only.
    // Deployments set their HTTPS endpoints through the flags, environment or config file.
    static constexpr const char* kDefaultProductionApi = "http://127.0.0.1:8765/";
    static constexpr const char* kDefaultDevelopmentApi = "http://127.0.0.1:8766/";

    std::string productionApi = kDefaultProductionApi;    // ends with "/"
    std::string developmentApi = kDefaultDevelopmentApi;  // ends with "/"

    // Outside addresses the menus open with the platform. The defaults name this project's own
    // placeholder domain; a deployment sets its real pages.
    static constexpr const char* kDefaultSupportEmail = "support@velmora.example";
    static constexpr const char* kDefaultWebSite = "https://velmora.example/";
    static constexpr const char* kDefaultEarlyAccessPage = "https://velmora.example/360";
    static constexpr const char* kDefaultStorePage = "https://velmora.example/get-the-app";
    static constexpr const char* kDefaultPasswordResetPage =
        "https://velmora.example/reset-password";

    std::string supportEmail = kDefaultSupportEmail;  // a plain address, no "mailto:"
    std::string webSite = kDefaultWebSite;
    std::string earlyAccessPage = kDefaultEarlyAccessPage;
    std::string storePage = kDefaultStorePage;
    std::string passwordResetPage = kDefaultPasswordResetPage;

    [[nodiscard]] static BackendBuildSettings& Current();
};

// What the command line gave; empty means "not given".
struct BackendFlags {
    std::string api;     // --api
    std::string devApi;  // --dev-api
};

using EnvironmentLookup = std::function<const char*(const char* name)>;

// The config file, "<data root>/config.json": {"api": URL, "devApi": URL, "caFile": PATH,
// "maxResponseBytes": N, "connectTimeoutMs": N, "lowSpeedTimeSeconds": N,
// "lowSpeedLimitBytes": N}; every key optional. Environment: VELMORA_API, VELMORA_DEV_API,
// VELMORA_CA_FILE, VELMORA_MAX_RESPONSE_BYTES, VELMORA_CONNECT_TIMEOUT_MS,
// VELMORA_LOW_SPEED_TIME, VELMORA_LOW_SPEED_LIMIT. The outside addresses: "supportEmail",
// "webSite", "earlyAccessPage", "storePage", "passwordResetPage" (environment
// VELMORA_SUPPORT_EMAIL, VELMORA_WEB_SITE, VELMORA_EARLY_ACCESS_PAGE, VELMORA_STORE_PAGE,
// VELMORA_PASSWORD_RESET_PAGE).
inline constexpr const char* kConfigFileName = "config.json";

// The host's one call at start-up: sets BackendBuildSettings::Current() and the web layer's CA
// file, response limit and time-outs. A base URL without the final "/" gets one; a page
// address must be an http(s) URL without spaces, the support address a plain e-mail address. Fails
// (and changes nothing) when a value is unusable: a URL that is not http(s), a config file that is
// not a JSON object, a limit or time-out that is not a positive whole number in range. A CA
// file that does not exist or cannot be read is logged as one error and left out; the start goes
// on.
engine::Result<void> ConfigureBackend(const BackendFlags& flags,
                                      const EnvironmentLookup& environment,
                                      const std::string& dataRoot);

}  // namespace velmora
