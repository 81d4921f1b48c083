/*
 * Turns JSON templates into GameObject trees, copies them into a running engine and checks that
 * references land in the right tree. Rig() supplies the JSON and Read() turns it into a template,
 * which the tests inspect or pass to Instantiate. A table of broken trees pins the error texts and
 * the place each one names. The last test is separate: it steps an engine by a fixed frame time
 * and watches an audio source, then checks when an animator keeps its state.
 */
#include <gtest/gtest.h>

#include "engine/assets/TemplateReader.h"
#include "engine/assets/Wav.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "support/BundleBuilder.h"

using namespace engine;
using serialize::Json;

namespace {

// A rig whose skinned renderer names bones inside the tree and a probe anchor outside it.
Json Rig() {
    // Skin comes before Hips, so its "$ref" values name objects that appear later in the tree. A
    // reader that resolved references as it met them would find nothing.
    return {{"name", "Rig"},
            {"children",
             {{{"name", "Skin"},
               {"components",
                {{{"$type", "SkinnedMeshRenderer"},
                  {"rootBone", {{"$ref", "hips"}}},
                  {"bones", {{{"$ref", "hips"}}, {{"$ref", "spine"}}}}},
                 {{"$type", "BoxCollider"}, {"isTrigger", true}, {"size", {{"x", 2}}}},
                 {{"$type", "Canvas"}, {"renderMode", 2}, {"enabled", false}}}}},
              {{"name", "Hips"},
               {"$id", "hips"},
               {"children", {{{"name", "Spine"}, {"$id", "spine"}}}}}}}};
}

// Uses EXPECT because ASSERT cannot return from a function with a value. A failed read therefore
// gives null, and callers must check before going on.
std::unique_ptr<GameObject> Read(const Json& j) {
    auto t = ReadTemplate(j, {});
    EXPECT_TRUE(t) << t.error();
    return t ? std::move(*t) : nullptr;
}

}  // namespace

TEST(Templates, ReadComponentFieldsAndInnerReferences) {
    auto rig = Read(Rig());
    ASSERT_TRUE(rig);
    GameObject* skin = rig->transform()->Find("Skin")->gameObject();
    auto* smr = skin->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(smr);
    EXPECT_EQ(smr->rootBone.get(), rig->transform()->Find("Hips"));
    ASSERT_EQ(smr->bones.size(), 2u);
    // An inner reference is the very transform in the tree, found here by its path of names, and
    // not a copy of it.
    EXPECT_EQ(smr->bones[1].get(), rig->transform()->Find("Hips/Spine"));
    auto* box = skin->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    // The JSON gives x alone; y and z keep the component's own default of 1.
    EXPECT_EQ(box->size, Vector3(2, 1, 1));
    auto* canvas = skin->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    EXPECT_FALSE(canvas->enabled());
}

TEST(Templates, InstancesAreIndependentAndPointIntoThemselves) {
    Engine eng;
    eng.RegisterScene(0, "test", [](Scene&) {});
    eng.Start();
    GameObject* outside = GameObject::Create("Outside");
    auto rig = Read(Rig());
    ASSERT_TRUE(rig);
    // Set by hand because a "$ref" can name nothing outside its own tree, as the table of bad
    // trees shows.
    rig->transform()->Find("Skin")->gameObject()->GetComponent<SkinnedMeshRenderer>()->probeAnchor =
        outside->transform();

    GameObject* a = Instantiate(*rig);
    GameObject* b = Instantiate(*rig);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isTemplate());
    auto* sa = a->transform()->Find("Skin")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    auto* sb = b->transform()->Find("Skin")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(sa && sb);
    // Copying the pointers as they are would leave both instances tied to the template's bones.
    // Each must be redirected to the matching object in its own copy.
    EXPECT_EQ(sa->rootBone.get(), a->transform()->Find("Hips"));
    EXPECT_EQ(sb->rootBone.get(), b->transform()->Find("Hips"));
    EXPECT_EQ(sa->bones[1].get(), a->transform()->Find("Hips/Spine"));
    EXPECT_EQ(sb->bones[1].get(), b->transform()->Find("Hips/Spine"));
    // References outside the copied tree stay as they were.
    EXPECT_EQ(sa->probeAnchor.get(), outside->transform());
    EXPECT_EQ(sb->probeAnchor.get(), outside->transform());

    // Handles are taken before Destroy, since `sa` itself must not be used afterwards. They turn
    // false once their target is gone.
    Ref<SkinnedMeshRenderer> rendererA(sa);
    Ref<Transform> boneA = sa->rootBone;
    Destroy(a);
    eng.Step();
    EXPECT_FALSE(rendererA);  // a and its bones are gone
    EXPECT_FALSE(boneA);
    // Had the two copies shared bones, destroying the first would have broken this one.
    EXPECT_EQ(sb->rootBone.get(), b->transform()->Find("Hips"));
    EXPECT_TRUE(rig->transform()->Find("Hips"));  // the template is untouched
}

