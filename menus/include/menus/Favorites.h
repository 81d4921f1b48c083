#pragma once
// The favourite toggles of the browsing cards and banners: the user lists (DataKeeper) hold
// the state and save every change at once; the list menus that show favourites are told by
// the name of their scene object.
#include <string>
#include <string_view>

namespace velmora::favorites {

// The scene objects told of a change with the message "OnFavoritesChanged".
inline constexpr std::string_view kMyChannelsObject = "MyChannels";
inline constexpr std::string_view kFavoritesObject = "Favorites";

[[nodiscard]] bool IsChannel(const std::string& channelId);
[[nodiscard]] bool IsExperience(const std::string& experienceId);
// Removes the id when it is a favourite, adds it otherwise, and tells `notify` when that
// object exists. Returns whether it is a favourite now. Without user lists (no keeper in the
// scene) nothing changes: one warning, and the old state is returned.
bool ToggleChannel(const std::string& channelId, std::string_view notify = kMyChannelsObject);
bool ToggleExperience(const std::string& experienceId, std::string_view notify = kFavoritesObject);
// Sends "OnFavoritesChanged" to the active scene object named `objectName`, if there is one.
void Notify(std::string_view objectName);

}  // namespace velmora::favorites
