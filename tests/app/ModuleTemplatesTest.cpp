// The build's module templates as the loader copies them: the "InputOutput" one carries the
// interaction actor with its buttons' template, holder and UI root.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "core/ExperienceViewer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "modules/ModuleHost.h"
#include "modules/interaction/InputOutput.h"

using namespace velmora;
using engine::GameObject;

namespace {

// Stands in for the running app: the test holds the placement event and decides when it fires. The
// event is mutable because the const accessor has to hand out a non-const pointer to it.
struct PlacedHost final : ModuleHost {
    mutable engine::Event<> placed;
    engine::Event<>* ExperiencePlaced() const override { return &placed; }
};

// Scans the build's rows for an exact name. Without a match it gives null, so callers check the
// result before dereferencing it.
const GameObject* Template(std::string_view name) {
    for (const ModuleTemplateEntry& e : content::ModuleTemplates())
        if (e.moduleName == name) return e.moduleTemplate;
    return nullptr;
}

std::shared_ptr<UIButtonInputSubmodule> ButtonInput(std::string text) {
    auto in = std::make_shared<UIButtonInputSubmodule>();
    in->buttonText = std::move(text);
    return in;
}

// The output carries its target as a name, not a pointer, so the test creates objects with
// matching names under the root it passes to Initialize.
std::shared_ptr<ToggleEnabledOutputSubmodule> Toggle(std::string name) {
    auto out = std::make_shared<ToggleEnabledOutputSubmodule>();
    out->toggledObject = std::move(name);
    return out;
}

// Gives each test a started engine with an empty scene, a canvas to copy templates under and an
// anchor for the experience's objects. The host is installed first and is in place before any
// actor exists.
class InputOutputTemplate : public ::testing::Test {
  protected:
    void SetUp() override {
        ModuleHost::Install(&host_);
        eng_.RegisterScene(0, "test", [](engine::Scene&) {});
        eng_.Start();
        canvas_ = engine::CreateUIObject("Canvas");
        canvas_->AddComponent<engine::Canvas>();
        root_ = GameObject::Create("ExperienceAnchor");
    }
    // The installed pointer refers to a fixture member, so it is cleared before that member is
    // destroyed.
    void TearDown() override { ModuleHost::Install(nullptr); }

    PlacedHost host_;  // outlives the scene: the actor leaves its event when it goes
    engine::Engine eng_;
    GameObject* canvas_ = nullptr;
    GameObject* root_ = nullptr;
};

}  // namespace

TEST_F(InputOutputTemplate, ButtonsAreLaidOutInSetOrderAndUsableOnlyOncePlaced) {
    const GameObject* tmpl = Template("InputOutput");
    ASSERT_NE(tmpl, nullptr);
    GameObject* lamp = GameObject::Create("Lamp", root_->transform());
    GameObject* fan = GameObject::Create("Fan", root_->transform());
    auto module = std::make_shared<InputOutputModule>();
    // Each set pairs one input with one output: index 0 is the Lamp button and toggle, index 1 the
    // Fan pair. The later button checks rely on this order.
    module->inputOutputSets = {{ButtonInput("Lamp"), Toggle("Lamp")},
                               {ButtonInput("Fan"), Toggle("Fan")}};

    // What the loader does with a template row.
    GameObject* copy = engine::Instantiate(*tmpl, canvas_->transform());
    auto* io = copy->GetComponentInChildren<ModuleActor>(true);
    ASSERT_NE(dynamic_cast<InputOutput*>(io), nullptr);
    io->Initialize(module, root_);
    auto* actor = static_cast<InputOutput*>(io);
    ASSERT_NE(actor->uiParent.get(), nullptr);
    ASSERT_NE(actor->buttonHolder.get(), nullptr);
    ASSERT_NE(actor->buttonTemplate.get(), nullptr);
    EXPECT_TRUE(actor->uiParent->transform()->IsChildOf(copy->transform()))
        << "the references point into the copy, not the template";
    EXPECT_FALSE(actor->buttonTemplate->activeInHierarchy()) << "the template is never shown";

    engine::Transform* holder = actor->buttonHolder.get();
    // One button per set and nothing else: a template left inside the holder would make three and
    // shift the indices below.
    ASSERT_EQ(holder->childCount(), 2);
    std::vector<engine::Button*> buttons;
    for (int i = 0; i < 2; ++i) {
        GameObject* b = holder->GetChild(i)->gameObject();
        auto* ub = b->GetComponent<UIButton>();
        ASSERT_NE(ub, nullptr);
        ASSERT_NE(ub->selectButton.get(), nullptr);
        EXPECT_EQ(ub->buttonText->text(), i == 0 ? "Lamp" : "Fan");
        buttons.push_back(ub->selectButton.get());
    }
    // Hidden until placement: a press does nothing.
    EXPECT_FALSE(actor->uiParent->activeSelf());
    // Press reports whether it took effect; the lamp staying active confirms that the output did
    // not run either.
    EXPECT_FALSE(buttons[0]->Press());
    EXPECT_TRUE(lamp->activeSelf());

    host_.placed.Invoke();
    eng_.Step();
    EXPECT_TRUE(actor->uiParent->activeInHierarchy());
    // The holder's column: the first set's button above the second, neither over the other,
    // both inside the holder.
    const engine::Rect holderRect = engine::RectOf(holder)->screenRect();
    const engine::Rect first = engine::RectOf(buttons[0])->screenRect();
    const engine::Rect second = engine::RectOf(buttons[1])->screenRect();
    // A collapsed button could pass the position checks below, so its height is checked first.
    EXPECT_GT(first.height, 0);
    // Screen y grows upwards, so the first button's lower edge must reach the second's top. If the
    // second spans 100 to 140, the first may start at 140 but not at 139.
    EXPECT_GE(first.y, second.yMax());
    for (const engine::Rect& r : {first, second}) {
        EXPECT_GE(r.x, holderRect.x);
        EXPECT_LE(r.xMax(), holderRect.xMax());
        EXPECT_GE(r.y, holderRect.y);
        EXPECT_LE(r.yMax(), holderRect.yMax());
    }

    // Pressing the second button first shows that each drives its own set: the fan goes off while
    // the lamp stays on until its own button is pressed.
    EXPECT_TRUE(buttons[1]->Press());
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(fan->activeSelf());
    EXPECT_TRUE(buttons[0]->Press());
    EXPECT_FALSE(lamp->activeSelf());
}
