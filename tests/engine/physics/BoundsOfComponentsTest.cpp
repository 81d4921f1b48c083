/*
 * Checks that world-space bounds of renderers and colliders follow the object's transform. Each
 * test places an object, reads bounds() straight away without an engine step, and compares centre
 * and half-size with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

TEST(ComponentBounds, RendererBoxFollowsPositionRotationAndScale) {
    Engine eng;
    GameObject* g = GameObject::Create("box");
    g->transform()->SetPosition({1, 2, 3});
    g->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    g->transform()->localScale = {2, 1, 1};
    auto* r = g->AddComponent<MeshRenderer>();
    Bounds b = r->bounds();
    EXPECT_TRUE(Near(b.center, {1, 2, 3}));
    // Axes (1.414, 0, -1.414) and (0.707, 0, 0.707), each half a unit: 1.0607 either way.
    EXPECT_TRUE(Near(b.extents, {1.0606602f, 0.5f, 1.0606602f}));

    // The local centre is carried through the transform as well: with no rotation and a y scale of
    // 1, its 0.5 is added to the object's height of 2.
    r->localBounds = Bounds({0, 0.5f, 0}, {1, 1, 1});
    g->transform()->SetRotation(Quaternion::identity());
    EXPECT_TRUE(Near(r->bounds().center, {1, 2.5f, 3}));

    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({0, 10, 0});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->localPosition = {1, 0, 0};
    EXPECT_TRUE(Near(child->AddComponent<MeshRenderer>()->bounds().center, {1, 10, 0}));
}

TEST(ComponentBounds, ColliderBoxes) {
    Engine eng;
    GameObject* g = GameObject::Create("c");
    g->transform()->localScale = {2, 2, 2};
    auto* box = g->AddComponent<BoxCollider>();
    box->center = {0, 1, 0};
    box->size = {2, 2, 2};
    // Scale applies to the centre offset as well as the size: 1 * 2 = 2, and half of 2 times 2 =
    // 2.
    EXPECT_TRUE(Near(box->bounds().center, {0, 2, 0}));
    EXPECT_TRUE(Near(box->bounds().extents, {2, 2, 2}));

    GameObject* s = GameObject::Create("s");
    s->transform()->localScale = {1, 3, 2};
    s->transform()->SetPosition({0, 0, 5});
    auto* sphere = s->AddComponent<SphereCollider>();
    EXPECT_TRUE(Near(sphere->bounds().center, {0, 0, 5}));
    // A sphere stays round under uneven scale by taking the largest axis: 0.5 * 3 = 1.5 each way.
    EXPECT_TRUE(Near(sphere->bounds().extents, {1.5f, 1.5f, 1.5f}));
    // Through the base class the result must be the same, so bounds has to dispatch to the
    // sphere's own version.
    const Collider* asBase = sphere;
    EXPECT_TRUE(Near(asBase->bounds().extents, {1.5f, 1.5f, 1.5f}));
}
