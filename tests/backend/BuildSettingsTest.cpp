/*
 * Checks how ConfigureBackend merges command-line flags, an environment lookup and a config.json
 * under a given root into two process-wide objects: the backend's BackendBuildSettings::Current()
 * and the web layer's WebRequests::settings(). A test fills the fixture's variable map or writes
 * the config file, calls ConfigureBackend, then reads those objects back. Bad values are expected
 * to come back as an error that leaves earlier settings standing, while an unusable CA file is
 * only logged. Several tests call ConfigureBackend repeatedly and rely on what the previous call
 * left behind, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "backend/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequests.h"
#include "support/TempDir.h"

using velmora::BackendBuildSettings;
using velmora::BackendFlags;
using velmora::ConfigureBackend;

namespace {

// Success, or the reason as the assertion's message.
::testing::AssertionResult Configured(const engine::Result<void>& configured) {
    // The error text is read only on the failure path, where a result holds one.
    if (configured) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << configured.error();
}

// Both inputs are under the test's control: the variables are a map rather than the process
// environment, and the config file lives in a temporary folder of its own.
class BuildSettings : public ::testing::Test {
  protected:
    // Both objects outlive a test. Without this reset, tests that expect the built-in defaults,
    // such as those for time-outs and outside addresses, would see the values of whichever test
    // ran before.
    void TearDown() override {
        BackendBuildSettings::Current() = {};
        engine::WebRequests::settings() = {};
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // ConfigureBackend reads it. Opening it truncates, so a second call replaces the earlier
    // config.
    void WriteConfig(const std::string& text) {
        std::ofstream(dir.path() / velmora::kConfigFileName) << text;
    }
    // Answers like getenv: null for a name that is not in the map, while a stored empty string
    // comes back as "". The lookup holds the fixture, not a copy of the map, and the pointer it
    // returns lasts only until that entry is changed or erased.
    velmora::EnvironmentLookup Env() {
        return [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
    }
    testsupport::TempDir dir;
    std::map<std::string, std::string> env;
};

TEST_F(BuildSettings, FlagThenEnvironmentThenConfigFileThenDefault) {
    WriteConfig(
        R"({"api":"http://127.0.0.1:3/config/","devApi":"http://127.0.0.1:3/config-dev/"})");
    struct Case {
        std::string flag, environment;
        bool config;
        std::string expected;
    };
    // Each row takes away the strongest source left: port 1 is the flag, port 2 the environment,
    // port 3 the file, and the last row has none of them.
    for (const Case& c : {Case{"http://127.0.0.1:1/flag/", "http://127.0.0.1:2/env/", true,
                               "http://127.0.0.1:1/flag/"},
                          Case{"", "http://127.0.0.1:2/env/", true, "http://127.0.0.1:2/env/"},
                          Case{"", "", true, "http://127.0.0.1:3/config/"},
                          Case{"", "", false, BackendBuildSettings::kDefaultProductionApi}}) {
        // The map outlives a row; without clearing it, row two's variable would still win in row
        // three.
        env.clear();
        if (!c.environment.empty()) env["VELMORA_API"] = c.environment;
        // The folder "nothing-here" is not created, so the last row also shows that an absent
        // config file is no error.
        std::string root = c.config ? dir.str() : dir.str() + "/nothing-here";
        ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{c.flag, ""}, Env(), root)));
        EXPECT_EQ(BackendBuildSettings::Current().productionApi, c.expected) << c.flag;
        // The development address is set only in the file, so it must come from there even in the
        // row where a flag decides the production one: settings are resolved one by one.
        EXPECT_EQ(BackendBuildSettings::Current().developmentApi,
                  c.config ? "http://127.0.0.1:3/config-dev/"
                           : BackendBuildSettings::kDefaultDevelopmentApi);
    }
}

TEST_F(BuildSettings, BaseUrlsGetTheirFinalSlashAndBadValuesAreRefused) {
    env["VELMORA_DEV_API"] = "https://127.0.0.1:9/v2";
    ASSERT_TRUE(
        Configured(ConfigureBackend(BackendFlags{"http://127.0.0.1:8/api", ""}, Env(), "")));
    EXPECT_EQ(BackendBuildSettings::Current().productionApi, "http://127.0.0.1:8/api/");
    EXPECT_EQ(BackendBuildSettings::Current().developmentApi, "https://127.0.0.1:9/v2/");

    // Refused in turn: a scheme other than http or https, no scheme, a space in the host, and a
    // file address.
    for (std::string bad : {"ftp://127.0.0.1/", "127.0.0.1:8/", "http://a b/", "file:///x/"}) {
        auto error = ConfigureBackend(BackendFlags{bad, ""}, Env(), "");
        ASSERT_FALSE(error) << bad;
        EXPECT_NE(error.error().find(bad), std::string::npos);
        // The value is still the one from the successful call above, so a refusal does not fall
        // back to the default.
        EXPECT_EQ(BackendBuildSettings::Current().productionApi, "http://127.0.0.1:8/api/");
    }
    WriteConfig("{not json");
    auto error = ConfigureBackend(BackendFlags{}, Env(), dir.str());
    ASSERT_FALSE(error);
    EXPECT_NE(error.error().find("config.json"), std::string::npos);
}

// A config file that overflows a number or holds a value of the wrong kind is refused with a
// line naming the file and the fault, and changes nothing.
TEST_F(BuildSettings, DamagedConfigFilesAreRefusedWithOneLine) {
    // Puts a known address in place, so that the loop can tell "left alone" from "reset to the
    // default".
    ASSERT_TRUE(
        Configured(ConfigureBackend(BackendFlags{"http://127.0.0.1:8/api/", ""}, Env(), "")));
    struct Case {
        const char* text;
        const char* fault;
    };
    // 1e999 is beyond the largest double, about 1.8e308. The "api" row with -1E400 expects the
    // overflow as its fault, not the wrong kind, although a number is wrong there too.
    for (const Case& c :
         {Case{R"({"maxResponseBytes":1e999})", "number overflow parsing '1e999'"},
          Case{R"({"api":-1E400})", "number overflow"}, Case{R"([1])", "is not a JSON object"},
          Case{R"({"api":5})", "\"api\" must be a text, not number"},
          Case{R"({"devApi":null})", "\"devApi\" must be a text, not null"},
          Case{R"({"caFile":["/x.pem"]})", "\"caFile\" must be a text, not array"}}) {
        WriteConfig(c.text);
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own, and the checks below need the result.
        engine::Result<void> error;
        ASSERT_NO_THROW(error = ConfigureBackend(BackendFlags{}, Env(), dir.str())) << c.text;
        ASSERT_FALSE(error) << c.text;
        // rfind with position 0 can match only at the start, so the message must begin with the
        // file's path.
        EXPECT_EQ(error.error().rfind(dir.str() + "/config.json", 0), 0u) << error.error();
        EXPECT_NE(error.error().find(c.fault), std::string::npos) << error.error();
        EXPECT_EQ(error.error().find('\n'), std::string::npos) << error.error();
        EXPECT_EQ(BackendBuildSettings::Current().productionApi, "http://127.0.0.1:8/api/");
    }
}

TEST_F(BuildSettings, TheWebLayerTakesTheCaFileAndTheResponseLimit) {
    const std::string configCa = dir.str() + "/config-ca.pem";
    const std::string envCa = dir.str() + "/env-ca.pem";
    // Both files have to exist, since a missing CA file is dropped from the settings. Their
    // content is no certificate, so configuring does not depend on it being one.
    std::ofstream(configCa) << "pem";
    std::ofstream(envCa) << "pem";
    WriteConfig(R"({"caFile":")" + configCa + R"(","maxResponseBytes":1048576})");
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    EXPECT_EQ(engine::WebRequests::settings().extraCaFile, configCa);
    EXPECT_EQ(engine::WebRequests::settings().maxResponseBytes, 1048576u);
    env["VELMORA_MAX_RESPONSE_BYTES"] = "2048";
    env["VELMORA_CA_FILE"] = envCa;
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    EXPECT_EQ(engine::WebRequests::settings().maxResponseBytes, 2048u);
    EXPECT_EQ(engine::WebRequests::settings().extraCaFile, envCa);
    // The empty value has to stay last: it brings the limit back from 2048 to the file's 1048576,
    // which the next loop expects to find unchanged.
    for (const char* bad : {"0", "-5", "12kb", ""}) {
        env["VELMORA_MAX_RESPONSE_BYTES"] = bad;
        auto error = ConfigureBackend(BackendFlags{}, Env(), dir.str());
        if (std::string(bad).empty()) {
            EXPECT_TRUE(Configured(error));  // empty is "not set": the config file's value
            EXPECT_EQ(engine::WebRequests::settings().maxResponseBytes, 1048576u);
        } else {
            EXPECT_FALSE(error) << bad;
        }
    }
    env.erase("VELMORA_MAX_RESPONSE_BYTES");
    // In the config file too: a fraction or a value past any byte count is refused, not cut.
    for (const char* bad : {"1.5", "-5", "1e300"}) {
        WriteConfig(std::string(R"({"maxResponseBytes":)") + bad + "}");
        auto error = ConfigureBackend(BackendFlags{}, Env(), dir.str());
        ASSERT_FALSE(error) << bad;
        EXPECT_EQ(engine::WebRequests::settings().maxResponseBytes, 1048576u) << bad;
    }
    // A whole number written with a fraction part is accepted: the value counts, not how it is
    // spelled.
    WriteConfig(R"({"maxResponseBytes":4096.0})");
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    EXPECT_EQ(engine::WebRequests::settings().maxResponseBytes, 4096u);
}

// A CA file the user named but that cannot be used is reported in one line; the start goes on
// with the system's trust store alone.
TEST_F(BuildSettings, AnUnusableCaFileIsReportedOnceAndLeftOut) {
    // A folder under the CA file's name exists but cannot be read as a file, which gives the
    // second problem text.
    std::filesystem::create_directory(dir.path() / "folder.pem");
    struct Case {
        std::string path;
        std::string problem;
    };
    for (const Case& c : {Case{dir.str() + "/missing.pem", "does not exist"},
                          Case{dir.str() + "/folder.pem", "cannot be read"}}) {
        // An earlier path is planted so that the empty result proves it was cleared, not merely
        // never set.
        engine::WebRequests::settings().extraCaFile = "/earlier/ca.pem";
        env["VELMORA_CA_FILE"] = c.path;
        // Made anew for each row, so the count of one entry covers a single call.
        engine::LogCapture log;
        ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
        EXPECT_EQ(engine::WebRequests::settings().extraCaFile, "") << c.path;
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.entries()[0].text, "The extra CA file \"" + c.path + "\" " + c.problem +
                                             "; HTTPS uses the system's trust store only");
    }
}

TEST_F(BuildSettings, TimeOutsComeFromTheEnvironmentElseTheConfigFileElseTheDefaults) {
    const engine::WebRequestSettings defaults;
    EXPECT_GT(defaults.connectTimeoutMs, 0);
    EXPECT_GT(defaults.lowSpeedTimeSeconds, 0);
    EXPECT_GT(defaults.lowSpeedLimitBytes, 0);
    // No config file has been written yet, so this call has only the defaults to go by.
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    EXPECT_EQ(engine::WebRequests::settings().connectTimeoutMs, defaults.connectTimeoutMs);
    EXPECT_EQ(engine::WebRequests::settings().lowSpeedTimeSeconds, defaults.lowSpeedTimeSeconds);
    EXPECT_EQ(engine::WebRequests::settings().lowSpeedLimitBytes, defaults.lowSpeedLimitBytes);

    WriteConfig(R"({"connectTimeoutMs":2500,"lowSpeedTimeSeconds":7,"lowSpeedLimitBytes":10})");
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    EXPECT_EQ(engine::WebRequests::settings().connectTimeoutMs, 2500);
    EXPECT_EQ(engine::WebRequests::settings().lowSpeedTimeSeconds, 7);
    EXPECT_EQ(engine::WebRequests::settings().lowSpeedLimitBytes, 10);
    env["VELMORA_CONNECT_TIMEOUT_MS"] = "900";
    env["VELMORA_LOW_SPEED_TIME"] = "3";
    env["VELMORA_LOW_SPEED_LIMIT"] = "100";
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    EXPECT_EQ(engine::WebRequests::settings().connectTimeoutMs, 900);
    EXPECT_EQ(engine::WebRequests::settings().lowSpeedTimeSeconds, 3);
    EXPECT_EQ(engine::WebRequests::settings().lowSpeedLimitBytes, 100);
    // Takes the variables away so that the file's values are the ones judged below. The settings
    // already applied stay, which is why the loop expects 900.
    env.clear();

    struct Bad {
        const char* key;
        const char* value;
        const char* words;
    };
    // The values are pasted in as raw JSON, so the quoted "ten" is a text in the file. 86400001 ms
    // is one past 24 hours (24 * 3600 * 1000), so there is an upper bound as well as a lower one.
    for (const Bad& b : {Bad{"connectTimeoutMs", "0", "connect time-out"},
                         Bad{"connectTimeoutMs", "-1", "connect time-out"},
                         Bad{"connectTimeoutMs", "1.5", "connect time-out"},
                         Bad{"connectTimeoutMs", "86400001", "connect time-out"},
                         Bad{"lowSpeedTimeSeconds", "\"ten\"", "low-speed time"},
                         Bad{"lowSpeedTimeSeconds", "1e300", "low-speed time"},
                         Bad{"lowSpeedLimitBytes", "0", "low-speed limit"}}) {
        WriteConfig(std::string("{\"") + b.key + "\":" + b.value + "}");
        auto error = ConfigureBackend(BackendFlags{}, Env(), dir.str());
        ASSERT_FALSE(error) << b.key << "=" << b.value;
        EXPECT_NE(error.error().find(b.words), std::string::npos) << error.error();
        EXPECT_EQ(engine::WebRequests::settings().connectTimeoutMs, 900);  // nothing changed
    }
    // The root is empty here because the folder still holds the last bad config, which would cause
    // a refusal whatever the variable said.
    for (const char* bad : {"0", "soon", "-3"}) {
        env["VELMORA_LOW_SPEED_TIME"] = bad;
        EXPECT_FALSE(ConfigureBackend(BackendFlags{}, Env(), "")) << bad;
    }
}

}  // namespace

namespace {

TEST_F(BuildSettings, OutsideAddressesComeFromTheEnvironmentThenTheConfigFileThenTheDefault) {
    // The store page is in both sources, the early-access page only in the environment, and the
    // password-reset page in neither, so one call covers every step of the order.
    WriteConfig(R"({"webSite":"https://maker.test/about","storePage":"https://store.test/app",
                    "supportEmail":"help@maker.test"})");
    env["VELMORA_STORE_PAGE"] = "https://env-store.test/x?id=1";
    env["VELMORA_EARLY_ACCESS_PAGE"] = "http://early.test/";
    ASSERT_TRUE(Configured(ConfigureBackend(BackendFlags{}, Env(), dir.str())));
    const auto& s = BackendBuildSettings::Current();
    EXPECT_EQ(s.webSite, "https://maker.test/about");         // config, no "/" added
    EXPECT_EQ(s.storePage, "https://env-store.test/x?id=1");  // environment before config
    EXPECT_EQ(s.earlyAccessPage, "http://early.test/");
    EXPECT_EQ(s.supportEmail, "help@maker.test");
    EXPECT_EQ(s.passwordResetPage, BackendBuildSettings::kDefaultPasswordResetPage);
}

TEST_F(BuildSettings, UnusableOutsideAddressesAreRefusedAndChangeNothing) {
    struct Case {
        const char* env;
        const char* value;
        const char* reason;
    };
    // The refused values are a script address, a space, a scheme with no host, and mail addresses
    // with a query part, two "@" signs or none.
    for (const Case& c : {
             Case{"VELMORA_WEB_SITE", "javascript:alert(1)", "web site"},
             Case{"VELMORA_STORE_PAGE", "https://store.test/a b", "store page"},
             Case{"VELMORA_PASSWORD_RESET_PAGE", "https://", "password-reset"},
             Case{"VELMORA_SUPPORT_EMAIL", "help@maker.test?bcc=all@x.test", "support address"},
             Case{"VELMORA_SUPPORT_EMAIL", "a@b@c", "support address"},
             Case{"VELMORA_SUPPORT_EMAIL", "nobody", "support address"},
         }) {
        // Leaves one bad variable per row, so the reason found in the message belongs to that
        // variable.
        env.clear();
        env[c.env] = c.value;
        auto result = ConfigureBackend(BackendFlags{}, Env(), "");
        ASSERT_FALSE(result) << c.value;
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
        EXPECT_EQ(BackendBuildSettings::Current().supportEmail,
                  BackendBuildSettings::kDefaultSupportEmail);
        EXPECT_EQ(BackendBuildSettings::Current().webSite, BackendBuildSettings::kDefaultWebSite);
    }
    WriteConfig(R"({"storePage":42})");
    // The last row's bad support address would be refused by itself; with it gone, the number in
    // the file is what fails.
    env.clear();
    EXPECT_FALSE(ConfigureBackend(BackendFlags{}, Env(), dir.str()));
}

}  // namespace
