/*
 * Models the stored actions as one class per kind of action, all derived from OutputSubmodule,
 * with targets given by object name. The objects only carry settings: a SetupOutput is built for a
 * submodule, receives it through Setup and acts on Trigger. InputSubmodules.h is included for the
 * InputTypes enum that acceptedInputType returns.
 */
#pragma once
// Output submodules: the action half of an interaction set, as stored in the bundle. Their
// behaviour belongs to the output objects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/interaction/InputSubmodules.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class OutputSubmodule {
  public:
    virtual ~OutputSubmodule() = default;
    // The player never reads it; kept for the stored form's sake.
    [[nodiscard]] virtual InputSubmodule::InputTypes acceptedInputType() const {
        return InputSubmodule::InputTypes::trigger;
    }
    static void Fields(engine::serialize::FieldList<OutputSubmodule>& f);

  protected:
    // The class has no pure virtual method, so the protected constructor is what stops a bare
    // OutputSubmodule from being created.
    OutputSubmodule() = default;
};

class AnimatorTriggerOutputSubmodule : public OutputSubmodule {
  public:
    std::string animatorObjectName;
    std::string animatorTriggerName;
    static void Fields(engine::serialize::FieldList<AnimatorTriggerOutputSubmodule>& f);
};

class AnimatorIntOutputSubmodule : public OutputSubmodule {
  public:
    enum class Behavior : std::int32_t { set = 0, add = 1 };
    std::string animatorObjectName;
    std::string animatorIntName;
    int targetIntValue = 0;
    Behavior behavior = Behavior::set;
    bool clamp = false;
    // Both limits start at 0, so turning clamp on without setting them describes a range that
    // holds only 0.
    int minimum = 0;
    int maximum = 0;
    // The one kind here that departs from the base answer of trigger.
    [[nodiscard]] InputSubmodule::InputTypes acceptedInputType() const override {
        return InputSubmodule::InputTypes::value;
    }
    static void Fields(engine::serialize::FieldList<AnimatorIntOutputSubmodule>& f);
};

class ToggleEnabledOutputSubmodule : public OutputSubmodule {
  public:
    std::string toggledObject;
    static void Fields(engine::serialize::FieldList<ToggleEnabledOutputSubmodule>& f);
};

class ParentObjectOutputSubmodule : public OutputSubmodule {
  public:
    std::string childObject = "[root]";
    std::string parentObject = "[user]";
    bool normalizeTransform = false;
    static void Fields(engine::serialize::FieldList<ParentObjectOutputSubmodule>& f);
};

class AudioSourceOutputSubmodule : public OutputSubmodule {
  public:
    // Numbered differently from ParticleSystemEvent: 1 is Play here but Stop there, and 0 is
    // Toggle here but Play there. Never cast between the two or share a table of values.
    enum class AudioOutput : std::int32_t { Toggle = 0, Play = 1, Stop = 2 };
    std::string audioSourceName;
    AudioOutput audioOutput = AudioOutput::Toggle;
    static void Fields(engine::serialize::FieldList<AudioSourceOutputSubmodule>& f);
};

class ParticleSystemOutputSubmodule : public OutputSubmodule {
  public:
    enum class ParticleSystemEvent : std::int32_t { Play = 0, Stop = 1, Toggle = 2 };
    std::string Target;
    ParticleSystemEvent particleSystemEvent = ParticleSystemEvent::Play;
    static void Fields(engine::serialize::FieldList<ParticleSystemOutputSubmodule>& f);
};

// Play and pause are separate classes with the same single field, so the class, not a stored
// value, decides which action is meant.
class VideoPlayOutputSubmodule : public OutputSubmodule {
  public:
    std::string videoObject;
    static void Fields(engine::serialize::FieldList<VideoPlayOutputSubmodule>& f);
};

class VideoPauseOutputSubmodule : public OutputSubmodule {
  public:
    std::string videoObject;
    static void Fields(engine::serialize::FieldList<VideoPauseOutputSubmodule>& f);
};

class OpenURLOutputSubmodule : public OutputSubmodule {
  public:
    // The default is only a scheme without a host, so it leads nowhere until the rest is filled
    // in.
    std::string url = "https://";
    static void Fields(engine::serialize::FieldList<OpenURLOutputSubmodule>& f);
};

// Has no settings; its presence in a set is the whole instruction, as with
// CompleteQuizOutputSubmodule.
class HapticOutputSubmodule : public OutputSubmodule {
  public:
    static void Fields(engine::serialize::FieldList<HapticOutputSubmodule>& f);
};

class SelectQuizQuestionChoiceOutputSubmodule : public OutputSubmodule {
  public:
    int questionId = 0;
    int choiceId = 0;
    static void Fields(engine::serialize::FieldList<SelectQuizQuestionChoiceOutputSubmodule>& f);
};

class CompleteQuizOutputSubmodule : public OutputSubmodule {
  public:
    static void Fields(engine::serialize::FieldList<CompleteQuizOutputSubmodule>& f);
};

class MultiOutputSubmodule : public OutputSubmodule {
  public:
    // Holds base pointers, so one list can mix kinds and even contain another
    // MultiOutputSubmodule. Order matters, since MultiOutput keeps its outputs in list order. A
    // list that reaches itself would have no end when walked and would never be freed.
    std::vector<std::shared_ptr<OutputSubmodule>> outputs;
    static void Fields(engine::serialize::FieldList<MultiOutputSubmodule>& f);
};

}  // namespace velmora
