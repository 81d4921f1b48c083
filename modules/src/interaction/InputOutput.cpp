/*
 * Wires an experience's input modules to its output modules at runtime. InputOutput::Initialize
 * builds the outputs through GetOutputs, pairs them with their inputs by index, and SetupInput
 * then attaches an input actor or builds a UI button whose callback carries that index. When an
 * input fires, OnInputTrigger looks up the set, triggers its output and may submit an analytics
 * event. outputs_ owns the output objects while inputOutputSets holds plain pointers to them, so
 * both are rebuilt together. The UI parent is hidden by Initialize and shown when the placed event
 * arrives.
 */
#include "modules/interaction/InputOutput.h"

#include <typeindex>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/ClassInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "modules/ModuleHost.h"
#include "modules/interaction/Inputs.h"

namespace velmora {

// ---- the on-screen button

void UIButton::SetButton(std::string newButtonText, std::function<void()> callback) {
    if (auto* t = buttonText.get()) t->SetText(std::move(newButtonText));
    // The callback is added as a listener rather than assigned, so a second SetButton call on the
    // same button adds a second callback.
    if (auto* b = selectButton.get()) b->onClick.Add(std::move(callback));
}

// Passes both references through the map of a copied hierarchy, so a button made from the template
// refers to its own parts.
void UIButton::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(selectButton, map);
    engine::RemapRef(buttonText, map);
}

// ---- the referenced button

void UIReferenceButton::Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    // sourceModule is still needed after the base Setup, which is why only the action is moved
    // above.
    auto m = std::dynamic_pointer_cast<UIReferenceButtonSubModule>(sourceModule);
    if (!m) return;
    engine::Transform* t = FindTransformByName(m->targetButton);
    engine::Button* button = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        ReportError("Target button [" + m->targetButton + "] is null");
        return;
    }
    // The listener holds its own copy of the callback instead of `this`, so a click does not
    // depend on this component still existing. A later change to m_Callback does not reach it.
    button->onClick.Add([cb = m_Callback] {
        if (cb) cb();
    });
}

// ---- the output registry

namespace {

// Gives each output class a factory with the same signature, so that plain function pointers fit
// in the table below.
template <class O>
std::unique_ptr<SetupOutput> MakeOutput() {
    return std::make_unique<O>();
}

// Each row holds the kind name, whether GetOutputs calls Initialize before Setup, and the factory.
// The name must equal the submodule's display name without its last nine letters, or GetOutputs
// will not find the row.
constexpr OutputKind kOutputKinds[] = {
    {"OpenURLOutput", false, &MakeOutput<OpenURLOutput>},
    {"AnimatorTriggerOutput", true, &MakeOutput<AnimatorTriggerOutput>},
    {"AnimatorIntOutput", true, &MakeOutput<AnimatorIntOutput>},
    {"ToggleEnabledOutput", true, &MakeOutput<ToggleEnabledOutput>},
    {"ParentObjectOutput", true, &MakeOutput<ParentObjectOutput>},
    {"AudioSourceOutput", true, &MakeOutput<AudioSourceOutput>},
    {"ParticleSystemOutput", true, &MakeOutput<ParticleSystemOutput>},
    {"VideoPlayOutput", true, &MakeOutput<VideoPlayOutput>},
    {"VideoPauseOutput", true, &MakeOutput<VideoPauseOutput>},
    {"HapticOutput", true, &MakeOutput<HapticOutput>},
    {"SelectQuizQuestionChoiceOutput", true, &MakeOutput<SelectQuizQuestionChoiceOutput>},
    {"CompleteQuizOutput", true, &MakeOutput<CompleteQuizOutput>},
    {"MultiOutput", true, &MakeOutput<MultiOutput>},
};

constexpr std::string_view kSubmoduleSuffix = "Submodule";

}  // namespace

std::span<const OutputKind> OutputKinds() {
    return kOutputKinds;
}

// typeid on the reference yields the dynamic type, so the name is that of the concrete submodule.
// A class without registered info gives an empty string, which matches no output kind.
std::string SubmoduleClassName(const OutputSubmodule& submodule) {
    const auto* ci = engine::serialize::FindClass(std::type_index(typeid(submodule)));
    return ci ? ci->displayName() : std::string();
}

