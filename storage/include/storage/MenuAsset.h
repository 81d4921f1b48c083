#pragma once
// A picture shown by the menus (thumbnail, header, logo): its record (url, id, timestamp: the
// cached form), its PNG copy in the cache and, while on screen, the texture and sprite kept in
// the manager's in-memory list.
//
//   record.thumbnail.Load(buttonImage);  // memory, then disk, then the network
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/serialize/Serialize.h"

namespace engine {
class Image;
class Sprite;
class Texture2D;
}  // namespace engine

namespace velmora {

struct MenuAsset {
    std::string url;
    std::string id;
    std::string updatedAt;
    std::shared_ptr<engine::Texture2D> myTexture;  // named id + ".texture2d"
    std::shared_ptr<engine::Sprite> mySprite;      // named id + ".sprite"
    engine::Ref<engine::Image> targetImage;

    MenuAsset() = default;
    MenuAsset(std::string url_, std::string id_, std::string updatedAt_ = {})
        : url(std::move(url_)), id(std::move(id_)), updatedAt(std::move(updatedAt_)) {}
    // A copy is a record of its own: a download started by the original never reports to it.
    MenuAsset(const MenuAsset& o)
        : url(o.url),
          id(o.id),
          updatedAt(o.updatedAt),
          myTexture(o.myTexture),
          mySprite(o.mySprite),
          targetImage(o.targetImage) {}
    // Assigned, it is the other picture: a download the old one started no longer reports here
    // (it would be saved and shown under the new id).
    MenuAsset& operator=(const MenuAsset& o) {
        if (this == &o) return *this;
        url = o.url;
        id = o.id;
        updatedAt = o.updatedAt;
        myTexture = o.myTexture;
        mySprite = o.mySprite;
        targetImage = o.targetImage;
        alive_ = std::make_shared<char>();
        return *this;
    }

    // From an image reference {"url","id","updatedAt"}; missing keys give empty texts.
    static MenuAsset FromJson(const engine::serialize::Json& imageReference);
    bool operator==(const MenuAsset& o) const {
        return url == o.url && id == o.id && updatedAt == o.updatedAt;
    }

    // data root + "/cache/menus/assets/{id}.png"; empty (after an error line) for an id that
    // cannot name a file.
    [[nodiscard]] std::string GetCacheLocation() const;
    // Shows the picture in `image` (may be null): from memory when loaded, else from the cached
    // PNG, else downloaded. Every showing registers the PNG with the menu-picture pool.
    void Load(engine::Image* image);
    void OnImageDownloaded(std::shared_ptr<engine::Texture2D> picture);
    // Destroys the texture and sprite (for every holder).
    void Unload();

    static void Fields(engine::serialize::FieldList<MenuAsset>& f) {
        f("url", &MenuAsset::url)("id", &MenuAsset::id)("updatedAt", &MenuAsset::updatedAt);
    }

  private:
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace velmora
