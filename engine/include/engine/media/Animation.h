#pragma once
// The legacy clip animation: named clips on one component, one playing at a time, on the engine
// clock (docs/animation.md). A simulated player: no curves are sampled.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

enum class WrapMode : std::int32_t {
    Default = 0,
    Once = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8
};

class AnimationClip : public Asset {
  public:
    AnimationClip() = default;
    AnimationClip(std::string clipName, float seconds, WrapMode mode = WrapMode::Default)
        : length(seconds), wrapMode(mode) {
        name = std::move(clipName);
    }
    float length = 1;  // seconds
    WrapMode wrapMode = WrapMode::Default;
    static void Fields(serialize::FieldList<AnimationClip>& f);

  protected:
    void ReleaseData() override {}
};

class Animation : public Component {
  public:
    std::shared_ptr<AnimationClip> clip;  // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;  // plays `clip` whenever it becomes enabled
    WrapMode wrapMode = WrapMode::Default;

    // The default clip, or the named one; false when there is none.
    bool Play();
    bool Play(std::string_view clipName);
    void Stop();
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool IsPlaying(std::string_view clipName) const;
    [[nodiscard]] std::string playingClip() const;  // empty when none plays
    [[nodiscard]] float time() const;               // seconds into the playing clip
    [[nodiscard]] int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(serialize::FieldList<Animation>& f);

  private:
    [[nodiscard]] WrapMode ModeOf(const AnimationClip& c) const;
    std::shared_ptr<AnimationClip> playing_;
    double startedAt_ = 0;
    int playCount_ = 0;
};

}  // namespace engine
