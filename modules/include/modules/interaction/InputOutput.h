#pragma once
// The interaction module's actor: one output per set, the input actor per set, the on-screen
// buttons; fires a set when its input does and records the activity event.
//
// Created by the module loader from the "InputOutput" template under the viewer's canvas; the
// template carries this actor with its button template, holder and UI root set.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "modules/ModuleActor.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/interaction/Outputs.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace velmora {

// On the button template: the copy for a button input shows its text and fires its set.
class UIButton : public engine::Component {
  public:
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Text> buttonText;
    void SetButton(std::string newButtonText, std::function<void()> callback);
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// The registry of output kinds, in the order they are tested: kind name (the submodule class
// name without "Submodule"), whether Initialize is called, the factory.
struct OutputKind {
    std::string_view name;
    bool initialize = true;
    std::unique_ptr<SetupOutput> (*create)() = nullptr;
};
std::span<const OutputKind> OutputKinds();

// Stored class name of a submodule ("OpenURLOutputSubmodule"); empty for an unregistered one.
std::string SubmoduleClassName(const OutputSubmodule& submodule);

class MultiOutput : public SetupOutput {
  public:
    std::shared_ptr<MultiOutputSubmodule> mySubModule;
    std::vector<TriggerOutput*> outputs;  // owned by owned_, in list order
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;

  private:
    std::vector<std::unique_ptr<SetupOutput>> owned_;
};

class InputOutput : public ModuleActor {
  public:
    struct IORuntimeSet {
        IORuntimeSet(std::shared_ptr<InputSubmodule> input,
                     std::shared_ptr<OutputSubmodule> outputSub, TriggerOutput* out)
            : inputModule(std::move(input)), outputModule(std::move(outputSub)), output(out) {}
        std::shared_ptr<InputSubmodule> inputModule;
        std::shared_ptr<OutputSubmodule> outputModule;
        TriggerOutput* output = nullptr;  // owned by the actor; none when not built
    };

    std::vector<IORuntimeSet> inputOutputSets;
    engine::Ref<engine::Transform> buttonHolder;
    engine::Ref<engine::GameObject> buttonTemplate;
    engine::Ref<engine::GameObject> uiParent;

    InputOutput() = default;
    // A copy (of the template) builds nothing until initialised.
    InputOutput(const InputOutput& other);

    void Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                    engine::GameObject* anchor) override;
    [[nodiscard]] static std::vector<std::shared_ptr<OutputSubmodule>> JustOutputModules(
        const std::vector<InputOutputModule::IOSet>& sets);
    // Builds the outputs of the list in order; stops at the first kind not in the registry.
    // Every built output is initialised with the anchor (but OpenURLOutput) and set up.
    [[nodiscard]] static std::vector<std::unique_ptr<SetupOutput>> GetOutputs(
        const std::vector<std::shared_ptr<OutputSubmodule>>& outputModules,
        engine::GameObject* experienceAnchorGO);
    void BuildInputOutputConnections();
    void SetupInput(int ioSetIndex, const std::shared_ptr<InputSubmodule>& inputModule);
    void BuildUIButton(int ioIndex, const std::string& buttonText);
    void OnInputTrigger(int ioIndex);
    void OnPlace();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    template <class A>
    A* Attach(engine::GameObject& on);
    std::vector<std::unique_ptr<SetupOutput>> outputs_;
    engine::ListenerId placedListener_ = 0;
    engine::Event<>* placedEvent_ = nullptr;
};

}  // namespace velmora