// Entry n of the result belongs to entry n of outputModules. The result may be shorter than the
// input, so callers must check the index. MultiOutput::Setup calls this again for its nested
// modules.
std::vector<std::unique_ptr<SetupOutput>> InputOutput::GetOutputs(
    const std::vector<std::shared_ptr<OutputSubmodule>>& outputModules,
    engine::GameObject* experienceAnchorGO) {
    std::vector<std::unique_ptr<SetupOutput>> built;
    for (const auto& submodule : outputModules) {
        std::string kind = submodule ? SubmoduleClassName(*submodule) : std::string();
        // Cuts by length without comparing the text: "AudioSourceOutputSubmodule" has 26
        // characters and becomes the 17 of "AudioSourceOutput". The size check keeps an empty name
        // from underflowing.
        if (kind.size() >= kSubmoduleSuffix.size())
            kind.resize(kind.size() - kSubmoduleSuffix.size());
        const OutputKind* found = nullptr;
        for (const OutputKind& k : kOutputKinds) {
            if (k.name == kind) {
                found = &k;
                break;
            }
        }
        if (!found) {
            engine::Log::Error("Output module " + kind + " not set up in outputModulesDict");
            // Stopping here keeps the indices aligned, where skipping one entry would shift the
            // later ones. With five modules and the third unknown, two outputs are returned and
            // sets 2 to 4 get a null output in Initialize. A null submodule ends the loop the same
            // way.
            break;
        }
        if (found->name == "MultiOutput") engine::Log::Info("Got multi output");
        std::unique_ptr<SetupOutput> out = found->create();
        // Comes before Setup because a setup may need the anchor: MultiOutput::Setup reads
        // experienceAnchor to pass it on to its children.
        if (found->initialize) out->Initialize(nullptr, experienceAnchorGO);
        out->Setup(submodule);
        built.push_back(std::move(out));
    }
    return built;
}

// ---- multi-output

void MultiOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = std::dynamic_pointer_cast<MultiOutputSubmodule>(submodule);
    if (!mySubModule) return;
    auto* root = experienceAnchor.get();
    // owned_ keeps the nested outputs alive; the `outputs` list filled below only points at them
    // and must be refilled whenever owned_ is replaced.
    owned_ = InputOutput::GetOutputs(mySubModule->outputs, root ? root->gameObject() : nullptr);
    outputs.clear();
    for (auto& o : owned_)
        outputs.push_back(o.get());
    engine::Log::Info("Got " + std::to_string(outputs.size()) + " outputs for multiout");
}

// Runs the nested outputs in the order of the module's list. If Setup got no MultiOutputSubmodule,
// it added nothing to this list.
void MultiOutput::Trigger() {
    for (TriggerOutput* o : outputs)
        o->Trigger();
}

// ---- the actor

InputOutput::InputOutput(const InputOutput& other)
    : ModuleActor(other),
      buttonHolder(other.buttonHolder),
      buttonTemplate(other.buttonTemplate),
      uiParent(other.uiParent) {}

// These are the same three references the copy constructor takes over. The built sets and outputs
// are not copied; Initialize creates them for each actor.
void InputOutput::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(buttonHolder, map);
    engine::RemapRef(buttonTemplate, map);
    engine::RemapRef(uiParent, map);
}

// Keeps null outputs in place, so that positions still match the sets when GetOutputs works
// through the list.
std::vector<std::shared_ptr<OutputSubmodule>> InputOutput::JustOutputModules(
    const std::vector<InputOutputModule::IOSet>& sets) {
    std::vector<std::shared_ptr<OutputSubmodule>> out;
    out.reserve(sets.size());
    for (const auto& s : sets)
        out.push_back(s.output);
    return out;
}

