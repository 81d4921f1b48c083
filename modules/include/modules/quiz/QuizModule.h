#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "modules/ExperienceModule.h"
#include "modules/Registry.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

// A separate asset object, not a module.
class QuizQuestionSubmodule {
  public:
    struct QuizQuestionChoice {
        std::string text;
        static void Fields(engine::serialize::FieldList<QuizQuestionChoice>& f);
    };
    virtual ~QuizQuestionSubmodule() = default;
    std::string questionText;
    std::vector<QuizQuestionChoice> choices;
    int correctChoiceIndex = 0;
    static void Fields(engine::serialize::FieldList<QuizQuestionSubmodule>& f);
};

class QuizModule : public ExperienceModule {
  public:
    std::vector<std::shared_ptr<QuizQuestionSubmodule>> questions;
    static void Fields(engine::serialize::FieldList<QuizModule>& f);
};

// The kind's classes besides the module (its question), for the registry.
std::span<const RegisteredType> QuizParts();

}  // namespace velmora
