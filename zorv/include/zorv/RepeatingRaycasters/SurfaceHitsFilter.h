#pragma once
// A filter component that registers itself with the raycaster of its object when it wakes, so
// the chain runs in the order the filter components were created.
#include "engine/core/Component.h"
#include "zorv/RepeatingRaycasters/IFilterHits.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"

namespace ZORV::RepeatingRaycasters {

class SurfaceHitsFilter : public engine::Component, public IFilterHits {
  public:
    SurfaceHitsFilter() = default;
    SurfaceHitsFilter(const SurfaceHitsFilter& other)
        : Component(other), m_raycaster(other.m_raycaster) {}

    engine::Ref<RepeatingRaycaster> m_raycaster;
    // The set raycaster, else the one on the same object (then remembered).
    [[nodiscard]] RepeatingRaycaster* raycaster();
    void SetRaycaster(RepeatingRaycaster* value) { m_raycaster = value; }

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(m_raycaster, map);
    }

  protected:
    virtual void OnFilterAwakend() {}
    virtual void OnFilterDestroy() {}
    // The raycaster's origin position; throws NullReferenceException without one.
    engine::Vector3 OriginPosition();
};

}  // namespace ZORV::RepeatingRaycasters
