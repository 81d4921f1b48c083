/*
 * Works out which canvas governs a nested one and scales a root canvas to the screen. Nesting is
 * found by climbing the parent objects on each call, with nothing cached, so the answers stay
 * right after reparenting. Enabling a canvas registers it with the UISystem, which applies scalers
 * before it lays out the trees. CanvasScaler writes its result into the canvas's scaleFactor and
 * leaves nested and world-space canvases alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "UILayout.h"
#include "UIRoles.h"
#include "UISystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The search starts at the parent, so a canvas never finds itself.
Canvas* CanvasAbove(const Canvas* c) {
    const GameObject* g = c->gameObject();
    for (const GameObject* p = g ? g->parentObject() : nullptr; p; p = p->parentObject()) {
        if (Canvas* above = detail::UIComponentOn<Canvas>(p)) return above;
    }
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    return CanvasAbove(this) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    auto* c = const_cast<Canvas*>(this);
    while (Canvas* above = CanvasAbove(c))
        c = above;
    return c;
}

RenderMode Canvas::effectiveRenderMode() const {
    return rootCanvas()->renderMode;
}

int Canvas::effectiveSortingOrder() const {
    const Canvas* c = this;
    // Climbs until a canvas overrides sorting or the root is reached; the root's order counts even
    // without the flag.
    while (!c->overrideSorting) {
        const Canvas* above = CanvasAbove(c);
        if (!above) break;
        c = above;
    }
    return c->sortingOrder;
}

Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    // The root decides the mode, but in world space the rectangle is this canvas's own, not the
    // root's.
    if (root->renderMode != RenderMode::WorldSpace)
        return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const RectTransform* rt = rectTransform();
    return rt ? rt->screenRect() : Rect{};
}

RectTransform* Canvas::rectTransform() const {
    return RectOf(gameObject());
}

void Canvas::OnEnable() {
    if (detail::UISystem* ui = detail::UISystem::Get()) ui->AddCanvas(this);
    if (RectTransform* rt = rectTransform()) rt->MarkLayoutDirty();
    appliedWidth_ = -1;  // a root canvas lays itself out in full again
}

void Canvas::OnDisable() {
    // Find rather than Get, so that disabling a canvas doesn't create a UISystem just to leave it.
    if (detail::UISystem* ui = detail::UISystem::Find()) ui->RemoveCanvas(this);
    if (RectTransform* rt = rectTransform()) rt->MarkLayoutDirty();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
    const Vector2 ref = referenceResolution;
    // Written as a negated test so that NaN sizes also fall back to 1.
    if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)) return 1;
    const float wr = screen.x / ref.x, hr = screen.y / ref.y;
    float s = 1;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float m = std::isfinite(matchWidthOrHeight)
                                ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f)
                                : 0.0f;
            // Blends in log space so that doubling and halving cancel out: with wr = 2, hr = 0.5
            // and m = 0.5 the logs 1 and -1 average to 0, giving 1, where a plain average gives
            // 1.25.
            s = std::exp2(std::log2(wr) + (std::log2(hr) - std::log2(wr)) * m);
            break;
        }
        case ScreenMatchMode::Expand:
            s = std::min(wr, hr);
            break;
        case ScreenMatchMode::Shrink:
            s = std::max(wr, hr);
            break;
    }
    return std::isfinite(s) && s > 0 ? s : 1;
}

void CanvasScaler::Apply() {
    Canvas* c = GetComponent<Canvas>();
    if (!c || !isActiveAndEnabled() || !c->isRootCanvas() ||
        c->renderMode == RenderMode::WorldSpace)
        return;
    c->scaleFactor = ComputeScaleFactor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

void CanvasScaler::OnEnable() {
    Apply();
}

}  // namespace engine
