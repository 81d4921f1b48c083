#pragma once
// A running engine with in-memory settings, the client pointed at a fake backend whose
// production API lives under "/prod/" and development API under "/dev/".
#include <gtest/gtest.h>

#include <memory>

#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "support/AppNames.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace backendtest {

class BackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng = std::make_unique<engine::Engine>(
            engine::EngineOptions{.dataRoot = "", .deviceModel = testsupport::kDeviceModel});
        auto& settings = velmora::BackendBuildSettings::Current();
        settings.productionApi = server.Url("prod/");
        settings.developmentApi = server.Url("dev/");
        velmora::ArcClient::production = true;
        velmora::ArcClient::guid = "device-guid";
        velmora::ArcClient::authToken.clear();
        velmora::ArcClient::lastExperienceId.clear();
        velmora::ArcClient::timeLoaded = 0;
        velmora::ArcClient::appStringSource = [] { return std::string("Velmora_1.2.3"); };
    }
    void TearDown() override {
        eng.reset();
        velmora::BackendBuildSettings::Current() = {};
        velmora::ArcClient::appStringSource = nullptr;
        velmora::ArcClient::authToken.clear();
    }

    // Steps frames until the server has seen `count` requests and nothing is in flight, then
    // two more so the routines waiting on them have resumed.
    bool StepUntilRequests(std::size_t count) {
        bool ok = testsupport::StepUntil(*eng, [&] {
            return server.requestCount() >= count && engine::WebRequests::activeCount() == 0;
        });
        eng->RunFrames(2);
        return ok;
    }
    // Steps a few frames with real time between them, for checks that nothing was sent.
    void StepAWhile(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            eng->Step();
            engine::WebRequests::Idle(std::chrono::steady_clock::now() +
                                      std::chrono::milliseconds(2));
        }
    }

    testsupport::FakeBackend server;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace backendtest
