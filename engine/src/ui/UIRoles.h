#pragma once
// What a component is to the UI, found once per component type: dynamic_cast compares type
// names here, and the layout and hit tests ask the same questions of every element each pass.
// Private to engine/src/ui.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::detail {

enum UIRole : std::uint32_t {
    kRoleRect = 1u << 0,
    kRoleGraphic = 1u << 1,
    kRoleImage = 1u << 2,
    kRoleText = 1u << 3,
    kRoleCanvas = 1u << 4,
    kRoleMask = 1u << 5,
    kRoleSelectable = 1u << 6,
    kRoleLayoutGroup = 1u << 7,
    kRoleHVGroup = 1u << 8,
    kRoleGridGroup = 1u << 9,
    kRoleLayoutElement = 1u << 10,
    kRoleSizeFitter = 1u << 11,
    kRoleAspectFitter = 1u << 12,
    kRoleScrollRect = 1u << 13,
    kRoleScaler = 1u << 14,
};

template <class T>
constexpr std::uint32_t RoleOf();
template <>
constexpr std::uint32_t RoleOf<RectTransform>() {
    return kRoleRect;
}
template <>
constexpr std::uint32_t RoleOf<Graphic>() {
    return kRoleGraphic;
}
template <>
constexpr std::uint32_t RoleOf<Image>() {
    return kRoleImage;
}
template <>
constexpr std::uint32_t RoleOf<Text>() {
    return kRoleText;
}
template <>
constexpr std::uint32_t RoleOf<Canvas>() {
    return kRoleCanvas;
}
template <>
constexpr std::uint32_t RoleOf<RectMask2D>() {
    return kRoleMask;
}
template <>
constexpr std::uint32_t RoleOf<Selectable>() {
    return kRoleSelectable;
}
template <>
constexpr std::uint32_t RoleOf<LayoutGroup>() {
    return kRoleLayoutGroup;
}
template <>
constexpr std::uint32_t RoleOf<HorizontalOrVerticalLayoutGroup>() {
    return kRoleHVGroup;
}
template <>
constexpr std::uint32_t RoleOf<GridLayoutGroup>() {
    return kRoleGridGroup;
}
template <>
constexpr std::uint32_t RoleOf<LayoutElement>() {
    return kRoleLayoutElement;
}
template <>
constexpr std::uint32_t RoleOf<ContentSizeFitter>() {
    return kRoleSizeFitter;
}
template <>
constexpr std::uint32_t RoleOf<AspectRatioFitter>() {
    return kRoleAspectFitter;
}
template <>
constexpr std::uint32_t RoleOf<ScrollRect>() {
    return kRoleScrollRect;
}
template <>
constexpr std::uint32_t RoleOf<CanvasScaler>() {
    return kRoleScaler;
}

// The roles of a component's concrete type (learned at its type's first sight).
std::uint32_t RolesOf(const Component* c);

// The first component of type T on the object (enabled ones only when asked), or null.
template <class T>
T* UIComponentOn(const GameObject* g, bool enabledOnly = false) {
    if (!g) return nullptr;
    for (auto& c : g->components()) {
        if ((RolesOf(c.get()) & RoleOf<T>()) && (!enabledOnly || c->enabled()))
            return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace engine::detail
