#pragma once
// A running engine with in-memory settings, the client pointed at a fake backend whose
// production API lives under "/prod/" and development API under "/dev/".
#include <gtest/gtest.h>

#include <memory>

#include "backend/AppIdentity.h"
#include "backend/ArcClient.h"
#include "backend/BackendState.h"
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
        velmora::ResetBackendState();
        velmora::ArcClient::guid = "device-guid";
        velmora::ArcClient::appIdentity = &identity;
    }
    void TearDown() override {
        eng.reset();
        velmora::BackendBuildSettings::Current() = {};
        velmora::ResetBackendState();
        velmora::ArcClient::appIdentity = nullptr;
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

    struct FixedIdentity final : velmora::AppIdentity {
        [[nodiscard]] std::string AppString() const override { return "Velmora_1.2.3"; }
    } identity;
    testsupport::FakeBackend server;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace backendtest
