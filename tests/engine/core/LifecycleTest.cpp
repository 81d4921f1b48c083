#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

std::vector<std::string>* g_trace = nullptr;

struct Tracer : Component {
    std::string id = "t";
    void Awake() override { g_trace->push_back(id + ".Awake"); }
    void OnEnable() override { g_trace->push_back(id + ".OnEnable"); }
    void Start() override { g_trace->push_back(id + ".Start"); }
    void Update() override { g_trace->push_back(id + ".Update"); }
    void LateUpdate() override { g_trace->push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_trace->push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_trace->push_back(id + ".OnDestroy"); }
};

struct Quiet : Component {};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_trace = &trace; }
    std::vector<std::string> trace;
    Engine eng;
};

using Trace = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, ActiveObjectAwakesAndEnablesAtOnceThenStartsBeforeFirstUpdate) {
    auto* g = GameObject::Create("a");
    g->AddComponent<Tracer>();
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable"}));
    eng.Step();
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable", "t.Start", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationAndDisabledComponentSkipsStart) {
    auto* g = GameObject::Create("a");
    g->SetActive(false);
    auto* t = g->AddComponent<Tracer>();
    t->SetEnabled(false);
    eng.Step();
    EXPECT_TRUE(trace.empty());
    g->SetActive(true);  // awakes even though disabled
    EXPECT_EQ(trace, (Trace{"t.Awake"}));
    eng.Step();
    EXPECT_EQ(trace, (Trace{"t.Awake"}));
    t->SetEnabled(true);
    eng.Step();
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable", "t.Start", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesDescendantsAndReactivationEnablesWithoutReAwake) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Tracer>()->id = "c";
    eng.Step();
    trace.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    eng.Step();
    EXPECT_EQ(trace, (Trace{"c.OnDisable"}));
    parent->SetActive(true);
    eng.Step();
    EXPECT_EQ(trace, (Trace{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToFrameEndAndRefsThenReadAbsent) {
    auto* g = GameObject::Create("a");
    auto* child = GameObject::Create("child", g->transform());
    auto* t = child->AddComponent<Tracer>();
    Ref<GameObject> gr(g);
    Ref<Tracer> tr(t);
    eng.Step();
    trace.clear();
    Destroy(g);
    EXPECT_TRUE(gr);  // still works until the frame ends
    EXPECT_TRUE(tr);
    eng.Step();
    EXPECT_FALSE(gr);
    EXPECT_FALSE(tr);
    EXPECT_EQ(trace, (Trace{"t.Update", "t.LateUpdate", "t.OnDisable", "t.OnDestroy"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    auto* g = GameObject::Create("a");
    auto* t = g->AddComponent<Tracer>();
    g->AddComponent<Quiet>();
    Ref<Tracer> tr(t);
    Destroy(t);
    eng.Step();
    EXPECT_FALSE(tr);
    EXPECT_EQ(g->GetComponent<Tracer>(), nullptr);
    EXPECT_NE(g->GetComponent<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            gameObject()->AddComponent<Tracer>()->id = "late";
        }
    };
    GameObject::Create("a")->AddComponent<Spawner>();
    eng.Step();
    // Its fields are set after AddComponent returns, so its first hooks still carry the default
    // id; no update hook runs before its Start.
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable"}));
    eng.Step();
    EXPECT_EQ(trace,
              (Trace{"t.Awake", "t.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, HookFailureIsLoggedAndOtherComponentsStillRun) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Tracer>();
    eng.Step();
    EXPECT_TRUE(log.ContainsSubstring("boom"));
    EXPECT_EQ(trace.back(), "t.LateUpdate");
}

TEST(Transforms, WorldPoseFollowsParentAndReparentingKeepsWorldPose) {
    Engine eng;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->transform());
    a->transform()->localPosition = {1, 0, 0};
    a->transform()->localRotation = Quaternion::AngleAxis(90, Vector3::up());
    b->transform()->localPosition = {0, 0, 1};
    Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);  // forward of a turned 90° right is +x
    EXPECT_NEAR(p.z, 0, 1e-5);
    b->transform()->SetParent(nullptr);
    Vector3 q = b->transform()->position();
    EXPECT_NEAR(q.x, 2, 1e-5);
    EXPECT_NEAR(q.z, 0, 1e-5);
    EXPECT_EQ(b->transform()->parent(), nullptr);
}

TEST(Transforms, PathLookupSeesInactiveChildrenButOnlyDirectSegments) {
    Engine eng;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    a->SetActive(false);
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(root->transform()->Find("b"), nullptr);
    EXPECT_EQ(root->transform()->Find("a/c"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);  // scene lookups see active objects only
    a->SetActive(true);
    EXPECT_EQ(GameObject::Find("b"), b);
    EXPECT_EQ(GameObject::Find("root/a/b"), b);
}

TEST(Transforms, SiblingOrderCanBeChanged) {
    Engine eng;
    auto* p = GameObject::Create("p");
    auto* x = GameObject::Create("x", p->transform());
    auto* y = GameObject::Create("y", p->transform());
    y->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), y->transform());
    EXPECT_EQ(x->transform()->GetSiblingIndex(), 1);
}
