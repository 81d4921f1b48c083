#pragma once
// How a menu comes on screen and leaves it. A transition is configuration set on the menu;
// the director replaces it by a copy of its own for each menu (Clone), and Initialize ties the
// copy to the menu's object. Show and Hide run on the scene-independent routine host and set
// isDone when they finish; the director waits for it frame by frame.
//
//   auto slide = std::make_shared<SlideTransition>();
//   slide->originDirection = SlideTransition::Direction::up;
//   menu->transition = slide;
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace velmora {

class MenuTransition : public std::enable_shared_from_this<MenuTransition> {
  public:
    virtual ~MenuTransition() = default;

    // A fresh copy of the configuration, tied to no menu yet.
    [[nodiscard]] virtual std::shared_ptr<MenuTransition> Clone() const = 0;

    // Stores the menu's object and its rectangle.
    void Initialize(engine::GameObject* menuObject);
    // Activates the menu's object.
    void Prepare();
    // Deactivates it.
    void OnTransitionDone();
    // Makes the rectangle the last sibling (drawn on top) and activates the object.
    void BringToFront();
    // Lowers its sibling index by one.
    void MoveBack();

    virtual void Show(bool instant) = 0;
    virtual void Hide(bool instant) = 0;

    bool isDone = false;
    engine::Ref<engine::RectTransform> myRectTransform;

    [[nodiscard]] engine::GameObject* menuObject() const { return menuObject_.get(); }

  protected:
    MenuTransition() = default;
    MenuTransition(const MenuTransition&) = default;
    engine::Ref<engine::GameObject> menuObject_;
};

// Slides the whole menu in from one side of the 640 x 1136 canvas and out to the same side.
// Every slide animates; the instant flag is not used.
class SlideTransition : public MenuTransition {
  public:
    enum class Direction : int { left = 0, right = 1, up = 2, down = 3 };

    static constexpr float kCanvasWidth = 640;
    static constexpr float kCanvasHeight = 1136;

    SlideTransition() = default;
    SlideTransition(const SlideTransition& other);

    Direction originDirection = Direction::left;
    engine::AnimationCurve movementCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float transitionDuration = 0.4f;  // seconds

    [[nodiscard]] std::shared_ptr<MenuTransition> Clone() const override;
    void Show(bool instant) override;
    void Hide(bool instant) override;

    // Where the menu sits, in canvas units, when it is off screen on its origin side.
    [[nodiscard]] engine::Vector2 OffScreenOffset() const;

  private:
    void StartMove(engine::Vector2 from, engine::Vector2 to);
    static engine::Routine MoveRoutine(std::shared_ptr<SlideTransition> self, engine::Vector2 from,
                                       engine::Vector2 to, unsigned generation);
    void SetOffset(engine::Vector2 offset);
    unsigned generation_ = 0;  // a newer move ends an older one of the same menu
};

// Shows the menu at once on top; hiding only reports done (the director deactivates it).
class AppearTransition : public MenuTransition {
  public:
    AppearTransition() = default;
    AppearTransition(const AppearTransition&) = default;

    [[nodiscard]] std::shared_ptr<MenuTransition> Clone() const override;
    void Show(bool instant) override;
    void Hide(bool instant) override;
};

// The kinds of transition build content chooses from.
class MenuTransitions : public engine::Component {
  public:
    enum class TransitionType : int { appear = 0, slide = 1 };
};

}  // namespace velmora
