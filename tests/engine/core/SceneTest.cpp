/*
 * Checks scene loading, copying of object trees from templates, events and named messages through
 * the public engine calls. Apart from the event test, a test first builds an Engine, since
 * objects, scenes and messages are exercised while one exists. Scene builders are registered by
 * index, Start builds scene 0, and a later LoadScene takes effect in the next Step. The small
 * components report their hooks into locals of the test through pointers, which lets the tests
 * compare counts and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Copies what it finds in setOnScene when Awake runs. The -1 tells "Awake has not run" from "Awake
// ran before the field was set", which would give 0. The counter is a pointer, so copies made by
// Instantiate count into the same variable as the original.
struct Marker : Component {
    int* awakes = nullptr;
    int setOnScene = 0;
    int seenInAwake = -1;
    void Awake() override {
        seenInAwake = setOnScene;
        if (awakes) ++*awakes;
    }
};

}  // namespace

// The builder runs to its end before Awake of what it made, and a load asked for in mid-frame
// waits for the frame's end.
TEST(Scenes, BuilderFieldsAreSetBeforeAwakeAndLoadReplacesSceneAtFrameEnd) {
    Engine eng;
    int awakes = 0;
    eng.RegisterScene(0, "first", [&](Scene&) {
        auto* m = GameObject::Create("m")->AddComponent<Marker>();
        m->awakes = &awakes;
        m->setOnScene = 7;  // as a scene author's field value
    });
    eng.RegisterScene(1, "second", [](Scene&) { GameObject::Create("other"); });
    int loaded = 0;
    // Adds index + 1 so that loading scene 0 leaves a mark too: scene 0 gives 1, then scene 1 adds
    // 2, which makes the 3 expected at the end.
    SceneManager::sceneLoaded().Add([&](Scene& s) { loaded += s.buildIndex() + 1; });
    eng.Start();
    auto* m = FindObjectOfType<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->seenInAwake, 7);
    EXPECT_EQ(loaded, 1);

    auto* kept = GameObject::Create("kept");
    kept->DontDestroyOnLoad();
    // Taken while m is alive. After the scene is replaced the plain pointer must not be used,
    // whereas the Ref can still be asked and tests false.
    Ref<Marker> mr(m);
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "first");  // not before the frame ends
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "second");
    EXPECT_FALSE(mr);
    EXPECT_EQ(GameObject::Find("kept"), kept);
    EXPECT_NE(GameObject::Find("other"), nullptr);
    EXPECT_EQ(loaded, 3);
}

TEST(Scenes, UnknownBuildIndexIsLoggedAndNothingChanges) {
    Engine eng;
    eng.RegisterScene(0, "only", [](Scene&) {});
    eng.Start();
    LogCapture log;
    SceneManager::LoadScene(5);
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "only");
    // Exactly one, over both the request and the frame after it: the same bad index must not be
    // reported twice.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST(Scenes, ASceneIsLoadedByItsNameAndAnUnknownNameIsLogged) {
    Engine eng;
    eng.RegisterScene(0, "first", [](Scene&) {});
    // Build indices may leave gaps: 3 follows 0 here, and the lookup by name must give back the
    // registered index, not the position.
    eng.RegisterScene(3, "other", [](Scene&) {});
    eng.Start();
    LogCapture log;
    SceneManager::LoadScene(std::string_view("other"));
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "other");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 3);
    SceneManager::LoadScene(std::string_view("missing"));
    eng.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "other");
    EXPECT_TRUE(log.Contains("Scene 'missing' couldn't be loaded because it is not in the build"));
}

TEST(Templates, InstantiateCopiesTreeRemapsInnerRefsKeepsOuterAndRunsHooksAfterCopy) {
    // Has one reference into the copied tree and one out of it, to show which of them the copy
    // redirects. Awake compares just the name, which the template's own leaf shares, so the test
    // checks the identity of the leaf separately.
    struct Linker : Component {
        Ref<GameObject> inner;
        Ref<GameObject> outer;
        int* awakes = nullptr;
        bool innerSeenInAwake = false;
        void Awake() override {
            innerSeenInAwake = inner && inner.get()->name == "leaf";
            if (awakes) ++*awakes;
        }
        // A Ref field that can point into the tree has to be passed to RemapRef here, or the copy
        // would go on pointing at the template's object. A target outside the tree, like outer,
        // stays as it is.
        void RemapReferences(const ReferenceMap& map) override {
            RemapRef(inner, map);
            RemapRef(outer, map);
        }
    };
    Engine eng;
    auto* outside = GameObject::Create("outside");
    auto tmpl = GameObject::CreateTemplate("root");
    GameObject* leaf = tmpl->CreateChild("leaf");
    int awakes = 0;
    auto* l = tmpl->AddComponent<Linker>();
    l->inner = leaf;
    l->outer = outside;
    l->awakes = &awakes;
    EXPECT_EQ(awakes, 0);  // templates run no hooks

    GameObject* a = Instantiate(*tmpl);
    GameObject* b = Instantiate(*tmpl);
    auto* la = a->GetComponent<Linker>();
    auto* lb = b->GetComponent<Linker>();
    // Each copy must refer to the leaf below its own root, neither the template's leaf nor the one
    // of the other copy.
    EXPECT_EQ(la->inner.get(), a->transform()->Find("leaf")->gameObject());
    EXPECT_EQ(lb->inner.get(), b->transform()->Find("leaf")->gameObject());
    EXPECT_NE(la->inner.get(), lb->inner.get());
    EXPECT_EQ(la->outer.get(), outside);
    EXPECT_TRUE(la->innerSeenInAwake);
    // One Awake for each of the two copies; both inherited the pointer to this counter from the
    // template.
    EXPECT_EQ(awakes, 2);

    Destroy(a);
    eng.Step();
    EXPECT_NE(GameObject::Find("root"), nullptr);  // the other instance stays
    EXPECT_EQ(tmpl->transform()->childCount(), 1);
}

TEST(Templates, InactiveTemplateGivesInactiveCopyWhoseHooksWait) {
    Engine eng;
    auto tmpl = GameObject::CreateTemplate("t");
    int awakes = 0;
    tmpl->AddComponent<Marker>()->awakes = &awakes;
    tmpl->SetActive(false);
    GameObject* c = Instantiate(*tmpl);
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(awakes, 0);
    // The first activation runs the Awake that was held back while the copy was inactive.
    c->SetActive(true);
    EXPECT_EQ(awakes, 1);
}

namespace {

// Records its hooks; when given a template, instantiates it in the middle of its Awake.
struct Spawner : Component {
    // Must be set before the hooks run, since both write through it without a null check.
    std::vector<std::string>* trace = nullptr;
    std::string id;
    const GameObject* spawn = nullptr;
    void Awake() override {
        trace->push_back(id + ".Awake");
        if (!spawn) return;
        // The copy's Awake and OnEnable finish inside this call, so the "done" entry follows them.
        // The template leaves spawn null, so the copy returns early and the nesting ends at one
        // level.
        Instantiate(*spawn);
        trace->push_back(id + ".Awake done");
    }
    void OnEnable() override { trace->push_back(id + ".OnEnable"); }
};

}  // namespace

TEST(Templates, InstantiateInsideAnAwakeOfABatchRunsOnlyTheCopyNotTheRestOfTheBatch) {
    Engine eng;
    std::vector<std::string> trace;
    auto tmpl = GameObject::CreateTemplate("spawned");
    auto* inTemplate = tmpl->AddComponent<Spawner>();
    inTemplate->trace = &trace;
    inTemplate->id = "copy";
    eng.RegisterScene(0, "s", [&](Scene&) {
        auto* a = GameObject::Create("a")->AddComponent<Spawner>();
        a->trace = &trace;
        a->id = "a";
        // A plain pointer: the template has to live until Start has run a's Awake.
        a->spawn = tmpl.get();
        auto* b = GameObject::Create("b")->AddComponent<Spawner>();
        b->trace = &trace;
        b->id = "b";
    });
    eng.Start();
    // a's OnEnable waits for its Awake to end; b keeps its turn after a.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a.Awake", "copy.Awake", "copy.OnEnable", "a.Awake done",
                                        "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// The new parent lies inside the tree being copied, so a copy attached before the walk is over
// would be copied again in turn.
TEST(Templates, InstantiateBelowTheOriginalItselfCopiesTheTreeOnce) {
    Engine eng;
    auto* g = GameObject::Create("g");
    GameObject::Create("child", g->transform());
    GameObject* copy = Instantiate(*g, g->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), g->transform());
    EXPECT_EQ(g->transform()->childCount(), 2);
    EXPECT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copy->transform()->GetChild(0)->childCount(), 0);
    // Below one of its own children too.
    Transform* child = g->transform()->GetChild(0);
    // By now g holds "child" and the first copy, so this copy gets two children, although it is
    // itself placed below g.
    GameObject* deeper = Instantiate(*g, child);
    EXPECT_EQ(deeper->transform()->childCount(), 2);  // "child" and the first copy
    EXPECT_EQ(child->childCount(), 1);
}

TEST(Events, AddRemoveAndRemovalDuringRaise) {
    Event<int> e;
    int sum = 0;
    // Captured by reference because the first listener is added before the second one's id exists.
    ListenerId second = 0;
    e.Add([&](int v) {
        sum += v;
        e.Remove(second);
    });
    second = e.Add([&](int v) { sum += 100 * v; });
    e.Invoke(1);
    // With v = 1 the first listener adds 1; had the removed one still run, the sum would be 101.
    // The next Invoke removes an id that is already gone, which does no harm, and brings the sum
    // to 2.
    EXPECT_EQ(sum, 1);  // removed before its turn
    e.Invoke(1);
    EXPECT_EQ(sum, 2);
    Event<> empty;
    empty.Invoke();  // nothing subscribed: nothing happens
}

TEST(Messages, NamedMessageReachesComponentsThatHandleIt) {
    struct Listener : Component {
        int got = 0;
        // The result says whether the message was handled. SendMessage passes that on, so an
        // unknown name gives false and leaves got at 1.
        bool ReceiveMessage(std::string_view m, const std::any&) override {
            if (m != "OnFavoritesChanged") return false;
            ++got;
            return true;
        }
    };
    Engine eng;
    auto* g = GameObject::Create("g");
    auto* l = g->AddComponent<Listener>();
    EXPECT_TRUE(g->SendMessage("OnFavoritesChanged"));
    EXPECT_FALSE(g->SendMessage("Unknown"));
    EXPECT_EQ(l->got, 1);
}
