#include "UIRoles.h"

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

struct Known {
    const std::type_info* type;
    std::uint32_t roles;
};
}  // namespace

std::uint32_t RolesOf(const Component* c) {
    // A handful of component types exist; the last one asked is usually asked again.
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known) {
        if (k.type == type) return k.roles;
    }
    const std::uint32_t roles = Learn(c);
    known.push_back({type, roles});
    return roles;
}

}  // namespace engine::detail
