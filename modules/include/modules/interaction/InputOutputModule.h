#pragma once
// The interaction module: an ordered list of sets, each joining one input to one output.
#include <memory>
#include <span>
#include <vector>

#include "modules/ExperienceModule.h"
#include "modules/Registry.h"
#include "modules/interaction/InputSubmodules.h"
#include "modules/interaction/OutputSubmodules.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class InputOutputModule : public ExperienceModule {
  public:
    struct IOSet {
        std::shared_ptr<InputSubmodule> input;
        std::shared_ptr<OutputSubmodule> output;
        static void Fields(engine::serialize::FieldList<IOSet>& f);
    };
    std::vector<IOSet> inputOutputSets;
    static void Fields(engine::serialize::FieldList<InputOutputModule>& f);
};

// The input and output submodules, for the registry.
std::span<const RegisteredType> InteractionParts();

}  // namespace velmora
