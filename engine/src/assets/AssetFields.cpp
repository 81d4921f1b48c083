// Serialized fields of the engine's asset types, as bundles carry them in JSON. Kept with the
// bundle code so the asset types themselves need no serializer.
#include "engine/graphics/Material.h"
#include "engine/graphics/PostProcessProfile.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimatorController.h"
#include "engine/serialize/Serialize.h"

namespace engine {

// Each call on f returns something that can be called again, so a whole list is one statement. The
// strings are the keys in the bundle's JSON: changing one breaks bundles already written with it,
// while a member can be renamed freely as long as its key stays.
void Material::Fields(serialize::FieldList<Material>& f) {
    f("shader", &Material::shader)("textures", &Material::textures)("floats", &Material::floats)(
        "colors", &Material::colors);
}

void PostProcessEffect::Fields(serialize::FieldList<PostProcessEffect>& f) {
    f("type", &PostProcessEffect::type)("enabled", &PostProcessEffect::enabled)(
        "settings", &PostProcessEffect::settings);
}

void PostProcessProfile::Fields(serialize::FieldList<PostProcessProfile>& f) {
    f("effects", &PostProcessProfile::effects);
}

// All three defaults are listed whatever the type is; nothing here picks one by type.
void AnimatorControllerParameter::Fields(serialize::FieldList<AnimatorControllerParameter>& f) {
    f("name", &AnimatorControllerParameter::name)("type", &AnimatorControllerParameter::type)(
        "defaultFloat", &AnimatorControllerParameter::defaultFloat)(
        "defaultInt", &AnimatorControllerParameter::defaultInt)(
        "defaultBool", &AnimatorControllerParameter::defaultBool);
}

void AnimatorState::Fields(serialize::FieldList<AnimatorState>& f) {
    f("name", &AnimatorState::name)("length", &AnimatorState::length)("loop", &AnimatorState::loop);
}

void AnimatorCondition::Fields(serialize::FieldList<AnimatorCondition>& f) {
    f("mode", &AnimatorCondition::mode)("parameter", &AnimatorCondition::parameter)(
        "threshold", &AnimatorCondition::threshold);
}

// Keys need not follow the order in the class, but each must be paired with the right member:
// swapping "from" and "to" could still compile and would turn transitions round.
void AnimatorTransition::Fields(serialize::FieldList<AnimatorTransition>& f) {
    f("from", &AnimatorTransition::from)("to", &AnimatorTransition::to)(
        "conditions", &AnimatorTransition::conditions)(
        "hasExitTime", &AnimatorTransition::hasExitTime)("exitTime", &AnimatorTransition::exitTime);
}

void AnimatorController::Fields(serialize::FieldList<AnimatorController>& f) {
    f("parameters", &AnimatorController::parameters)("states", &AnimatorController::states)(
        "defaultState", &AnimatorController::defaultState)("transitions",
                                                           &AnimatorController::transitions);
}

// Only these two are listed, so anything else a clip may hold does not pass through this list.
void AnimationClip::Fields(serialize::FieldList<AnimationClip>& f) {
    f("length", &AnimationClip::length)("wrapMode", &AnimationClip::wrapMode);
}

}  // namespace engine
