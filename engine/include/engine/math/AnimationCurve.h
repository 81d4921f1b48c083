#pragma once
// A curve of keys with tangents, evaluated as cubic Hermite segments between the keys (the
// easing of transitions, authored values over time). Before the first key and after the last
// the curve holds the end value. An infinite tangent makes a step: the segment keeps its
// first value.
//
//   auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
//   float y = ease.Evaluate(0.25f);  // 0.15625
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (of keys at the same time the first
    // stays).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: slow start, slow end (smoothstep on 0..1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for a curve without keys.
    [[nodiscard]] float Evaluate(float time) const;

    // Returns the index of the new key, or -1 when a key at that time exists already.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
    [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