void InputOutput::Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                             engine::GameObject* anchor) {
    ModuleActor::Initialize(sourceModule, anchor);
    auto module = std::dynamic_pointer_cast<InputOutputModule>(sourceModule);
    // The sets go first because they point into outputs_, which is emptied next.
    inputOutputSets.clear();
    outputs_.clear();
    if (module) {
        outputs_ = GetOutputs(JustOutputModules(module->inputOutputSets), anchor);
        for (size_t i = 0; i < module->inputOutputSets.size(); ++i) {
            const auto& set = module->inputOutputSets[i];
            // Sets beyond the end of a shortened output list are kept with a null output. Their
            // inputs are still wired, but OnInputTrigger returns without doing anything for them.
            TriggerOutput* out = i < outputs_.size() ? outputs_[i].get() : nullptr;
            inputOutputSets.emplace_back(set.input, set.output, out);
        }
        // Has to follow the loop, since it walks the finished inputOutputSets.
        BuildInputOutputConnections();
    }
    if (auto* ui = uiParent.get()) ui->SetActive(false);
}

void InputOutput::BuildInputOutputConnections() {
    for (size_t i = 0; i < inputOutputSets.size(); ++i)
        SetupInput(static_cast<int>(i), inputOutputSets[i].inputModule);
}

// Adds the actor and initializes it with the experience root but no module. The caller then passes
// the module and callback through Setup, or sets m_Callback directly for inputs that have no
// settings to read.
template <class A>
A* InputOutput::Attach(engine::GameObject& on) {
    A* actor = on.AddComponent<A>();
    engine::GameObject* root = experienceAnchor.get() ? experienceAnchor->gameObject() : nullptr;
    actor->Initialize(nullptr, root);
    return actor;
}

// Connects one input module to set i. Without a module or an experience anchor nothing is
// attached. Calls itself for the children of a multi-input.
void InputOutput::SetupInput(int i, const std::shared_ptr<InputSubmodule>& inputModule) {
    InputSubmodule* in = inputModule.get();
    engine::Transform* rootT = experienceAnchor.get();
    if (!in || !rootT) return;
    engine::GameObject& root = *rootT->gameObject();
    // The inputs sit on the experience and may outlive this actor under the canvas.
    auto fire = [self = engine::Ref<InputOutput>(this), i] {
        if (auto* s = self.get()) s->OnInputTrigger(i);
    };
    const std::type_index type(typeid(*in));
    // Compares exact types, so a class derived from a listed one does not match it and needs its
    // own branch. The exact match is also what makes the static_casts below valid.
    auto is = [&]<class T>(const char* line) {
        if (type != std::type_index(typeid(T))) return false;
        engine::Log::Info(line);
        return true;
    };
    if (is.operator()<UIButtonInputSubmodule>("Setting up UIButtonInput")) {
        BuildUIButton(i, static_cast<UIButtonInputSubmodule*>(in)->buttonText);
    } else if (is.operator()<UIReferenceButtonSubModule>("Setting up UIReferenceButton")) {
        Attach<UIReferenceButton>(root)->Setup(inputModule, fire);
    } else if (is.operator()<OnExperiencePlacedInputSubModule>(
                   "Setting up OnExperiencePlacedInput")) {
        Attach<OnExperiencePlacedInput>(root)->m_Callback = fire;
    } else if (is.operator()<DistanceInputSubModule>("Setting up DistanceInput")) {
        Attach<DistanceInput>(root)->Setup(inputModule, fire);
    } else if (is.operator()<OrientationInputSubModule>("Setting up OrientationInput")) {
        Attach<OrientationInput>(root)->Setup(inputModule, fire);
    } else if (is.operator()<TouchObjectInputSubModule>("Setting up TouchObjectInput")) {
        engine::Transform* t =
            FindTransformByName(static_cast<TouchObjectInputSubModule*>(in)->ObjectToTouch);
        if (!t) return;
        engine::GameObject& touched = *t->gameObject();
        engine::Log::Info("Setting up TouchObjectInput on " + touched.name);
        // A touch target without a collider gets a box collider, set as a trigger. An existing
        // collider is left as it is.
        if (!touched.GetComponent<engine::Collider>()) {
            engine::Log::Info("Adding box collider because no collider found on " + touched.name);
            touched.AddComponent<engine::BoxCollider>()->isTrigger = true;
        }
        Attach<TouchObjectInput>(touched)->Setup(inputModule, fire);
    } else if (is.operator()<TriggerColliderInputSubModule>("Setting up TriggerColliderInput")) {
        engine::Transform* t =
            FindTransformByName(static_cast<TriggerColliderInputSubModule*>(in)->TriggeredObject);
        engine::Collider* c = t ? t->gameObject()->GetComponent<engine::Collider>() : nullptr;
        // Unlike the touch input, this one adds no collider: a missing object or collider leaves
        // the input unconnected.
        if (!c) return;
        Attach<TriggerColliderInput>(*c->gameObject())->Setup(inputModule, fire);
    } else if (is.operator()<TouchScreenInputSubmodule>("Setting up TouchScreenInput")) {
        Attach<TouchScreenInput>(root)->Setup(inputModule, fire);
    } else if (is.operator()<VideoTimestampInputSubModule>("Setting up VideoTimestampInput")) {
        Attach<VideoTimestampInput>(root)->Setup(inputModule, fire);
    } else if (is.operator()<OnTrackingFoundInputSubModule>("Setting up OnTrackingFoundInput")) {
        Attach<OnTrackingFoundInput>(root)->m_Callback = fire;
    } else if (is.operator()<OnTrackingLostInputSubModule>("Setting up OnTrackingLostInput")) {
        Attach<OnTrackingLostInput>(root)->m_Callback = fire;
    } else if (is.operator()<MultiInputSubmodule>("Setting up MultiInput")) {
        Attach<MultiInput>(root)->Setup(inputModule, fire);
        // The children get the same index, so any one of them firing triggers the output of the
        // whole set. OnInputTrigger then reads the analytics id of the multi-input, not that of
        // the child.
        for (const auto& child : static_cast<MultiInputSubmodule*>(in)->inputs)
            SetupInput(i, child);
    }
}