TEST(Templates, BadTreesFailNamingThePlace) {
    struct Case {
        Json json;
        const char* error;
    };
    // Texts start with the path to the fault: a field of the root stands alone ("name"), a nested
    // one carries its parents ("children[0].active"), and "(root)" is the value itself. A repeated
    // "$id" is reported where it occurs the second time.
    const Case cases[] = {
        {Json::array(), "(root): expected an object"},
        {{{"name", 3}}, "name: expected a string"},
        {{{"layer", 40}}, "layer: must be an integer 0 to 31"},
        {{{"children", {{{"active", "yes"}}}}}, "children[0].active: expected true or false"},
        {{{"components", {{{"$type", "Transform"}}}}}, "components[0]: the transform is given"},
        {{{"components", {{{"size", 1}}}}}, "components[0]: missing \"$type\""},
        {{{"components", {{{"$type", "BoxCollider"}, {"size", 1}}}}},
         "components[0]: size: expected an object"},
        {{{"$id", 1}, {"children", {{{"$id", 1}}}}}, "children[0].$id: \"1\" is used twice"},
        {{{"components", {{{"$type", "MeshRenderer"}, {"probeAnchor", {{"$ref", "nope"}}}}}}},
         "components[0]: probeAnchor: \"$ref\" \"nope\" names no object of this tree"},
        {{{"transform", {{"position", {{"x", "far"}}}}}},
         "transform: position.x: expected a number"},
    };
    for (const Case& c : cases) {
        auto t = ReadTemplate(c.json, {});
        EXPECT_FALSE(t) << c.json.dump();
        // rfind with position 0 tests for a prefix, so a message may go on after the expected
        // text.
        EXPECT_EQ(t.error().rfind(c.error, 0), 0u) << t.error();
    }
}

TEST(SimulatedPlayers, AudioAnimatorFollowTheClock) {
    EngineOptions options;
    // At 0.1 s a frame, three frames make 0.3 s and six make 0.6 s, which fall on either side of
    // the end of the 0.5 s clip.
    options.frameDelta = 0.1;
    Engine eng(options);
    eng.RegisterScene(0, "test", [](Scene&) {});
    eng.Start();
    GameObject* g = GameObject::Create("Player");
    auto* audio = g->AddComponent<AudioSource>();
    // Turned off so that playback can begin only through the Play calls below.
    audio->playOnAwake = false;
    EXPECT_FALSE(audio->isPlaying());
    audio->Play();  // no clip: nothing plays
    EXPECT_FALSE(audio->isPlaying());
    // 4000 samples at 8000 a second last half a second.
    auto clip = AudioClipFromWav(testsupport::WavBytes(1, 8000, 4000));  // 0.5 s
    ASSERT_TRUE(clip) << clip.error();
    audio->clip = *clip;
    audio->Play();
    eng.RunFrames(3);
    EXPECT_TRUE(audio->isPlaying());
    // The position is a float built up from frame steps, hence the tolerance.
    EXPECT_NEAR(audio->time(), 0.3f, 1e-4);
    eng.RunFrames(3);
    EXPECT_FALSE(audio->isPlaying());

    auto controller = std::make_shared<AnimatorController>();
    // Count starts at 5, the value a reset must bring back.
    controller->parameters = {{"Go", AnimatorControllerParameterType::Trigger},
                              {"Count", AnimatorControllerParameterType::Int, 0, 5}};
    // The first state listed is the one the animator starts in and returns to.
    controller->states = {{"Idle"}, {"Run"}};
    auto* anim = g->AddComponent<Animator>();
    anim->runtimeAnimatorController = controller;
    EXPECT_EQ(anim->GetInteger("Count"), 5);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetInteger("Count", 7);
    anim->SetTrigger("Go");
    anim->Play("Run");
    // Play changes the state directly and leaves the count of set triggers alone.
    EXPECT_EQ(anim->triggerCount("Go"), 1);
    g->SetActive(false);  // without keepAnimatorStateOnDisable the state resets
    g->SetActive(true);
    EXPECT_EQ(anim->GetInteger("Count"), 5);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->keepAnimatorStateOnDisable = true;
    // 9 differs from both the default 5 and the earlier 7, so finding it after the off and on
    // switch proves that the value was kept.
    anim->SetInteger("Count", 9);
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(anim->GetInteger("Count"), 9);
}
