/*
 * Holds the data of a step-by-step lesson: an ordered list of steps, each with its own text, label
 * names and sound clip, beside one animator object name and one label size shared by the whole
 * list.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class LearningStepsModule : public ExperienceModule {
  public:
    struct Step {
        std::string description;
        std::vector<std::string> activeLabels;  // label names shown in this step
        std::shared_ptr<engine::AudioClip> audioClip;
        static void Fields(engine::serialize::FieldList<Step>& f);
    };
    std::string animatorObject;
    std::vector<Step> steps;
    float labelSize = 1;
    static void Fields(engine::serialize::FieldList<LearningStepsModule>& f);
};

}  // namespace velmora
