/*
 * Shows a menu picture from memory, from a PNG in the data folder or from the network, tried in
 * that order by Load. A download is first saved by OnImageDownloaded, which then calls Load again,
 * so the sprite is built from the file in either case. The image to fill is kept in targetImage
 * during the download; a later Load with another image changes where the answer lands.
 */
#include "storage/MenuAsset.h"

#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Image.h"
#include "storage/CacheManager.h"
#include "storage/FileManager.h"
#include "storage/MenuUtilities.h"
#include "storage/SafeFiles.h"

namespace velmora {

namespace {

void Register(const std::string& path) {
    auto& cache = CacheManager::Instance();
    cache.Cache(cache.menuAssetsCachePool, path);
}

// The picture shows in its own colours: the image's colour was the plate standing in for it.
void Show(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (!image) return;
    image->sprite = sprite;
    image->color = engine::Color::white();
}

}  // namespace

std::string MenuAsset::GetCacheLocation() const {
    if (!storage::IsSafePathPart(id)) {
        storage::LogUnsafeIdentifier("picture id", id);
        return {};
    }
    return FileManager::DataPath("/cache/menus/assets/" + id + ".png");
}

void MenuAsset::Load(engine::Image* image) {
    targetImage = image;
    if (id.empty() && url.empty()) {  // a record for a picture the backend did not send
        engine::Log::Info("Skipping image because no url");
        return;
    }
    const std::string path = GetCacheLocation();
    if (path.empty()) return;
    if (auto sprite = CacheManager::Instance().LoadFromActiveMenuCache(id + ".sprite")) {
        Show(targetImage.get(), sprite);
        Register(path);
        return;
    }
    if (!FileManager::FileExists(path)) {
        if (url.empty()) {
            engine::Log::Info("Skipping image because no url");
            return;
        }
        // The answer may come after this object is gone, so the weak pointer is tested before
        // `this` is touched.
        std::weak_ptr<char> alive = alive_;
        MenuUtilities::GetImageAsset(url, [this, alive](std::shared_ptr<engine::Texture2D> p) {
            if (!alive.expired()) OnImageDownloaded(std::move(p));
        });
        return;
    }
    auto texture = FileManager::LoadImageFile(path);
    if (!texture) {
        // A damaged copy would be shown as nothing for good; fetch it again instead.
        engine::Log::Warning("Invalid file, deleting");
        FileManager::DeleteFile(path);
        // Without a url the file is simply gone, and a later Load that finds no sprite in memory
        // stops at the missing file.
        if (!url.empty()) {
            std::weak_ptr<char> alive = alive_;
            MenuUtilities::GetImageAsset(url, [this, alive](std::shared_ptr<engine::Texture2D> p) {
                if (!alive.expired()) OnImageDownloaded(std::move(p));
            });
        }
        return;
    }
    texture->name = id + ".texture2d";
    auto made = engine::Sprite::Create(texture,
                                       engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                    static_cast<float>(texture->height())),
                                       engine::Vector2(0, 0));
    if (!made) {
        engine::Log::Error(made.error());
        return;
    }
    std::shared_ptr<engine::Sprite> sprite = std::move(*made);
    // The memory look-up at the top of Load asks for this same text; change the two together.
    sprite->name = id + ".sprite";
    // The members are set only once the sprite exists, so a failure above leaves the previous
    // picture in place.
    myTexture = std::move(texture);
    mySprite = std::move(sprite);
    CacheManager::Instance().SaveToActiveMenuCache(*this);
    Show(targetImage.get(), mySprite);
    Register(path);
}

void MenuAsset::OnImageDownloaded(std::shared_ptr<engine::Texture2D> picture) {
    // Null means the download failed; the image keeps what it showed.
    if (!picture) return;
    const std::string path = GetCacheLocation();
    if (path.empty()) return;
    // The file comes first because Load reads from it. If it cannot be saved, the picture is not
    // shown either.
    if (auto saved = FileManager::SaveImageFile(path, *picture); !saved) {
        engine::Log::Error(saved.error());
        return;
    }
    Load(targetImage.get());
    Register(path);
}

void MenuAsset::Unload() {
    // Destroyed before the references are dropped, since the image may share the sprite and keep
    // it alive.
    if (myTexture) myTexture->DestroyAsset();
    if (mySprite) mySprite->DestroyAsset();
    myTexture.reset();
    mySprite.reset();
}

}  // namespace velmora
