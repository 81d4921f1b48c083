/*
 * Checks that accept or reject a raycast hit by distance, height, place in the camera view or how
 * fast the viewer turns. Their base class registers with the SurfaceGuesser in Start and leaves it
 * in OnDestroy; in between, the guesser asks them through IsSurfaceHitValid. The spatial checks
 * reject the hit when the raycaster, its hit or the origin or camera they need is missing. The
 * timed inspector keeps a clock that depends on the guesser's latest verdict.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "zorv/Errors.h"
#include "zorv/Format.h"
#include "zorv/SurfaceGuessing/RotationSpeedInspector.h"
#include "zorv/SurfaceGuessing/SurfaceDistanceInspector.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"
#include "zorv/SurfaceGuessing/SurfaceHeightInspector.h"
#include "zorv/SurfaceGuessing/SurfaceViewportInspector.h"
#include "zorv/SurfaceGuessing/TimedValidSurfaceInspector.h"

namespace ZORV::SurfaceGuessing {

using RepeatingRaycasters::RepeatingRaycaster;

SurfaceHitInspector::SurfaceHitInspector(const SurfaceHitInspector& other)
    : Component(other),
      m_showMessage(other.m_showMessage),
      m_message(other.m_message),
      m_surfaceGuesser(other.m_surfaceGuesser) {}

SurfaceGuesser* SurfaceHitInspector::surfaceGuesser() {
    if (!m_surfaceGuesser) m_surfaceGuesser = GetComponent<SurfaceGuesser>();
    return m_surfaceGuesser.get();
}

void SurfaceHitInspector::SetSurfaceGuesser(SurfaceGuesser* value) {
    // Swaps only the reference. Start registers with the guesser that is set by then, so call this
    // before Start.
    m_surfaceGuesser = value;
}

void SurfaceHitInspector::Start() {
    // The guesser's Awake may have registered this inspector already; a second registration is
    // ignored.
    if (SurfaceGuesser* g = surfaceGuesser()) g->RegisterInspector(this);
    OnInspectorStarted();
}

void SurfaceHitInspector::OnDestroy() {
    OnInspectorDestroy();
    if (SurfaceGuesser* g = m_surfaceGuesser.get()) g->UnregisterInspector(this);
    m_surfaceGuesser = nullptr;
}

void SurfaceHitInspector::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(m_surfaceGuesser, map);
}

// Null if the guesser, its raycaster or a current hit is missing, so callers need a single test.
RepeatingRaycaster* SurfaceHitInspector::RaycasterWithHit() {
    SurfaceGuesser* g = surfaceGuesser();
    RepeatingRaycaster* r = g ? g->raycaster() : nullptr;
    return r && r->hasHit() ? r : nullptr;
}

namespace {
// The viewer's position, or null when the raycaster has no origin.
const engine::Transform* OriginOf(const RepeatingRaycaster& r) {
    return r.origin();
}
}  // namespace

bool SurfaceDistanceInspector::IsSurfaceHitValid(const engine::Pose& surfaceHit) {
    RepeatingRaycaster* r = RaycasterWithHit();
    const engine::Transform* origin = r ? OriginOf(*r) : nullptr;
    if (!origin) return false;
    float s = engine::Vector3::SqrDistance(origin->position(), surfaceHit.position);
    // Comparing squares avoids a square root and holds for limits of zero or more. Both ends count
    // as valid: with limits 1 and 3, a distance of 2 gives 4, which lies between 1 and 9.
    return s >= distanceMin * distanceMin && s <= distanceMax * distanceMax;
}

bool SurfaceHeightInspector::OutOfHeightRange(const engine::Vector3& origin,
                                              const engine::Vector3& hit) const {
    float d = origin.y - hit.y;
    // `d` is how far the hit lies below the viewer: an origin at 1.5 and a hit at 0 give 1.5. A
    // hit above the viewer is out of range even if heightMin is negative, and so is NaN, because
    // the whole test is negated.
    return !(d >= 0 && d >= heightMin && d <= heightMax);
}

bool SurfaceHeightInspector::IsSurfaceHitValid(const engine::Pose& surfaceHit) {
    RepeatingRaycaster* r = RaycasterWithHit();
    const engine::Transform* origin = r ? OriginOf(*r) : nullptr;
    if (!origin) return false;
    return !OutOfHeightRange(origin->position(), surfaceHit.position);
}

bool SurfaceViewportInspector::IsSurfaceHitValid(const engine::Pose&) {
    RepeatingRaycaster* r = RaycasterWithHit();
    const engine::Camera* cam = r ? r->camera() : nullptr;
    if (!cam) return false;
    // Reads the hit from the raycaster instead of the parameter; SurfaceGuesser passes that same
    // hit.
    return ViewportBounds::WithinBounds(m_bounds, *cam, r->hit().position);
}

RotationSpeedInspector::RotationSpeedInspector(const RotationSpeedInspector& other)
    : SurfaceHitInspector(other), m_degreesPerSecMax(other.m_degreesPerSecMax) {}

void RotationSpeedInspector::SetDegreesPerSecMax(float value) {
    // Negating the range test rejects NaN as well. The limits 1 and 179 are themselves accepted.
    if (!(value >= 1 && value <= 179)) {
        throw ArgumentOutOfRangeException(
            "degreesPerSecMax",
            "RotationSpeedInspector.degreesPerSecMax must be between values 0 "
            "and 180; not sent in value of " +
                FormatNumber(value) + ".");
    }
    m_degreesPerSecMax = value;
}

std::string RotationSpeedInspector::ToString() const {
    return "RotationSpeedInspector rotDegreesPerSec: " + FormatNumber(rotDegreesPerSec) +
           ", m_degreesPerSecMax: " + FormatNumber(m_degreesPerSecMax) +
           ", rotatingTooFast: " + (rotatingTooFast() ? "True" : "False");
}

bool RotationSpeedInspector::IsSurfaceHitValid(const engine::Pose&) {
    return !rotatingTooFast();
}

void RotationSpeedInspector::OnEnable() {
    SurfaceGuesser* g = surfaceGuesser();
    RepeatingRaycaster* r = g ? g->raycaster() : nullptr;
    // Looked up on enabling, not on each step. If there is no origin at this point, FixedUpdate
    // returns early and the speed stays 0.
    origin = r ? r->origin() : nullptr;
    rotDegreesPerSec = 0;
}

void RotationSpeedInspector::OnDisable() {
    origin = nullptr;
    rotDegreesPerSec = 0;
}

void RotationSpeedInspector::FixedUpdate() {
    engine::Transform* t = origin.get();
    if (!t) return;
    const engine::Quaternion current = t->rotation();
    float angle = engine::Quaternion::Angle(prevRot, current);
    prevRot = current;
    // The turn within one physics step divided by its length: 2 degrees in 0.02 s are 100 degrees
    // per second.
    rotDegreesPerSec = angle / engine::Time::fixedDeltaTime();
}

void RotationSpeedInspector::RemapReferences(const engine::ReferenceMap& map) {
    // The base class has a reference of its own, which would stay unmapped without this call.
    SurfaceHitInspector::RemapReferences(map);
    engine::RemapRef(origin, map);
}

void TimedValidSurfaceInspector::Update() {
    SurfaceGuesser* g = surfaceGuesser();
    // Being the current inspector means that those asked earlier accepted the hit, since the
    // guesser stops at the first objection. The clock thus runs while this inspector is the one
    // objecting, and goes back to 0 when another objects or the hit is lost.
    const bool running =
        g && (g->passedInspection ||
              SurfaceGuessingExtensions::IsEqual(g->m_currentInspector, InspectorRef(this)));
    if (running) {
        passingTime += engine::Time::deltaTime();
    } else {
        passingTime = 0;
    }
}

}  // namespace ZORV::SurfaceGuessing
