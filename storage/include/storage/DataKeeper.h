#pragma once
// The user lists (favourite channels and experiences, watchlists, history) of the signed-in
// brand, or the shared lists when none is signed in, kept in one JSON file each:
// data root + "/data.json", or "/data_" + brand id + ".json". Every change is saved at once.
//
// The keeper sits on a scene object that survives scene loads; a second keeper (a scene
// reload builds one) destroys its own object and leaves the first in place.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/serialize/Serialize.h"

namespace velmora {

class DataKeeper : public engine::Component {
  public:
    struct UserData {
        std::vector<std::string> favoriteChannels;
        std::vector<std::string> favoriteExperiences;
        std::vector<std::string> watchlistExperiences;
        std::vector<std::string> watchlistChannels;
        std::vector<std::string> historyExperiences;

        static void Fields(engine::serialize::FieldList<UserData>& f) {
            f("favoriteChannels", &UserData::favoriteChannels)("favoriteExperiences",
                                                               &UserData::favoriteExperiences)(
                "watchlistExperiences", &UserData::watchlistExperiences)(
                "watchlistChannels", &UserData::watchlistChannels)("historyExperiences",
                                                                   &UserData::historyExperiences);
        }
    };

    [[nodiscard]] static DataKeeper* Instance() { return _instance.get(); }
    static engine::Ref<DataKeeper> _instance;

    // Empty when the stored brand id cannot name a file: the lists then live in memory only.
    std::string dataPath;
    std::optional<UserData> data;

    void Awake() override;
    void OnDestroy() override;

    // Recomputes dataPath from "brand_id" and reloads the lists.
    void UpdateDataInstance();
    // Reads dataPath; a missing file gives empty lists. A damaged file is kept aside as
    // "<name>.corrupt" (one warning) and the lists start empty.
    void LoadData();
    void SaveData();

    void AddFavoriteChannel(const std::string& channelId);
    void RemoveFavoriteChannel(const std::string& channelId);
    void AddFavoriteExperience(const std::string& experienceId);
    void RemoveFavoriteExperience(const std::string& experienceId);
    void AddHistoryExperience(const std::string& experienceId);
    void AddWatchlistExperience(const std::string& experienceId);
    void RemoveWatchlistExperience(const std::string& experienceId);
    [[nodiscard]] bool IsFavoriteChannel(const std::string& channelId) const;
    [[nodiscard]] bool IsFavoriteExperience(const std::string& experienceId) const;
    void ClearData();

    // The user-lists file for the current stored brand; empty for a brand id that cannot be
    // part of a file name.
    [[nodiscard]] static std::string CurrentDataPath();

  private:
    UserData& Lists();
    void Append(std::vector<std::string> UserData::*list, const std::string& id);
    void RemoveFirst(std::vector<std::string> UserData::*list, const std::string& id);
};

}  // namespace velmora
