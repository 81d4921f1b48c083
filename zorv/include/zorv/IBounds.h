/*
 * Gives range types a common way to read, write and index their two ends, whatever the number of
 * dimensions. The interfaces hold no data; the one-dimensional base supplies the storage, and
 * concrete ranges derive from it and add their own tests. Nothing here orders the ends, so a
 * derived type decides when to normalise them.
 */
#pragma once
// Range interfaces of the bounds types. Indexers: 1-D 0 = min, 1 = max; 2-D 0 = min.x,
// 1 = min.y, 2 = max.x, 3 = max.y. Any other index raises ArgumentOutOfRangeException.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace ZORV {

class I1DBounds {
  public:
    virtual ~I1DBounds() = default;
    [[nodiscard]] virtual float min() const = 0;
    virtual void SetMin(float value) = 0;
    [[nodiscard]] virtual float max() const = 0;
    virtual void SetMax(float value) = 0;
    [[nodiscard]] virtual float range() const = 0;
    [[nodiscard]] virtual float operator[](int i) const = 0;
    // Returns a reference, so assigning through it changes the end directly without passing
    // through SetMin or SetMax.
    virtual float& operator[](int i) = 0;
};

class I2DBounds {
  public:
    virtual ~I2DBounds() = default;
    [[nodiscard]] virtual engine::Vector2 min() const = 0;
    virtual void SetMin(const engine::Vector2& value) = 0;
    [[nodiscard]] virtual engine::Vector2 max() const = 0;
    virtual void SetMax(const engine::Vector2& value) = 0;
    [[nodiscard]] virtual engine::Vector2 range() const = 0;
    [[nodiscard]] virtual float operator[](int i) const = 0;
    virtual float& operator[](int i) = 0;
};

// Declared for 3-D ranges; nothing implements it yet.
class I3DBounds {
  public:
    virtual ~I3DBounds() = default;
    [[nodiscard]] virtual engine::Vector3 min() const = 0;
    virtual void SetMin(const engine::Vector3& value) = 0;
    [[nodiscard]] virtual engine::Vector3 max() const = 0;
    virtual void SetMax(const engine::Vector3& value) = 0;
    [[nodiscard]] virtual engine::Vector3 range() const = 0;
};

// Shared storage and indexer of the one-dimensional bounds.
class Bounds1D : public I1DBounds {
  public:
    // Public, so both ends can also be written directly; the defaults describe the range 0 to 1.
    float m_min = 0;
    float m_max = 1;

    Bounds1D() = default;
    Bounds1D(float min, float max) : m_min(min), m_max(max) {}

    [[nodiscard]] float min() const override { return m_min; }
    void SetMin(float value) override { m_min = value; }
    [[nodiscard]] float max() const override { return m_max; }
    void SetMax(float value) override { m_max = value; }
    // Negative while the ends are inverted: min 3 and max 1 give -2.
    [[nodiscard]] float range() const override { return m_max - m_min; }
    [[nodiscard]] float operator[](int i) const override;
    // Chosen on a non-const object even for plain reads; a const one gets the overload that
    // returns a copy.
    float& operator[](int i) override;
};

}  // namespace ZORV
