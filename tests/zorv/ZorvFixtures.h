#pragma once
// Scripted raycaster and helpers shared by the ZORV tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"

namespace zorvtest {

// A raycaster whose raw hits are whatever the test puts in `rawHits`; its origin and camera
// are a camera on its own object.
class ScriptedRaycaster : public ZORV::RepeatingRaycasters::RepeatingRaycaster {
  public:
    ZORV::RepeatingRaycasters::HitList rawHits;
    int raycasts = 0;
    int starts = 0, stops = 0;
    engine::Ref<engine::Camera> cam;

    engine::Camera* camera() const override { return cam.get(); }
    engine::Transform* origin() const override { return cam ? cam->transform() : nullptr; }

  protected:
    ZORV::RepeatingRaycasters::HitList RaycastRawHits() override {
        ++raycasts;
        return rawHits;
    }
    void OnStartRaycasting() override { ++starts; }
    void OnStopRaycasting() override { ++stops; }
};

inline std::vector<engine::Pose> PosesAt(const std::vector<engine::Vector3>& points) {
    std::vector<engine::Pose> out;
    for (const auto& p : points)
        out.emplace_back(p, engine::Quaternion::identity());
    return out;
}

// Records what a bool event said.
struct BoolLog {
    std::vector<bool> values;
    std::function<void(bool)> listener() {
        return [this](bool v) { values.push_back(v); };
    }
};

}  // namespace zorvtest
