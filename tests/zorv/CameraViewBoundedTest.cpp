/*
 * Checks the wrapper that lets a collider or a renderer be tested against a camera's view. The
 * kind of the target is worked out when it is set, and this decides where the bounds are read
 * from. The tests cover refused targets, swapping and clearing a target, one destroyed while
 * wrapped, and the view test itself. The fixture puts a renderer and a box collider of different
 * sizes on one object, so a wrong source shows up in the extents.
 */
#include <gtest/gtest.h>

#include "ZorvFixtures.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "support/MathExpect.h"
#include "zorv/CameraViewBounded.h"
#include "zorv/Errors.h"

using namespace engine;
using testsupport::Near;
using ZORV::CameraViewBounded;

namespace {
class CameraViewBoundedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cam = GameObject::Create("cam")->AddComponent<Camera>();
        GameObject* thing = GameObject::Create("thing");
        thing->transform()->SetPosition({0, 0, 4});
        renderer = thing->AddComponent<MeshRenderer>();
        box = thing->AddComponent<BoxCollider>();
        // Twice the size of the renderer's bounds: the extents are 1 here against 0.5 there.
        box->size = {2, 2, 2};
    }
    Engine eng;
    Camera* cam = nullptr;
    MeshRenderer* renderer = nullptr;
    BoxCollider* box = nullptr;
};
}  // namespace

TEST_F(CameraViewBoundedTest, ConstructionErrors) {
    try {
        CameraViewBounded bad(nullptr);
        // Reached only when the constructor accepts the argument, which would be the failure.
        FAIL();
    } catch (const ZORV::ArgumentNullException& e) {
        EXPECT_EQ(e.paramName, "component");
    }
    try {
        CameraViewBounded bad(cam);
        FAIL();
    } catch (const ZORV::ArgumentException& e) {
        EXPECT_STREQ(e.what(),
                     "CameraViewBounded error: 'component' on gameObject 'cam' is invalid");
    }
}

TEST_F(CameraViewBoundedTest, TypeIndexTable) {
    auto* sphere = cam->gameObject()->AddComponent<SphereCollider>();
    struct Case {
        Component* c;
        int index;
    };
    // Colliders of either shape map to 0, a renderer to 1, and null or other components to -1.
    // Validity is just an index of 0 or more.
    const Case cases[] = {{nullptr, -1}, {cam, -1},   {cam->transform(), -1},
                          {box, 0},      {sphere, 0}, {renderer, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CameraViewBounded::GetInternalTypeIndex(c.c), c.index);
        EXPECT_EQ(CameraViewBounded::IsTargetValid(c.c), c.index >= 0);
    }
}

TEST_F(CameraViewBoundedTest, BoundsComeFromTheTargetKind) {
    CameraViewBounded byRenderer(renderer);
    EXPECT_EQ(byRenderer.internalType(), 1);
    EXPECT_TRUE(Near(byRenderer.bounds().extents, {0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(byRenderer.gameObject(), renderer->gameObject());
    EXPECT_EQ(byRenderer.transform(), renderer->transform());
    CameraViewBounded byCollider(box);
    EXPECT_EQ(byCollider.internalType(), 0);
    EXPECT_TRUE(Near(byCollider.bounds().extents, {1, 1, 1}));

    byCollider.SetTarget(box);  // the same target: nothing changes
    EXPECT_EQ(byCollider.target(), box);
    // Unlike the constructor, SetTarget does not throw for an unsuitable component. It drops the
    // old target, and reading the bounds throws from then on.
    byCollider.SetTarget(cam);  // not a collider or renderer: cleared
    EXPECT_EQ(byCollider.target(), nullptr);
    EXPECT_EQ(byCollider.internalType(), -1);
    EXPECT_FALSE(byCollider.isValid());
    EXPECT_EQ(byCollider.gameObject(), nullptr);
    EXPECT_THROW((void)byCollider.bounds(), ZORV::MissingReferenceException);
    byCollider.SetTarget(renderer);
    EXPECT_EQ(byCollider.internalType(), 1);

    // The stored kind is overwritten while the target stays valid, so the call gets past the check
    // for a missing target and reaches the branch for unknown kinds.
    byRenderer.m_internalType = 7;
    try {
        (void)byRenderer.bounds();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "CameraViewBounded has unknown type");
    }
}

TEST_F(CameraViewBoundedTest, DestroyedTargetCountsAsMissing) {
    CameraViewBounded wrapped(renderer);
    EXPECT_TRUE(wrapped.isValid());
    // The wrapper is not told about the destruction, so it has to notice by itself that its target
    // is gone.
    Destroy(renderer->gameObject());
    eng.Step();
    EXPECT_FALSE(wrapped.isValid());
    EXPECT_THROW((void)wrapped.bounds(), ZORV::MissingReferenceException);
}

TEST_F(CameraViewBoundedTest, FrustumTest) {
    CameraViewBounded wrapped(renderer);
    EXPECT_TRUE(wrapped.WithinBounds(*cam));
    // Only the transform moves, so the wrapper must read the bounds afresh on each call instead of
    // keeping a copy.
    renderer->transform()->SetPosition({0, 0, -4});
    EXPECT_FALSE(wrapped.WithinBounds(*cam));
    // With a half size of 0.5 the box spans depth 0 to 1, so being partly in view is enough.
    renderer->transform()->SetPosition({0, 0, 0.5f});  // straddles the near plane
    EXPECT_TRUE(wrapped.WithinBounds(*cam));
    // At x = 50 and depth 4 the box sits about 85 degrees off the viewing axis, far outside the
    // view.
    EXPECT_FALSE(CameraViewBounded::WithinBounds(*cam, Bounds({50, 0, 4}, {1, 1, 1})));
}