void InputOutput::BuildUIButton(int i, const std::string& text) {
    const engine::GameObject* tmpl = buttonTemplate.get();
    engine::Transform* holder = buttonHolder.get();
    if (!tmpl || !holder) return;
    engine::GameObject* copy = engine::Instantiate(*tmpl, holder);
    // The holder's layout places it; the template's world position means nothing here.
    copy->transform()->SetParent(holder, false);
    // Makes the copy visible even when the template itself is kept inactive.
    copy->SetActive(true);
    if (auto* b = copy->GetComponent<UIButton>())
        b->SetButton(text, [self = engine::Ref<InputOutput>(this), i] {
            if (auto* s = self.get()) s->OnInputTrigger(i);
        });
}

// Common end point of the input callbacks. An index outside the current sets or a null output ends
// the call before any analytics are sent.
void InputOutput::OnInputTrigger(int i) {
    if (i < 0 || static_cast<size_t>(i) >= inputOutputSets.size()) return;
    const IORuntimeSet& set = inputOutputSets[static_cast<size_t>(i)];
    if (!set.output) return;
    set.output->Trigger();
    // Only trigger inputs carry an analytics id; for other input types the cast gives null and the
    // output has already run.
    auto* trigger = dynamic_cast<TriggerInput*>(set.inputModule.get());
    if (!trigger || trigger->analyticsId.empty()) return;
    const ModuleHost& host = ModuleHost::Current();
    const std::string id = host.StagedExperienceId();
    // Experiences staged as "preview" trigger their outputs but submit no events.
    if (id == "preview") return;
    host.SubmitInExperienceEventTrigger(id, trigger->analyticsId);
}

void InputOutput::OnPlace() {
    if (auto* ui = uiParent.get()) ui->SetActive(true);
}

void InputOutput::OnEnable() {
    // The event is remembered so that OnDisable removes the listener from the same event it was
    // added to. It may be null, in which case nothing is subscribed.
    placedEvent_ = ModuleHost::Current().ExperiencePlaced();
    if (placedEvent_) placedListener_ = placedEvent_->Add([this] { OnPlace(); }, this);
}

void InputOutput::OnDisable() {
    // The listener captures a plain `this`, so it must be gone before the actor is.
    if (placedEvent_) placedEvent_->Remove(placedListener_);
    placedEvent_ = nullptr;
}

}  // namespace velmora
