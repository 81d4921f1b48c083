/*
 * Gives colliders and renderers one common way to report their bounds. The kind of the target is
 * found by a dynamic cast and kept as an index, which bounds() uses to pick the matching static
 * cast, so target and index have to change together. The constructor throws on an unsupported
 * component, while SetTarget quietly clears the target.
 */
#include "zorv/CameraViewBounded.h"

#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "zorv/Errors.h"

namespace ZORV {

CameraViewBounded::CameraViewBounded(engine::Component* component) {
    if (!component) throw ArgumentNullException("component");
    if (!IsTargetValid(component)) {
        std::string owner = component->gameObject() ? component->gameObject()->name : "";
        throw ArgumentException(
            "CameraViewBounded error: 'component' on gameObject '" + owner + "' is invalid",
            "component");
    }
    SetTarget(component);
}

void CameraViewBounded::SetTarget(engine::Component* value) {
    // Null is let through so that it clears the stored index along with the target.
    if (value == m_target.get() && value) return;
    int type = GetInternalTypeIndex(value);
    if (type == kInvalid) {
        m_target = nullptr;
        m_internalType = kInvalid;
        return;
    }
    m_target = value;
    m_internalType = type;
}

int CameraViewBounded::internalType() {
    // Works out the index on first use when a target is present but its kind has not been
    // determined yet.
    if (m_internalType == kInvalid) m_internalType = GetInternalTypeIndex(m_target.get());
    return m_internalType;
}

// Throws when the target is unset or destroyed, so callers that cannot rule this out should ask
// isValid() first.
engine::Bounds CameraViewBounded::bounds() {
    engine::Component* t = m_target.get();
    if (!t) {
        throw MissingReferenceException(
            "The variable target of CameraViewBounded has not been assigned or was destroyed.");
    }
    switch (internalType()) {
        case kCollider:
            // The static casts rely on the index having been derived from this same target.
            return static_cast<engine::Collider*>(t)->bounds();
        case kRenderer:
            return static_cast<engine::Renderer*>(t)->bounds();
        default:
            throw std::logic_error("CameraViewBounded has unknown type");
    }
}

bool CameraViewBounded::isValid() {
    if (!m_target) return false;
    int type = internalType();
    return type == kCollider || type == kRenderer;
}

engine::GameObject* CameraViewBounded::gameObject() const {
    engine::Component* t = m_target.get();
    return t ? t->gameObject() : nullptr;
}

engine::Transform* CameraViewBounded::transform() const {
    engine::Component* t = m_target.get();
    return t ? t->transform() : nullptr;
}

bool CameraViewBounded::IsTargetValid(const engine::Component* component) {
    return GetInternalTypeIndex(component) != kInvalid;
}

// Null and any component that is neither a collider nor a renderer give kInvalid, which the other
// methods treat as no usable target.
int CameraViewBounded::GetInternalTypeIndex(const engine::Component* component) {
    if (!component) return kInvalid;
    if (dynamic_cast<const engine::Collider*>(component)) return kCollider;
    if (dynamic_cast<const engine::Renderer*>(component)) return kRenderer;
    return kInvalid;
}

}  // namespace ZORV
