// World poses through chains of parents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// The pose read in one walk is the one the three separate reads give, to the bit: bounds and
// ray casts read it one way, placement and rendering the other.
TEST(Transforms, TheWorldPoseInOneWalkIsThePositionRotationAndScaleToTheBit) {
    Engine eng;
    eng.RegisterScene(0, "test", [](Scene&) {});
    eng.Start();
    GameObject* parent = nullptr;
    std::vector<Transform*> chain;
    for (int i = 0; i < 6; ++i) {
        GameObject* g =
            GameObject::Create("level" + std::to_string(i), parent ? parent->transform() : nullptr);
        Transform* t = g->transform();
        t->localPosition = {0.3f * i - 1, 1.7f / (i + 1), -2.1f + i};
        t->localRotation = Quaternion::Euler({11.0f * i, 37.0f - 5 * i, 3.5f * i});
        t->localScale = {1 + 0.25f * i, 0.8f, i % 2 ? -1.5f : 2.0f};
        chain.push_back(t);
        parent = g;
    }
    for (Transform* t : chain) {
        Vector3 p, s;
        Quaternion r;
        t->GetWorldPose(p, r, s);
        EXPECT_TRUE(SameBits(p, t->position())) << t->gameObject()->name;
        EXPECT_TRUE(SameBits(r, t->rotation())) << t->gameObject()->name;
        EXPECT_TRUE(SameBits(s, t->lossyScale())) << t->gameObject()->name;
    }
}
