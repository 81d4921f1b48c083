/*
 * Quits the application once a mouse button or touch has been held without a break for longer than
 * touchDuration.
 */
#include "menus/DemoReturn.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace velmora {

void DemoReturn::Update() {
    if (!engine::Input::GetMouseButton(0) && engine::Input::touchCount() == 0) {
        // Releasing starts the count over, so short presses never add up.
        held_ = 0;
        return;
    }
    held_ += engine::Time::deltaTime();
    if (held_ > touchDuration) engine::Application::Quit();
}

}  // namespace velmora
