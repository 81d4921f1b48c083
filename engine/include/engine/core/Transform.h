#pragma once
// Position, rotation and scale relative to the parent; the parent and ordered children belong
// to the GameObject tree (see GameObject), so a transform is never detached from its object.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform : public Component {
  public:
    Transform() = default;
    Transform(const Transform&) = default;

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    [[nodiscard]] Transform* parent() const;
    // Keeps the world pose when `worldPositionStays` (the default), as a user dragging would.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    [[nodiscard]] int childCount() const;
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    [[nodiscard]] Transform* root() const;
    [[nodiscard]] bool IsChildOf(const Transform* other) const;  // true for itself too
    // "a/b/c" over direct children at each step, inactive ones included; null when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;

    [[nodiscard]] Vector3 position() const;
    void SetPosition(const Vector3& world);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    [[nodiscard]] Vector3 lossyScale() const;
    // position(), rotation() and lossyScale() at once, the same values, in one walk up the
    // parents (each of the three alone walks them again at every level).
    void GetWorldPose(Vector3& worldPosition, Quaternion& worldRotation, Vector3& worldScale) const;
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    void SetLocalEulerAngles(const Vector3& euler) { localRotation = Quaternion::Euler(euler); }

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }

    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerLocal) {
        localRotation = localRotation * Quaternion::Euler(eulerLocal);
    }
};

}  // namespace engine
