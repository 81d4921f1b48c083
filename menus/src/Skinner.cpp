/*
 * Colours a UI object after the current white-label skin. The component listens to
 * MenuManager::onChannelSkinChanged while it is enabled, and a change makes it collect its images
 * and texts with GetReferences and then colour them with Apply. skinnedType selects in both
 * methods which fields are used, so a new type needs a case in each. References that are empty are
 * skipped, so an object lacking some of the parts is still coloured where it can be.
 */
#include "menus/Skinner.h"

#include <vector>

#include "backend/WhiteLabelInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "menus/MenuManager.h"

namespace velmora {

namespace {

engine::Color WithAlpha(engine::Color c, float alpha) {
    c.a = alpha;
    return c;
}

void Tint(const engine::Ref<engine::Image>& image, const engine::Color& c) {
    if (auto* i = image.get()) i->color = c;
}

void Tint(const engine::Ref<engine::Text>& text, const engine::Color& c) {
    if (auto* t = text.get()) t->color = c;
}

// Finds a descendant by a path such as "LoadingBarBackground/LoadingBar" and gives its component,
// or null when the object or the component is missing.
template <class T>
T* ChildComponent(engine::GameObject& g, const char* path) {
    engine::Transform* t = g.transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// A reference that was set beforehand wins over the one found by the search. This also makes it
// harmless to run GetReferences again at every skin change.
template <class T>
void FillIfEmpty(engine::Ref<T>& ref, T* found) {
    if (!ref) ref = found;
}

}  // namespace

void Skinner::OnEnable() {
    listener_ = MenuManager::onChannelSkinChanged.Add([this] { OnSkinChange(); }, this);
    // The skin may have been set while this object was disabled and not listening, so the present
    // one is applied at once and not just at the next change.
    OnSkinChange();
}

void Skinner::OnDisable() {
    // The handler captures this, so it must not stay registered after the component is disabled.
    // OnEnable registers a new one.
    MenuManager::onChannelSkinChanged.Remove(listener_);
    listener_ = 0;
}

void Skinner::OnSkinChange() {
    // Without a skin the object is left as it is, with the colours it has at that moment.
    if (!MenuManager::currentWhiteLabelInfo) return;
    GetReferences();
    Apply(*MenuManager::currentWhiteLabelInfo);
}

void Skinner::GetReferences() {
    engine::GameObject* g = gameObject();
    if (!g) return;
    auto* ownImage = g->GetComponent<engine::Image>();
    // The engine has one text kind: the styled text of a gallery item is its first text too.
    auto* firstText = g->GetComponentInChildren<engine::Text>(true);
    switch (skinnedType) {
        case SkinnedType::menuButton:
        // Both button types use the same two fields; they differ in Apply, where uiButton gets a
        // half transparent background.
        case SkinnedType::uiButton:
            FillIfEmpty(menuButton_image, ownImage);
            FillIfEmpty(menuButton_text, firstText);
            break;
        case SkinnedType::galleryItemButton:
            FillIfEmpty(galleryItemButton_image, ownImage);
            FillIfEmpty(galleryItemButton_text, firstText);
            break;
        case SkinnedType::splashImage:
            FillIfEmpty(splash_image, ownImage);
            break;
        case SkinnedType::logo:
            break;
        case SkinnedType::infoButton: {
            FillIfEmpty(infoButton_bottomImage, ownImage);
            const std::vector<engine::Image*> images =
                g->GetComponentsInChildren<engine::Image>(true);
            // The list starts with the object's own image, which is the bottom one, so index 1 is
            // the next image beneath it. With a single image there is no index 1, and the top
            // reference stays empty.
            FillIfEmpty(infoButton_topImage, images.size() > 1 ? images[1] : nullptr);
            break;
        }
        case SkinnedType::loadingMenu:
            FillIfEmpty(loadingScreen_background,
                        ChildComponent<engine::Image>(*g, "ColorBackground"));
            FillIfEmpty(loadingScreen_loadingImageBackground,
                        ChildComponent<engine::Image>(*g, "LoadingBarBackground"));
            FillIfEmpty(loadingScreen_loadingImage,
                        ChildComponent<engine::Image>(*g, "LoadingBarBackground/LoadingBar"));
            FillIfEmpty(loadingScreen_loadingText,
                        ChildComponent<engine::Text>(*g, "LoadingBarBackground/LoadingText"));
            break;
    }
}

void Skinner::Apply(const WhiteLabelInfo& skin) {
    switch (skinnedType) {
        case SkinnedType::menuButton:
            Tint(menuButton_image, skin.color1);
            Tint(menuButton_text, skin.color2);
            break;
        case SkinnedType::galleryItemButton:
            Tint(galleryItemButton_image, skin.color3);
            Tint(galleryItemButton_text, skin.color4);
            break;
        case SkinnedType::splashImage:
            if (auto* image = splash_image.get(); image && skin.splashImage) {
                const auto& picture = skin.splashImage;
                // The sprite covers the whole picture and has its pivot in the centre: a picture
                // of 800 by 600 gives the rectangle 0, 0, 800, 600. If no sprite can be made, the
                // image keeps the one it has.
                auto sprite =
                    engine::Sprite::Create(picture,
                                           engine::Rect(0, 0, static_cast<float>(picture->width()),
                                                        static_cast<float>(picture->height())),
                                           engine::Vector2(0.5f, 0.5f));
                if (sprite) image->sprite = *sprite;
            }
            break;
        case SkinnedType::logo:
            break;
        case SkinnedType::infoButton:
            Tint(infoButton_bottomImage, skin.color1);
            Tint(infoButton_topImage, skin.color2);
            break;
        case SkinnedType::loadingMenu:
            Tint(loadingScreen_background, skin.color3);
            // The track has the same colour as the bar but an alpha of 0.2, so the bar stands out
            // as the filled part.
            Tint(loadingScreen_loadingImageBackground, WithAlpha(skin.color4, 0.2f));
            Tint(loadingScreen_loadingImage, skin.color4);
            Tint(loadingScreen_loadingText, skin.color4);
            break;
        case SkinnedType::uiButton:
            // WithAlpha works on a copy of the colour, so the skin's color1 keeps its own alpha
            // for the other objects that use it.
            Tint(menuButton_image, WithAlpha(skin.color1, 0.5f));
            Tint(menuButton_text, skin.color2);
            break;
    }
}

void Skinner::RemapReferences(const engine::ReferenceMap& map) {
    // The loops run over pointers to the fields, so RemapRef changes the members themselves; a
    // list of Ref values would remap copies. Images and texts need separate loops because their
    // Ref types differ.
    for (auto* r : {&menuButton_image, &galleryItemButton_image, &splash_image, &logo_image,
                    &infoButton_bottomImage, &infoButton_topImage, &loadingScreen_background,
                    &loadingScreen_loadingImageBackground, &loadingScreen_loadingImage})
        engine::RemapRef(*r, map);
    for (auto* r : {&menuButton_text, &galleryItemButton_text, &loadingScreen_loadingText})
        engine::RemapRef(*r, map);
}

}  // namespace velmora
