#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Holds a worker until the test lets it go, so "still running" is a state, not a race.
class Gate {
  public:
    void Wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }
    void Open() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace

TEST(BackgroundWork, WorkRunsOffTheMainThreadAndIsDeliveredOnItAtAFramesStart) {
    Engine eng;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread, deliverThread;
    std::vector<std::string> order;
    eng.AddFramePump([&] { order.push_back("pump"); });
    BackgroundWork::Run([&] { workThread = std::this_thread::get_id(); },
                        [&] {
                            deliverThread = std::this_thread::get_id();
                            order.push_back("delivered");
                        });
    BackgroundWork::WaitForWorkers();
    EXPECT_TRUE(order.empty()) << "nothing is delivered between frames";
    eng.Step();
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(deliverThread, mainThread);
    EXPECT_EQ(order, (std::vector<std::string>{"delivered", "pump"}));
    EXPECT_GE(BackgroundWork::workerCount(), 1);
}

TEST(BackgroundWork, FramesGoOnWhileTheWorkRunsAndTheResultComesInTheFrameAfterItEnds) {
    Engine eng;
    Gate gate;
    auto result = BackgroundWork::Run<int>([&gate]() -> Result<int> {
        gate.Wait();
        return 42;
    });
    eng.RunFrames(20);  // a stalled loop would never come back from here
    EXPECT_EQ(Time::frameCount(), 20u);
    EXPECT_FALSE(result->done());
    gate.Open();
    BackgroundWork::WaitForWorkers();
    EXPECT_FALSE(result->done()) << "only a frame's start delivers";
    eng.Step();
    ASSERT_TRUE(result->done());
    ASSERT_TRUE(result->result());
    EXPECT_EQ(*result->result(), 42);
}

TEST(BackgroundWork, DeliveryWaitsForTheFrameWhoseTimeReachesNotBefore) {
    EngineOptions options;
    options.frameDelta = 0.005;
    Engine eng(options);
    eng.RunFrames(2);
    const double start = Time::time();
    double deliveredAt = -1;
    BackgroundWork::Run([] {}, [&] { deliveredAt = Time::time(); }, start + 0.025);
    BackgroundWork::WaitForWorkers();
    eng.RunFrames(4);
    EXPECT_LT(deliveredAt, 0) << "20 ms after the call is too early";
    eng.Step();
    EXPECT_NEAR(deliveredAt - start, 0.025, 1e-9);
}

TEST(BackgroundWork, AThrowingWorkBecomesAFailedResultAndListenersAreToldOnce) {
    Engine eng;
    auto result = BackgroundWork::Run<int>(
        []() -> Result<int> { throw std::runtime_error("decoder blew up"); });
    int told = 0;
    std::string reason;
    result->OnDone([&](const Result<int>& r) {
        ++told;
        reason = r ? "" : r.error();
    });
    BackgroundWork::WaitForWorkers();
    eng.RunFrames(3);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(reason, "decoder blew up");
    // A listener added later hears it at once.
    bool late = false;
    result->OnDone([&](const Result<int>&) { late = true; });
    EXPECT_TRUE(late);
}

TEST(BackgroundWork, ShutdownDropsWhatIsNotDeliveredYet) {
    bool delivered = false;
    {
        Engine eng;
        BackgroundWork::Run([] {}, [&] { delivered = true; });
        BackgroundWork::WaitForWorkers();
        eng.Shutdown();
        eng.Step();  // a stopped engine steps no more
    }
    EXPECT_FALSE(delivered);
}

TEST(BackgroundWork, WithoutAnEngineTheWorkAndItsDeliveryRunWithinTheCall) {
    ASSERT_FALSE(Engine::HasCurrent());
    auto result = BackgroundWork::Run<std::string>([]() -> Result<std::string> { return "now"; });
    ASSERT_TRUE(result->done());
    EXPECT_EQ(*result->result(), "now");
}
