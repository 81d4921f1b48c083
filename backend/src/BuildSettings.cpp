#include "backend/BuildSettings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "backend/JsonRead.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"
#include "engine/serialize/Serialize.h"
#include "engine/web/WebRequests.h"

namespace velmora {
namespace {

struct Sources {
    const BackendFlags& flags;
    const EnvironmentLookup& env;
    const Json& config;

    // flag, then environment, then config file; nullopt when none gives it.
    std::optional<std::string> Pick(const std::string& flag, const char* envName,
                                    const char* configKey) const {
        if (!flag.empty()) return flag;
        if (env) {
            if (const char* v = env(envName); v && *v) return std::string(v);
        }
        if (json::Has(config, configKey)) return json::String(config, configKey);
        return std::nullopt;
    }
};

// Ends `url` with "/" when it is a usable base URL.
engine::Result<void> CheckBaseUrl(std::string& url, const char* what) {
    bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!http || url.find_first_of(" \t\r\n") != std::string::npos)
        return engine::Fail(std::string(what) + " must be an http:// or https:// URL: \"" +
                            engine::EscapeForDisplay(engine::UrlForDisplay(url)) + "\"");
    if (url.back() != '/') url += '/';
    return engine::Ok();
}

// A whole number in 1..max from the environment, else the config file, into `out` (unchanged
// when neither gives one). Fails for any other value.
engine::Result<void> PickCount(const EnvironmentLookup& environment, const Json& config,
                               const char* envName, const char* configKey, std::uint64_t max,
                               const char* what, std::uint64_t& out) {
    std::optional<std::string> text;
    if (const char* v = environment ? environment(envName) : nullptr; v && *v)
        text = v;
    else if (auto n = json::Number(config, configKey))
        // Only a whole number in range is converted; any other is checked (and refused) as
        // written, instead of being cut to a different value.
        text = *n >= 0 && *n < 1.8e19 && *n == std::floor(*n)
                   ? std::to_string(static_cast<std::uint64_t>(*n))
                   : json::Text(*json::Find(config, configKey));
    else if (const Json* other = json::Find(config, configKey))
        text = json::Text(*other);  // a string, a list...: refused below, not ignored
    if (!text) return engine::Ok();
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value == 0 || value > max)
        return engine::Fail(std::string(what) + ": \"" + *text + "\"");
    out = value;
    return engine::Ok();
}

// A CA file the user named but that cannot be used would make every HTTPS request fail with a
// confusing TLS error (or, if dropped silently, the private server alone): it is reported once
// here and left out, and the system's trust store serves alone.
void CheckCaFile(std::string& caFile) {
    if (caFile.empty()) return;
    std::error_code ec;
    bool exists = std::filesystem::exists(caFile, ec);
    std::ifstream probe(caFile, std::ios::binary);
    if (exists && std::filesystem::is_regular_file(caFile, ec) && probe) return;
    engine::Log::Error("The extra CA file \"" + caFile + "\" " +
                       (exists ? "cannot be read" : "does not exist") +
                       "; HTTPS uses the system's trust store only");
    caFile.clear();
}

// A page the menus open: an http(s) URL without white space or control characters, taken as it
// is (no final "/" added).
engine::Result<void> CheckPage(const std::string& url, const char* what) {
    std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    bool clean = true;
    for (unsigned char c : url)
        clean = clean && c > 0x20 && c != 0x7f;
    if (scheme == 0 || !clean || url.size() == scheme)
        return engine::Fail(std::string(what) + " must be an http:// or https:// URL: \"" +
                            engine::EscapeForDisplay(url) + "\"");
    return engine::Ok();
}

// The support address goes into a "mailto:" link: one plain address, nothing that could add
// recipients, headers or a body to the link.
engine::Result<void> CheckEmail(const std::string& address) {
    auto at = address.find('@');
    bool ok = at != std::string::npos && at > 0 && at + 1 < address.size() &&
              address.find('@', at + 1) == std::string::npos;
    for (unsigned char c : address) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == '+' || c == '@';
        ok = ok && allowed;
    }
    if (!ok)
        return engine::Fail("The support address must be one plain e-mail address: \"" +
                            engine::EscapeForDisplay(address) + "\"");
    return engine::Ok();
}

}  // namespace

BackendBuildSettings& BackendBuildSettings::Current() {
    static BackendBuildSettings settings;
    return settings;
}

