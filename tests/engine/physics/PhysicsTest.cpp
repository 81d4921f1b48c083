/*
 * Exercises raycasts, pointer presses on colliders and trigger contacts through whole engine
 * objects. Raycasts are asked directly and see moved, disabled or copied colliders at once, while
 * pointer and contact events arrive during engine steps and are gathered by small logging
 * components on the objects. Pointer tests feed simulated touches through a camera that looks at
 * the origin; contact tests place overlapping shapes and run enough frames for a fixed step to
 * happen. An Engine must exist before any object is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/UI.h"
#include "support/EngineScreen.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

namespace {

// The size is in full edge lengths before scaling, so a default box at the origin reaches 0.5 each
// way. The collider is solid and enabled until a test changes it.
GameObject* Box(const std::string& name, Vector3 at, Vector3 size = Vector3::one()) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
}

// Starts at height 10 and points straight down with unit length, so a hit distance is 10 minus the
// height of the surface: 9.5 for a unit box at the origin.
const Ray kDown({0, 10, 0}, {0, -1, 0});

}  // namespace

TEST(PhysicsRaycast, EachShapeGivesItsNearestSurface) {
    Engine eng;
    struct Case {
        const char* what;
        // Deferred, so that the shape is made inside the case's own engine and not while the table
        // is being built.
        std::function<void()> build;
        Ray ray;
        bool hits;
        float distance;
        Vector3 normal;
    };
    const std::vector<Case> cases = {
        {"box from above",
         [] {
             // The top face is at height 1, so the distance is 10 - 1 = 9.
             Box("b", {0, 0, 0}, {2, 2, 2});
         },
         kDown,
         true,
         9,
         {0, 1, 0}},
        {"box scaled by its object",
         [] {
             // Half of the scaled height of 4 puts the top at 2, giving 8.
             Box("b", {0, 0, 0})->transform()->localScale = {1, 4, 1};
         },
         kDown,
         true,
         8,
         {0, 1, 0}},
        {"box turned 45 degrees about z: hit on a slanted face",
         [] {
             // The turned cube is a diamond whose tip is at height 0.7071. The ray at x = 0.2
             // avoids the tip, where two faces meet, and hits the right-hand slope at 0.7071 - 0.2
             // = 0.5071, a distance of 9.4929.
             Box("b", {0, 0, 0})->transform()->SetRotation(Quaternion::Euler(0, 0, 45));
         },
         Ray({0.2f, 10, 0}, {0, -1, 0}),
         true,
         10 - (0.70710678f - 0.2f),
         {0.70710678f, 0.70710678f, 0}},
        {"box beside the ray",
         [] {
             Box("b", {3, 0, 0});
         },
         kDown,
         false,
         0,
         {}},
        {"sphere scaled by the largest axis",
         [] {
             GameObject* g = GameObject::Create("s");
             // The y scale is 1, so the distance of 7 can come only from the largest axis: radius
             // 1 * 3, top at 3.
             g->transform()->localScale = {1, 1, 3};
             g->AddComponent<SphereCollider>()->radius = 1;
         },
         kDown,
         true,
         7,
         {0, 1, 0}},
        {"mesh cube",
         [] {
             GameObject* g = GameObject::Create("m");
             // The unit cube's top is at 1 + 0.5 = 1.5, hence 8.5.
             g->transform()->SetPosition({0, 1, 0});
             g->AddComponent<MeshCollider>()->sharedMesh =
                 Mesh::CreatePrimitive(PrimitiveType::Cube);
         },
         kDown,
         true,
         8.5f,
         {0, 1, 0}},
        {"mesh collider without a mesh",
         [] { GameObject::Create("m")->AddComponent<MeshCollider>(); },
         kDown,
         false,
         0,
         {}},
        {"ray starting inside a box",
         [] {
             // The box spans heights 8 to 12 and holds the ray's origin. That counts as a hit at
             // distance zero, with the normal facing back along the ray.
             Box("b", {0, 10, 0}, {4, 4, 4});
         },
         kDown,
         true,
         0,
         {0, 1, 0}},
        {"box behind the ray's origin",
         [] {
             Box("b", {0, 20, 0});
         },
         kDown,
         false,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps earlier shapes out of the ray's way; the cases that
        // expect no hit depend on this.
        Engine fresh;
        c.build();
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(c.ray, hit), c.hits);
        // The fields of hit are checked only after a hit, since a miss gives them no meaning.
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The point must agree with the distance along the same ray, so the two cannot drift
        // apart.
        EXPECT_TRUE(Near(hit.point, c.ray.GetPoint(c.distance), 1e-4f));
        EXPECT_TRUE(Near(hit.normal, c.normal, 1e-4f));
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

// The box tops are at 0.5, 3.5 and 6.5, so the ray meets them at 9.5, 6.5 and 3.5. Each query
// rules out the nearest box by a different means and expects the next one.
TEST(PhysicsRaycast, NearestAmongManyWithLayersTriggersAndDistance) {
    Engine eng;
    GameObject* low = Box("low", {0, 0, 0});
    GameObject* mid = Box("mid", {0, 3, 0});
    GameObject* high = Box("high", {0, 6, 0});
    high->layer = 9;
    mid->GetComponent<BoxCollider>()->isTrigger = true;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), high);
    // The mask has one bit per layer; inverting the bit for layer 9 leaves every other layer in.
    ASSERT_TRUE(Physics::Raycast(kDown, hit, Physics::kInfinity, ~(1u << 9)));
    EXPECT_EQ(hit.gameObject(), mid);  // triggers are hit by default
    ASSERT_TRUE(Physics::Raycast(kDown, hit, Physics::kInfinity, ~(1u << 9),
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), low);
    // A mask of a single bit works the other way round and lets in nothing but layer 9.
    ASSERT_TRUE(Physics::Raycast(kDown, hit, Physics::kInfinity, 1u << 9));
    EXPECT_EQ(hit.gameObject(), high);
    // "Ignore Raycast" is out of the default mask, in when asked for.
    high->layer = Physics::kIgnoreRaycastLayer;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), mid);
    ASSERT_TRUE(Physics::Raycast(kDown, hit, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_EQ(hit.gameObject(), high);
    // Distance limit: the top of "mid" is 6.5 below the origin.
    EXPECT_FALSE(Physics::Raycast(kDown, hit, 6.4f));
    EXPECT_TRUE(Physics::Raycast(kDown, hit, 6.6f));

    // "high" is still on the ignored layer, so the full mask is needed to get all three. The
    // results must come sorted from near to far, and the trigger is among them.
    std::vector<RaycastHit> all =
        Physics::RaycastAll(kDown, Physics::kInfinity, Physics::kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject(), high);
    EXPECT_EQ(all[1].gameObject(), mid);
    EXPECT_EQ(all[2].gameObject(), low);
}

TEST(PhysicsRaycast, OnlyEnabledCollidersOfActiveObjects) {
    Engine eng;
    GameObject* top = Box("top", {0, 3, 0});
    GameObject* bottom = Box("bottom", {0, 0, 0});
    RaycastHit hit;
    EXPECT_EQ(Physics::colliderCount(), 2);

    top->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), bottom);
    top->SetActive(true);
    // Disabling the collider alone has the same effect as deactivating its object, and both are
    // undone without an engine step.
    top->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), bottom);
    top->GetComponent<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), top);

    // A collider moves with its object; a destroyed one is gone at the end of the frame.
    top->transform()->SetPosition({5, 3, 0});
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), bottom);
    Destroy(bottom);
    eng.Step();
    EXPECT_FALSE(Physics::Raycast(kDown, hit));
    // "top" is still registered; it merely stands at x = 5, out of the ray's path.
    EXPECT_EQ(Physics::colliderCount(), 1);

    // A copy of a template is registered once it is active.
    GameObject* copy = Instantiate(*top);
    // The copy starts where "top" is, beside the ray, so it is moved under it. The original stays
    // at x = 5 and cannot be the one that is hit.
    copy->transform()->SetPosition({0, 0, 0});
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.gameObject(), copy);
}

namespace {

// Records the pointer events its object's colliders get, with the frame of each.
class PointerLog : public Component, public ColliderPointerHandler {
  public:
    std::vector<std::string> events;
    void OnColliderPointerDown() override { events.push_back("down@" + Frame()); }
    void OnColliderPointerHeld() override { events.push_back("held@" + Frame()); }
    void OnColliderPointerUp() override { events.push_back("up@" + Frame()); }
    // The frame number makes the logs show when an event came as well as its order: "down@2" is a
    // press in frame 2.
    static std::string Frame() { return std::to_string(Time::frameCount()); }
};

class PhysicsPointer : public testsupport::EngineScreenTest<640, 1136> {
  protected:
    void SetUp() override {
        // The base class must set up first, because the camera object needs a running engine.
        EngineScreenTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 0, -10});  // looking along +z at the origin
    }
    // Half of 640 by 1136. A ray through this pixel runs along the camera's axis and meets the
    // origin.
    static Vector2 Center() { return {320, 568}; }
    // The log sits on the same object as the collider, which is where the events are delivered.
    static PointerLog* Target(const std::string& name, Vector3 at) {
        GameObject* g = Box(name, at);
        return g->AddComponent<PointerLog>();
    }
};

}  // namespace

TEST_F(PhysicsPointer, PressHeldAndReleaseGoToTheCollidersObject) {
    PointerLog* near = Target("near", {0, 0, 0});
    // Directly behind the first target on the same ray, so it shows that only the nearest collider
    // is pressed.
    PointerLog* far = Target("far", {0, 0, 5});
    eng_->Step();  // frame 1

    Input::SimulateTouchBegin(0, Center());
    eng_->Step();  // 2: press
    EXPECT_EQ(Physics::pressedCollider(), near->GetComponent<BoxCollider>());
    // The press fixes which collider gets the later events; where the pointer moves or ends no
    // longer matters.
    Input::SimulateTouchMove(0, {10, 10});  // off every collider: still held
    eng_->Step();                           // 3
    eng_->Step();                           // 4: stationary
    Input::SimulateTouchEnd(0, {10, 10});
    eng_->Step();  // 5: release, wherever it ends
    eng_->Step();  // 6: nothing
    // One event per frame: the release replaces "held" in frame 5, and frame 6 adds nothing.
    EXPECT_EQ(near->events, (std::vector<std::string>{"down@2", "held@3", "held@4", "up@5"}));
    EXPECT_TRUE(far->events.empty());
    EXPECT_EQ(Physics::pressedCollider(), nullptr);

    // A press that begins off the colliders is nobody's, even when it moves onto one.
    near->events.clear();
    // The corner pixel misses both targets, so no collider is pressed and later moves have nobody
    // to report to.
    Input::SimulateTouchBegin(0, {10, 10});
    eng_->Step();
    Input::SimulateTouchMove(0, Center());
    eng_->Step();
    Input::SimulateTouchEnd(0, Center());
    eng_->Step();
    EXPECT_TRUE(near->events.empty());
}

TEST_F(PhysicsPointer, APressOverTheUINeverReachesTheWorld) {
    PointerLog* target = Target("target", {0, 0, 0});
    GameObject* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = CreateUIObject("Panel", canvas->transform());
    // Covers 220 to 420 across and 468 to 668 down or up, so the screen centre at (320, 568) lies
    // inside it.
    testsupport::PlaceAt(panel, {220, 468, 200, 200});
    panel->AddComponent<Image>();
    eng_->Step();

    Input::SimulateTouchBegin(0, Center());
    eng_->Step();
    Input::SimulateTouchEnd(0, Center());
    eng_->Step();
    EXPECT_TRUE(target->events.empty());

    // A graphic that does not take the pointer lets it through.
    panel->GetComponent<Image>()->raycastTarget = false;
    Input::SimulateTouchBegin(0, Center());
    eng_->Step();
    Input::SimulateTouchEnd(0, Center());
    eng_->Step();
    // One down and one up; the release comes in the very next frame, so there is no "held" between
    // them.
    EXPECT_EQ(target->events.size(), 2u);
}

TEST_F(PhysicsPointer, OnlyThePrimaryPointerAndEnabledHandlers) {
    PointerLog* target = Target("target", {0, 0, 0});
    // A second handler on the same object, switched off, shows that handlers are filtered one by
    // one and not per object.
    PointerLog* off = target->gameObject()->AddComponent<PointerLog>();
    off->SetEnabled(false);
    eng_->Step();
    // Pointer 1 is ignored even though no other finger is down, so being primary depends on the
    // index and not on arriving first.
    Input::SimulateTouchBegin(1, Center());  // a second finger
    eng_->Step();
    Input::SimulateTouchEnd(1, Center());
    eng_->Step();
    EXPECT_TRUE(target->events.empty());
    Input::SimulateTouchBegin(0, Center());
    eng_->Step();
    EXPECT_EQ(target->events.size(), 1u);
    EXPECT_TRUE(off->events.empty());
}

namespace {

class ContactLog : public Component, public TriggerContactHandler {
  public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider&, Collider& other) override { Add("enter", other); }
    void OnTriggerStay(Collider&, Collider& other) override { Add("stay", other); }
    void OnTriggerExit(Collider&, Collider& other) override { Add("exit", other); }
    // Logs the name of the other object, so one zone's list shows who entered, for example "enter
    // mover".
    void Add(const char* what, Collider& other) {
        events.push_back(std::string(what) + " " + other.gameObject()->name);
    }
    [[nodiscard]] int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

}  // namespace

// A pair is reported when at least one side is a trigger and at least one side has an enabled
// body, its own or one on a parent. Each row changes one part of that rule, and both logs are
// checked because both sides are told, the solid one included.
TEST(PhysicsContacts, TheRigidBodyRuleDecidesWhichPairsAreReported) {
    struct Case {
        const char* what;
        bool aTrigger, bTrigger, aBody, bBody, bodyOnParentOfB;
        bool reported;
        // The default lets the rows that do not use it leave it out.
        bool bBodySwitchedOff = false;  // b carries a body that is disabled
    };
    const std::vector<Case> cases = {
        {"trigger and a body on the other", true, false, false, true, false, true},
        {"trigger with its own body", true, false, true, false, false, true},
        {"two triggers, one body", true, true, true, false, false, true},
        {"body on the parent of the other collider", true, false, false, false, true, true},
        {"trigger without any body", true, false, false, false, false, false},
        {"two solid colliders with bodies", false, false, true, true, false, false},
        {"the other's own body off, its parent's on", true, false, false, false, true, true, true},
        {"a body switched off counts for nothing", true, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine eng;
        GameObject* a = Box("a", {0, 0, 0});
        GameObject* parent = GameObject::Create("parent");
        GameObject* b = GameObject::Create("b", parent->transform());
        // The sphere covers x from 0 to 1 and the box ends at 0.5, so the shapes overlap in every
        // row and only the rule can keep a pair silent.
        b->transform()->SetPosition({0.5f, 0, 0});
        b->AddComponent<SphereCollider>();
        a->GetComponent<Collider>()->isTrigger = c.aTrigger;
        b->GetComponent<Collider>()->isTrigger = c.bTrigger;
        if (c.aBody) a->AddComponent<Rigidbody>();
        if (c.bBody) b->AddComponent<Rigidbody>();
        if (c.bodyOnParentOfB) parent->AddComponent<Rigidbody>();
        // A disabled body must be skipped and the search carried on to the parent, not ended
        // there: the row with a live body on the parent is still reported.
        if (c.bBodySwitchedOff) b->AddComponent<Rigidbody>()->SetEnabled(false);
        auto* la = a->AddComponent<ContactLog>();
        auto* lb = b->AddComponent<ContactLog>();
        eng.Step();
        // A frame of 1/60 s is shorter than a fixed step of 0.02 s, so one frame alone may hold no
        // step. Two frames last 0.033 s and hold at least one.
        eng.Step();
        if (c.reported) {
            EXPECT_EQ(la->Count("enter b"), 1);
            EXPECT_EQ(lb->Count("enter a"), 1);
        } else {
            EXPECT_TRUE(la->events.empty());
            EXPECT_TRUE(lb->events.empty());
        }
    }
}

TEST(PhysicsContacts, EnterOnceStayEveryStepExitOnSeparation) {
    Engine eng;  // 1/60 s frames; fixed steps of 0.02 s
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<ContactLog>();
    GameObject* mover = GameObject::Create("mover");
    mover->transform()->SetPosition({5, 0, 0});
    mover->AddComponent<SphereCollider>()->radius = 0.5f;
    mover->AddComponent<Rigidbody>();

    eng.RunFrames(10);
    EXPECT_TRUE(log->events.empty());

    mover->transform()->SetPosition({1.4f, 0, 0});  // the sphere reaches 0.9: inside the box
    eng.RunFrames(30);                              // 0.5 s: 25 fixed steps
    EXPECT_EQ(log->Count("enter mover"), 1);
    // As many stays as fixed steps, so the step that reports "enter" reports a "stay" as well.
    EXPECT_EQ(log->Count("stay mover"), 25);
    EXPECT_EQ(log->Count("exit mover"), 0);
    EXPECT_EQ(log->events.front(), "enter mover");

    mover->transform()->SetPosition({1.6f, 0, 0});  // just apart (1.1 > 1)
    // Five frames hold several fixed steps, yet the exit must be reported once, not once per step
    // apart.
    eng.RunFrames(5);
    EXPECT_EQ(log->Count("exit mover"), 1);
    EXPECT_EQ(log->events.back(), "exit mover");
    eng.RunFrames(5);
    EXPECT_EQ(log->Count("exit mover"), 1);

    // Back in: entered again. Switching the mover's collider off ends the contact.
    mover->transform()->SetPosition({0, 0, 0});
    eng.RunFrames(2);
    EXPECT_EQ(log->Count("enter mover"), 2);
    mover->GetComponent<SphereCollider>()->SetEnabled(false);
    // Taken before any further step runs, so a stay sent after the collider went off would show up
    // in the comparison.
    const int staysBefore = log->Count("stay mover");
    eng.RunFrames(5);
    EXPECT_EQ(log->Count("exit mover"), 2);
    EXPECT_EQ(log->Count("stay mover"), staysBefore);
}

TEST(PhysicsContacts, RotatedBoxesTouchOnlyWhereTheyReallyOverlap) {
    Engine eng;
    // Two unit cubes 1.3 apart on x: their axis-aligned boxes overlap once one is turned 45
    // degrees (half-diagonal 0.707), but the turned one's corner stops 0.093 short of x = 0.8.
    GameObject* a = Box("a", {0, 0, 0});
    a->GetComponent<BoxCollider>()->isTrigger = true;
    // With a trigger and a body in place the pair is allowed to report, so an empty log below is
    // due to the shapes alone.
    a->AddComponent<Rigidbody>();
    auto* log = a->AddComponent<ContactLog>();
    GameObject* b = Box("b", {1.3f, 0, 0});
    b->transform()->SetRotation(Quaternion::Euler(0, 0, 45));
    eng.RunFrames(3);
    EXPECT_TRUE(log->events.empty());
    b->transform()->SetPosition({1.1f, 0, 0});  // the corner at 0.393: inside
    eng.RunFrames(3);
    EXPECT_EQ(log->Count("enter b"), 1);
}

TEST(PhysicsContacts, PartsOfOneBodyDoNotTouchEachOther) {
    Engine eng;
    GameObject* body = GameObject::Create("body");
    body->AddComponent<Rigidbody>();
    GameObject* sensor = Box("sensor", {0, 0, 0});
    // Sensor and hull overlap by half a unit, and with a trigger and a body they would be reported
    // if they did not both belong to this one body.
    sensor->transform()->SetParent(body->transform());
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = sensor->AddComponent<ContactLog>();
    GameObject* hull = Box("hull", {0.5f, 0, 0});
    hull->transform()->SetParent(body->transform());
    eng.RunFrames(3);
    EXPECT_TRUE(log->events.empty());

    // The same hull on its own is touched.
    hull->transform()->SetParent(nullptr);
    eng.RunFrames(3);
    EXPECT_EQ(log->Count("enter hull"), 1);
}
