#include "backend/BuildSettings.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "backend/JsonRead.h"
#include "engine/DisplayText.h"
#include "engine/WebRequests.h"
#include "engine/serialize/Serialize.h"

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

std::optional<std::string> CheckBaseUrl(std::string& url, const char* what) {
    bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!http || url.find_first_of(" \t\r\n") != std::string::npos)
        return std::string(what) + " must be an http:// or https:// URL: \"" +
               engine::EscapeForDisplay(engine::UrlForDisplay(url)) + "\"";
    if (url.back() != '/') url += '/';
    return std::nullopt;
}

}  // namespace

BackendBuildSettings& BackendBuildSettings::Current() {
    static BackendBuildSettings settings;
    return settings;
}

std::optional<std::string> ConfigureBackend(const BackendFlags& flags,
                                            const EnvironmentLookup& environment,
                                            const std::string& dataRoot) {
    Json config = Json::object();
    if (!dataRoot.empty()) {
        std::string path = dataRoot + "/" + kConfigFileName;
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            if (auto r = engine::serialize::ParseJson(text.str(), config); !r)
                return path + ": " + r.error;
            if (!config.is_object()) return path + " is not a JSON object";
        }
        // A value of another kind would otherwise read as empty and be refused (or used) as that.
        for (const char* key : {"api", "devApi", "caFile"}) {
            if (const Json* v = json::Find(config, key); v && !v->is_string())
                return path + ": \"" + key + "\" must be a text, not " +
                       std::string(v->type_name());
        }
    }
    Sources sources{flags, environment, config};

    BackendBuildSettings next;
    if (auto v = sources.Pick(flags.api, "VELMORA_API", "api")) {
        next.productionApi = *v;
        if (auto error = CheckBaseUrl(next.productionApi, "The API base URL")) return error;
    }
    if (auto v = sources.Pick(flags.devApi, "VELMORA_DEV_API", "devApi")) {
        next.developmentApi = *v;
        if (auto error = CheckBaseUrl(next.developmentApi, "The development API base URL"))
            return error;
    }
    engine::WebRequestSettings web = engine::WebRequests::settings();
    if (auto v = sources.Pick("", "VELMORA_CA_FILE", "caFile")) web.extraCaFile = *v;
    std::optional<std::string> limitText;
    if (const char* v = environment ? environment("VELMORA_MAX_RESPONSE_BYTES") : nullptr; v && *v)
        limitText = v;
    else if (auto n = json::Number(config, "maxResponseBytes"))
        // Only a whole number in range is converted; any other is checked (and refused) as
        // written, instead of being cut to a different limit.
        limitText = *n >= 0 && *n < 1.8e19 && *n == std::floor(*n)
                        ? std::to_string(static_cast<std::uint64_t>(*n))
                        : json::Text(*json::Find(config, "maxResponseBytes"));
    if (limitText) {
        std::uint64_t limit = 0;
        auto [end, ec] =
            std::from_chars(limitText->data(), limitText->data() + limitText->size(), limit);
        if (ec != std::errc() || end != limitText->data() + limitText->size() || limit == 0)
            return "The response size limit must be a positive number of bytes: \"" + *limitText +
                   "\"";
        web.maxResponseBytes = limit;
    }
    BackendBuildSettings::Current() = std::move(next);
    engine::WebRequests::settings() = web;
    ConnectBackend();
    return std::nullopt;
}

}  // namespace velmora
