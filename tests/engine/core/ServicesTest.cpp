// The services of one engine: one per type, told of the shutdown after the quit hooks, and
// destroyed after the objects, last added first.
#include "engine/core/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

struct Named {
    explicit Named(std::string n) : name(std::move(n)) {}
    ~Named() { g_events.push_back("destroyed " + name); }
    std::string name;
};
struct First : Named {
    using Named::Named;
    void OnEngineShutdown() { g_events.push_back("shutdown " + name); }
};
struct Second : Named {
    using Named::Named;
};
struct Third : Named {
    using Named::Named;
    void OnEngineShutdown() { g_events.push_back("shutdown " + name); }
};

// Its last hooks come after the quit notice and before the services go.
struct Witness : Component {
    void OnApplicationQuit() override { g_events.push_back("quit hook"); }
    void OnDestroy() override {
        const bool found = Engine::Current().services().Find<First>() != nullptr;
        g_events.push_back(found ? "destroyed object, service alive" : "destroyed object alone");
    }
};

}  // namespace

TEST(Services, OnePerTypeFoundByItsExactType) {
    g_events.clear();
    Services services;
    EXPECT_EQ(services.Find<First>(), nullptr);
    First& a = services.Emplace<First>("a");
    EXPECT_EQ(services.Find<First>(), &a);
    EXPECT_EQ(services.Find<Second>(), nullptr);

    // A second of the same type replaces the first, which is destroyed at once.
    First& b = services.Add(std::make_unique<First>("b"));
    EXPECT_EQ(services.Find<First>(), &b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"destroyed a"}));

    EXPECT_TRUE(services.Remove<First>());
    EXPECT_FALSE(services.Remove<First>());
    EXPECT_EQ(services.Find<First>(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"destroyed a", "destroyed b"}));
}

TEST(Services, TheEngineTellsThemOfItsShutdownThenDestroysThemAfterItsObjects) {
    g_events.clear();
    {
        Engine eng;
        eng.services().Emplace<First>("1");
        eng.services().Emplace<Second>("2");
        eng.services().Emplace<Third>("3");
        GameObject::Create("w")->AddComponent<Witness>();
        eng.Step();
        eng.Shutdown();
        // Still there after the shutdown: only the engine's end destroys them.
        EXPECT_NE(eng.services().Find<Second>(), nullptr);
        g_events.push_back("engine ends");
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"quit hook", "shutdown 1", "shutdown 3",
                                                  "destroyed object, service alive", "engine ends",
                                                  "destroyed 3", "destroyed 2", "destroyed 1"}));
}

TEST(Services, AServiceAddedDuringTheShutdownNoticeIsToldToo) {
    g_events.clear();
    struct Adds {
        Services* services;
        void OnEngineShutdown() { services->Emplace<Third>("late"); }
    };
    Services services;
    services.Add(std::make_unique<Adds>(Adds{&services}));
    services.NotifyShutdown();
    EXPECT_EQ(g_events, (std::vector<std::string>{"shutdown late"}));
    services.Clear();
    EXPECT_EQ(services.Find<Third>(), nullptr);
}
