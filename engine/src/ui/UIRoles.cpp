#include "UIRoles.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine::detail {

namespace {
template <class T>
std::uint32_t If(const Component* c) {
    return dynamic_cast<const T*>(c) ? RoleOf<T>() : 0;
}

std::uint32_t Learn(const Component* c) {
    return If<RectTransform>(c) | If<Graphic>(c) | If<Image>(c) | If<Text>(c) | If<Canvas>(c) |
           If<RectMask2D>(c) | If<Selectable>(c) | If<LayoutGroup>(c) |
           If<HorizontalOrVerticalLayoutGroup>(c) | If<GridLayoutGroup>(c) | If<LayoutElement>(c) |
           If<ContentSizeFitter>(c) | If<AspectRatioFitter>(c) | If<ScrollRect>(c) |
           If<CanvasScaler>(c);
}

// Open addressing on the type's address: no lock, no allocation, a probe or two.
constexpr std::size_t kSlots = 256;
struct Slot {
    const std::type_info* type;
    std::uint32_t roles;
};
Slot g_slots[kSlots];

}  // namespace

std::uint32_t RolesOf(const Component* c) {
    const std::type_info* type = &typeid(*c);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    for (std::size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
        if (g_slots[i].type == type) return g_slots[i].roles;
        if (!g_slots[i].type) {
            g_slots[i] = {type, Learn(c)};
            return g_slots[i].roles;
        }
    }
    return Learn(c);  // more component types than slots: still right, only slower
}

}  // namespace engine::detail
