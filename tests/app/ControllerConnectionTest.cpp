// The composed app's controller starts the backend client the host has configured.
#include <gtest/gtest.h>

#include <regex>

#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SceneDirector.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using velmora::ArcClient;

namespace {

// The members are built top to bottom and destroyed bottom to top, so the app goes away while the
// server it sends to and the log capture still exist.
class ControllerConnection : public ::testing::Test {
  protected:
    void SetUp() override {
        server.ServeJson("api/xapi/*", "{}");
        // The first URL is the production server and the second the development server, chosen
        // later by the stored LastServer: 1 gives api/, 0 gives dev-api/.
        velmora::BackendFlags flags{server.Url("api/"), server.Url("dev-api/")};
        auto configured = velmora::ConfigureBackend(flags, nullptr, app.dataRoot());
        ASSERT_TRUE(configured) << configured.error();
        // The token is static and could be left over from another test. With it cleared, the
        // request must carry no Authorization header.
        ArcClient::authToken.clear();
    }
    // The build settings are shared by the whole process, so they are reset to keep later tests
    // from seeing this server's URLs.
    void TearDown() override { velmora::BackendBuildSettings::Current() = {}; }
    testsupport::FakeBackend server;
    engine::LogCapture log;
    testsupport::AppHarness app;
};

TEST_F(ControllerConnection, StartUpInitialisesTheClientAndSendsTheOpenAppEventOnce) {
    ASSERT_TRUE(app.RunUntilScene("menu"));
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return server.requestCount() >= 1; }));
    // Back to the menu twice more: a new controller each time, no second event.
    for (int i = 0; i < 2; ++i) {
        velmora::SceneDirector::ChangeScene(velmora::SceneDirector::Scenes::menu);
        // Waiting for staging proves that the old menu scene was left. Without it, the next wait
        // could be met by the scene still loaded.
        ASSERT_TRUE(app.RunUntilScene("staging"));
        ASSERT_TRUE(app.RunUntilScene("menu"));
    }
    // The condition never holds, so frames run for the full 200 ms and a wrongly repeated event
    // has time to arrive before the count.
    testsupport::StepUntil(
        app.eng(), [] { return false; }, std::chrono::milliseconds(200));

    const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(std::regex_match(engine::StoredSettings::GetString("GUID"), guid));
    EXPECT_EQ(engine::StoredSettings::GetInt("LastServer"), 1);

    auto events = server.requests();
    ASSERT_EQ(events.size(), 1u);
    const auto& e = events[0];
    EXPECT_EQ(e.method, "POST");
    EXPECT_EQ(e.path, "/api/xapi/insert/app/loggedin");
    EXPECT_EQ(e.body, "{\"user\":\"" + ArcClient::guid + "\"}");
    EXPECT_EQ(e.Header("version"), "2");
    EXPECT_EQ(e.Header("device"), engine::Device::model());
    EXPECT_EQ(e.Header("app"), "Velmora_" + velmora::Velm::Instance()->version);
    EXPECT_EQ(e.Header("platform"), "linux");
    EXPECT_EQ(e.Header("Content-Type"), "application/json");
    EXPECT_FALSE(e.HasHeader("Authorization"));
    EXPECT_TRUE(log.Contains("xapi/insert/app/loggedin - Status Code: 200"));
}

TEST_F(ControllerConnection, TheServerFlagIsTheClientsAndTheDevelopmentServerGetsNoEvent) {
    // Stored before the first frame runs, because the controller picks its server when it starts.
    EXPECT_TRUE(engine::StoredSettings::SetInt("LastServer", 0));
    ASSERT_TRUE(app.RunUntilScene("menu"));
    testsupport::StepUntil(
        app.eng(), [] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(ArcClient::production);
    EXPECT_EQ(ArcClient::GetApiPrefix(), server.Url("dev-api/"));
    // Zero requests means something only after the 200 ms of frames above, in which an event would
    // have been sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
