/*
 * Exercises how a module actor finds scene objects by name and what it takes from the host when
 * initialised. The fixture builds a small tree below an anchor, a tagged camera and a separate
 * canvas, then initialises an actor on the anchor. Each lookup goes through that actor, and its
 * result is compared with Transform::Find, while misses are checked in both the log and the app
 * manager's error queue. Tests vary the outcome by changing the host's pointers, which the actor
 * consults at call time. The last test covers trigger outputs, which work without any scene
 * object.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "modules/ModuleActor.h"
#include "modules/ModuleHost.h"
#include "modules/interaction/Output.h"
#include "modules/rotator/RotatorModule.h"
#include "spine/AppManager.h"
#include "spine/SpineState.h"

using namespace velmora;
using engine::GameObject;
using engine::Transform;

namespace {

// Adds nothing to ModuleActor: it only gives the tests a concrete type to attach.
struct Actor : ModuleActor {};

// The viewer as the actors see it, with what each test sets.
struct TestHost final : ModuleHost {
    // All three pointers are borrowed and start null, meaning no viewer, no canvas and no shown
    // record.
    engine::Component* viewer = nullptr;
    Transform* canvas = nullptr;
    const engine::serialize::Json* properties = nullptr;
    engine::Component* ExperienceViewer() const override { return viewer; }
    Transform* CustomCanvas() const override { return canvas; }
    const engine::serialize::Json* CurrentExperienceProperties() const override {
        return properties;
    }
};

// An experience root with a child tree, a main camera and a canvas, an app manager to catch
// queued errors, and an actor initialised on the root.
class NameLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSpineState();
        ModuleHost::Install(&host_);
        eng_.RegisterScene(0, "test", [](engine::Scene&) {});
        eng_.Start();
        app_ = GameObject::Create("AppManager")->AddComponent<AppManager>();
        root_ = GameObject::Create("ExperienceAnchor");
        GameObject* body = GameObject::Create("Body", root_->transform());
        GameObject::Create("Arm", body->transform());
        GameObject* hidden = GameObject::Create("Hidden", root_->transform());
        // An inactive parent: "Hidden/Inner" must still resolve, so lookups may not skip inactive
        // objects.
        hidden->SetActive(false);
        GameObject::Create("Inner", hidden->transform());
        // A child whose name begins with a token. It resolves as an ordinary name only if tokens
        // are matched whole and not as prefixes.
        GameObject::Create("[root]x", root_->transform());
        GameObject* cam = GameObject::Create("ARCamera");
        // "[user]" is found through this tag. A later test removes the tag, leaves the camera in
        // place and expects a miss.
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        camera_ = cam->transform();
        canvas_ = GameObject::Create("Canvas")->transform();
        // The canvas tree stands outside the anchor, so "Panel" without "[UI]" must not be found.
        GameObject* panel = GameObject::Create("Panel", canvas_);
        GameObject::Create("Button", panel->transform());
        host_.canvas = canvas_;
        actor_ = root_->AddComponent<Actor>();
        // Name lookup needs only the anchor, so no module is given.
        actor_->Initialize(nullptr, root_);
    }
    void TearDown() override {
        ModuleHost::Install(nullptr);
        ResetSpineState();
    }

    engine::Engine eng_;
    TestHost host_;
    AppManager* app_ = nullptr;
    GameObject* root_ = nullptr;
    Transform* camera_ = nullptr;
    Transform* canvas_ = nullptr;
    Actor* actor_ = nullptr;
};

}  // namespace

TEST_F(NameLookup, ResolvesTokensAndPathsAsTheRuleSays) {
    struct Case {
        const char* name;
        std::function<Transform*()> expected;
    };
    // "[UI]/" is taken out wherever it stands and the rest is searched below the canvas.
    // "Panel/[UI]/Button" thus becomes "Panel/Button", the same target as "[UI]/Panel/Button".
    // Names without a token are paths from the anchor.
    const std::vector<Case> cases = {
        {"[root]", [&] { return root_->transform(); }},
        {"[user]", [&] { return camera_; }},
        {"[UI]", [&] { return canvas_; }},
        {"[UI]/Panel", [&] { return canvas_->Find("Panel"); }},
        {"[UI]/Panel/Button", [&] { return canvas_->Find("Panel/Button"); }},
        {"Panel/[UI]/Button", [&] { return canvas_->Find("Panel/Button"); }},
        {"Body", [&] { return root_->transform()->Find("Body"); }},
        {"Body/Arm", [&] { return root_->transform()->Find("Body/Arm"); }},
        {"Hidden/Inner", [&] { return root_->transform()->Find("Hidden/Inner"); }},
        {"[root]x", [&] { return root_->transform()->Find("[root]x"); }},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        Transform* t = actor_->FindTransformByName(c.name);
        // Checked on its own because two null pointers would also compare equal in the next line.
        EXPECT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t, c.expected()) << c.name;
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_TRUE(app_->newErrorString.empty());
}

TEST_F(NameLookup, MissesAreLoggedAndQueuedWithTheSearchedName) {
    struct Case {
        const char* name;
        const char* reported;
    };
    // The second column is the name as it appears in the message. It differs from the input only
    // for "[UI]/Missing", and an empty name counts as a miss whose message ends after the colon
    // and space.
    const Case cases[] = {
        {"[ROOT]", "[ROOT]"},  // other letter case is an ordinary child name
        {"[User]", "[User]"},
        {"[ui]", "[ui]"},
        {"Arm", "Arm"},  // a grandchild needs its parent's segment
        {"Body/Leg", "Body/Leg"},
        {"[UI]/Missing", "Missing"},  // reported after "[UI]/" is taken out
        {"Panel", "Panel"},           // canvas children are not below the root
        {"", ""},
    };
    for (const Case& c : cases) {
        // A fresh capture per case lets the check below demand exactly one error for each miss.
        engine::LogCapture log;
        app_->newErrorString.clear();
        EXPECT_EQ(actor_->FindTransformByName(c.name), nullptr) << c.name;
        std::string text = std::string("Couldn't find transform: ") + c.reported;
        EXPECT_TRUE(log.Contains(text)) << c.name;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << c.name;
        EXPECT_EQ(app_->newErrorString, text) << c.name;
    }
}

TEST_F(NameLookup, WithoutAnAnchorNothingIsSearched) {
    // Initialize is deliberately left out, so there is no anchor, and even "[root]", which needs
    // no search, gives null.
    Actor* loose = root_->AddComponent<Actor>();
    engine::LogCapture log;
    EXPECT_EQ(loose->FindTransformByName("[root]"), nullptr);
    EXPECT_TRUE(log.Contains("experienceAnchor not set"));
    // This failure is only logged. Unlike a missed name, it does not reach the error queue.
    EXPECT_TRUE(app_->newErrorString.empty());
}

TEST_F(NameLookup, MissingCanvasOrCameraCountsAsNotFound) {
    host_.canvas = nullptr;
    camera_->gameObject()->tag = "Untagged";
    engine::LogCapture log;
    EXPECT_EQ(actor_->FindTransformByName("[UI]"), nullptr);
    EXPECT_EQ(actor_->FindTransformByName("[UI]/Panel"), nullptr);
    EXPECT_EQ(actor_->FindTransformByName("[user]"), nullptr);
    // The bare token has no slash to take out and is reported whole, while "[UI]/Panel" is
    // reported as "Panel", just as when the canvas exists.
    EXPECT_TRUE(log.Contains("Couldn't find transform: [UI]"));
    EXPECT_TRUE(log.Contains("Couldn't find transform: Panel"));
    EXPECT_TRUE(log.Contains("Couldn't find transform: [user]"));
}

TEST_F(NameLookup, InitializeKeepsModuleAnchorAndViewer) {
    GameObject* viewerObject = GameObject::Create("_main");
    auto* viewer = viewerObject->AddComponent<Actor>();
    // Must be set before Initialize, which asks the host for the viewer and keeps it. Any
    // component will do, so a plain Actor stands for it.
    host_.viewer = viewer;
    std::shared_ptr<ExperienceModule> module = std::make_shared<RotatorModule>();
    Actor* a = root_->AddComponent<Actor>();
    a->Initialize(module, root_);
    EXPECT_EQ(a->experienceAnchor.get(), root_->transform());
    EXPECT_EQ(a->srcModule, module);
    EXPECT_EQ(a->_experienceViewer.get(), viewer);
}

TEST_F(NameLookup, GetStringPropertyReadsTheShownRecord) {
    engine::serialize::Json props = {{"videoUrl", "https://v.test/a.mp4"}, {"count", 3}};
    // With no record at all the result is empty, the same as for a key the record lacks.
    EXPECT_FALSE(actor_->GetStringProperty("videoUrl"));
    host_.properties = &props;
    EXPECT_EQ(actor_->GetStringProperty("videoUrl"), "https://v.test/a.mp4");
    // A value that is not a string comes back as its JSON text, so the number 3 reads as "3".
    EXPECT_EQ(actor_->GetStringProperty("count"), "3");
    EXPECT_FALSE(actor_->GetStringProperty("missing"));
}

namespace {
// Counts through a pointer to the test's own variable, which must outlive the output.
struct Counting : TriggerOutput {
    int* count;
    explicit Counting(int* c) : count(c) {}
    void Trigger() override { ++*count; }
};
}  // namespace

TEST(Outputs, TriggerIsReachedThroughTheBaseAndNeedsNoObject) {
    int count = 0;
    // Made directly and not through AddComponent, so it belongs to no object and gameObject() is
    // null, yet Trigger still reaches the override.
    std::unique_ptr<TriggerOutput> out = std::make_unique<Counting>(&count);
    out->Trigger();
    out->Trigger();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out->gameObject(), nullptr);
}
