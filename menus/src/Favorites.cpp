/*
 * Reads and toggles the user's favourite channels and experiences, which DataKeeper holds. A
 * toggle changes the list first and then tells the named object, so that a receiver looking up the
 * list sees the new state. Without a DataKeeper nothing counts as a favourite and toggles change
 * nothing.
 */
#include "menus/Favorites.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "storage/DataKeeper.h"

namespace velmora::favorites {

bool IsChannel(const std::string& channelId) {
    const DataKeeper* keeper = DataKeeper::Instance();
    return keeper && keeper->IsFavoriteChannel(channelId);
}

bool IsExperience(const std::string& experienceId) {
    const DataKeeper* keeper = DataKeeper::Instance();
    return keeper && keeper->IsFavoriteExperience(experienceId);
}

bool ToggleChannel(const std::string& channelId, std::string_view notify) {
    DataKeeper* keeper = DataKeeper::Instance();
    if (!keeper) {
        engine::Log::Warning("No user lists to keep the favourite channel " + channelId + " in");
        return false;
    }
    const bool wasFavorite = keeper->IsFavoriteChannel(channelId);
    if (wasFavorite)
        keeper->RemoveFavoriteChannel(channelId);
    else
        keeper->AddFavoriteChannel(channelId);
    Notify(notify);
    // The state after the toggle: an entry that was a favourite has been removed, so the result is
    // false. Callers can show it without asking again.
    return !wasFavorite;
}

bool ToggleExperience(const std::string& experienceId, std::string_view notify) {
    DataKeeper* keeper = DataKeeper::Instance();
    if (!keeper) {
        engine::Log::Warning("No user lists to keep the favourite experience " + experienceId +
                             " in");
        return false;
    }
    const bool wasFavorite = keeper->IsFavoriteExperience(experienceId);
    if (wasFavorite)
        keeper->RemoveFavoriteExperience(experienceId);
    else
        keeper->AddFavoriteExperience(experienceId);
    Notify(notify);
    return !wasFavorite;
}

// An empty name means nobody is to be told, and a name that matches no object is passed over
// silently.
void Notify(std::string_view objectName) {
    if (objectName.empty()) return;
    if (engine::GameObject* target = engine::GameObject::Find(objectName))
        target->SendMessage("OnFavoritesChanged");
}

}  // namespace velmora::favorites