engine::Result<void> ConfigureBackend(const BackendFlags& flags,
                                      const EnvironmentLookup& environment,
                                      const std::string& dataRoot) {
    using engine::Fail;
    Json config = Json::object();
    if (!dataRoot.empty()) {
        std::string path = dataRoot + "/" + kConfigFileName;
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            if (auto r = engine::serialize::ParseJson(text.str(), config); !r)
                return Fail(path + ": " + r.error());
            if (!config.is_object()) return Fail(path + " is not a JSON object");
        }
        // A value of another kind would otherwise read as empty and be refused (or used) as that.
        for (const char* key : {"api", "devApi", "caFile", "supportEmail", "webSite",
                                "earlyAccessPage", "storePage", "passwordResetPage"}) {
            if (const Json* v = json::Find(config, key); v && !v->is_string())
                return Fail(path + ": \"" + key + "\" must be a text, not " +
                            std::string(v->type_name()));
        }
    }
    Sources sources{flags, environment, config};

    BackendBuildSettings next;
    if (auto v = sources.Pick(flags.api, "VELMORA_API", "api")) {
        next.productionApi = *v;
        if (auto checked = CheckBaseUrl(next.productionApi, "The API base URL"); !checked)
            return checked;
    }
    if (auto v = sources.Pick(flags.devApi, "VELMORA_DEV_API", "devApi")) {
        next.developmentApi = *v;
        if (auto checked = CheckBaseUrl(next.developmentApi, "The development API base URL");
            !checked)
            return checked;
    }
    struct Page {
        std::string* value;
        const char* envName;
        const char* configKey;
        const char* what;
    };
    for (const Page& page :
         {Page{&next.webSite, "VELMORA_WEB_SITE", "webSite", "The web site address"},
          Page{&next.earlyAccessPage, "VELMORA_EARLY_ACCESS_PAGE", "earlyAccessPage",
               "The early-access page address"},
          Page{&next.storePage, "VELMORA_STORE_PAGE", "storePage", "The store page address"},
          Page{&next.passwordResetPage, "VELMORA_PASSWORD_RESET_PAGE", "passwordResetPage",
               "The password-reset page address"}}) {
        if (auto v = sources.Pick("", page.envName, page.configKey)) {
            if (auto checked = CheckPage(*v, page.what); !checked) return checked;
            *page.value = *v;
        }
    }
    if (auto v = sources.Pick("", "VELMORA_SUPPORT_EMAIL", "supportEmail")) {
        if (auto checked = CheckEmail(*v); !checked) return checked;
        next.supportEmail = *v;
    }
    engine::WebRequestSettings web = engine::WebRequests::settings();
    std::optional<std::string> caFile = sources.Pick("", "VELMORA_CA_FILE", "caFile");
    std::uint64_t maxResponse = web.maxResponseBytes;
    std::uint64_t connectMs = std::uint64_t(web.connectTimeoutMs);
    std::uint64_t lowSpeedSeconds = std::uint64_t(web.lowSpeedTimeSeconds);
    std::uint64_t lowSpeedBytes = std::uint64_t(web.lowSpeedLimitBytes);
    constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;
    if (auto picked =
            PickCount(environment, config, "VELMORA_MAX_RESPONSE_BYTES", "maxResponseBytes",
                      std::numeric_limits<std::uint64_t>::max(),
                      "The response size limit must be a positive number of bytes", maxResponse);
        !picked)
        return picked;
    if (auto picked = PickCount(
            environment, config, "VELMORA_CONNECT_TIMEOUT_MS", "connectTimeoutMs", kDayMs,
            "The connect time-out must be a positive number of milliseconds (at most a day)",
            connectMs);
        !picked)
        return picked;
    if (auto picked = PickCount(
            environment, config, "VELMORA_LOW_SPEED_TIME", "lowSpeedTimeSeconds", kDayMs / 1000,
            "The low-speed time must be a positive number of seconds (at most a day)",
            lowSpeedSeconds);
        !picked)
        return picked;
    if (auto picked = PickCount(
            environment, config, "VELMORA_LOW_SPEED_LIMIT", "lowSpeedLimitBytes", 1ull << 30,
            "The low-speed limit must be a positive number of bytes per second (at most 1 GiB)",
            lowSpeedBytes);
        !picked)
        return picked;
    // Reported only once every value is known to be usable, so a refused start says one thing.
    if (caFile) {
        web.extraCaFile = *caFile;
        CheckCaFile(web.extraCaFile);
    }
    web.maxResponseBytes = maxResponse;
    web.connectTimeoutMs = long(connectMs);
    web.lowSpeedTimeSeconds = long(lowSpeedSeconds);
    web.lowSpeedLimitBytes = long(lowSpeedBytes);
    BackendBuildSettings::Current() = std::move(next);
    engine::WebRequests::settings() = web;
    return engine::Ok();
}

}  // namespace velmora
