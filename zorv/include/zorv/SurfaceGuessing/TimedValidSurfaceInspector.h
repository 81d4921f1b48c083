#pragma once
// Valid once the spot has stayed acceptable to every inspector before this one (or valid) for
// more than `validSurfaceTimer` seconds.
#include "zorv/SurfaceGuessing/SurfaceHitInspector.h"

namespace ZORV::SurfaceGuessing {

class TimedValidSurfaceInspector : public SurfaceHitInspector {
  public:
    TimedValidSurfaceInspector() = default;
    TimedValidSurfaceInspector(const TimedValidSurfaceInspector&) = default;

    float validSurfaceTimer = 1.5f;
    float passingTime = 0;

    [[nodiscard]] float timer() const { return validSurfaceTimer; }
    void SetTimer(float value) { validSurfaceTimer = value; }
    [[nodiscard]] bool isPassing() const { return passingTime > validSurfaceTimer; }

    bool IsSurfaceHitValid(const engine::Pose&) override { return isPassing(); }
    void Reset() override {
        m_showMessage = true;
        m_message = "Please hold device still";
    }

    void OnEnable() override { passingTime = 0; }
    void Update() override;
};

}  // namespace ZORV::SurfaceGuessing
