// The module base: no fields of its own.
#include "engine/serialize/Serialize.h"
#include "modules/ExperienceModule.h"

namespace velmora {

using engine::serialize::FieldList;

ExperienceModule::~ExperienceModule() = default;

void ExperienceModule::Fields(FieldList<ExperienceModule>&) {}

}  // namespace velmora
