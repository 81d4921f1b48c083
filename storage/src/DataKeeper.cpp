/*
 * Holds the user's favourite, history and watchlist ids for one brand and mirrors them to a JSON
 * file. Awake leads to UpdateDataInstance, which picks the path from the stored brand id, sweeps
 * leftover temporaries and loads the lists. From then on each add or remove edits the lists in
 * memory and rewrites the whole file at that path, until UpdateDataInstance runs again.
 */
#include "storage/DataKeeper.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"
#include "storage/FileManager.h"
#include "storage/SafeFiles.h"

namespace velmora {

engine::Ref<DataKeeper> DataKeeper::_instance;

void DataKeeper::Awake() {
    if (!_instance) {
        _instance = this;
        gameObject()->DontDestroyOnLoad();
    } else {
        engine::Destroy(gameObject());
    }
    UpdateDataInstance();
}

void DataKeeper::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the pointer to the instance that stays.
    if (_instance.get() == this) _instance = nullptr;
}

// Without a stored brand the file is "/data.json"; brand "x1" gives "/data_x1.json". A refused
// brand gives an empty path, which SaveData takes as an order not to write.
std::string DataKeeper::CurrentDataPath() {
    if (!engine::StoredSettings::HasKey(keys::brand_id)) return FileManager::DataPath("/data.json");
    const std::string brand = engine::StoredSettings::GetString(keys::brand_id);
    // An empty brand id is a name ("/data_.json"); one that could leave the folder is not.
    if (!brand.empty() && !storage::IsSafePathPart(brand)) {
        storage::LogUnsafeIdentifier("brand id", brand);
        return {};
    }
    return FileManager::DataPath("/data_" + brand + ".json");
}

void DataKeeper::UpdateDataInstance() {
    dataPath = CurrentDataPath();
    // Saves cut short by a kill leave ".data[_<brand>].json.tmp-XXXXXX" in the data root; the
    // lists of every brand are ours, and a save in progress holds its temporary locked.
    storage::RemoveStaleTemporaries(
        FileManager::DataRoot(), /*recursive=*/false, [](std::string_view target) {
            // Matches the names CurrentDataPath can build: "data_x1.json" passes, "database.json"
            // does not, so temporaries of other files in the root stay.
            return target == "data.json" ||
                   (target.starts_with("data_") && target.ends_with(".json"));
        });
    LoadData();
}

void DataKeeper::LoadData() {
    // Reset first, so a missing or unreadable file leaves empty lists and not those of the brand
    // loaded before.
    data = UserData{};
    auto text = FileManager::LoadTextFile(dataPath);
    if (!text) return;
    engine::serialize::Json j;
    // Parsed into a separate object, so a file that fails half way leaves nothing of itself in
    // data.
    UserData loaded;
    auto r = engine::serialize::ParseJson(*text, j);
    if (r) r = engine::serialize::Read(j, loaded);
    if (r) {
        data = std::move(loaded);
        return;
    }
    // Nothing the user saved is thrown away: the damaged file stays beside the new one.
    std::error_code ec;
    // Moved aside now because the next save writes to dataPath and would replace the damaged file.
    std::filesystem::rename(dataPath, dataPath + ".corrupt", ec);
    engine::Log::Warning("User lists " + dataPath + " are damaged (" + r.error() + "); kept as " +
                         dataPath + ".corrupt, starting empty");
}

void DataKeeper::SaveData() {
    if (!data) {
        engine::Log::Info("Nothing to save (data)!");
        return;
    }
    if (dataPath.empty()) return;  // refused brand id: already reported
    // The lists stay in memory for this run; the next save tries again.
    if (auto saved = FileManager::SaveClassToJson(dataPath, *data); !saved)
        engine::Log::Error(saved.error());
}

DataKeeper::UserData& DataKeeper::Lists() {
    // LoadData gives data a value even when it finds no usable file, so the dereference below
    // holds.
    if (!data) LoadData();
    return *data;
}

// The member pointer selects the list. Duplicates are kept: after adding "a" twice, one
// RemoveFirst still leaves an "a" behind.
void DataKeeper::Append(std::vector<std::string> UserData::*list, const std::string& id) {
    (Lists().*list).push_back(id);
    SaveData();
}

void DataKeeper::RemoveFirst(std::vector<std::string> UserData::*list, const std::string& id) {
    auto& v = Lists().*list;
    auto it = std::find(v.begin(), v.end(), id);
    if (it != v.end()) v.erase(it);
    // Written even when the id was not found.
    SaveData();
}

void DataKeeper::AddFavoriteChannel(const std::string& id) {
    Append(&UserData::favoriteChannels, id);
}
void DataKeeper::RemoveFavoriteChannel(const std::string& id) {
    RemoveFirst(&UserData::favoriteChannels, id);
}
void DataKeeper::AddFavoriteExperience(const std::string& id) {
    Append(&UserData::favoriteExperiences, id);
}
void DataKeeper::RemoveFavoriteExperience(const std::string& id) {
    RemoveFirst(&UserData::favoriteExperiences, id);
}
void DataKeeper::AddHistoryExperience(const std::string& id) {
    Append(&UserData::historyExperiences, id);
}
void DataKeeper::AddWatchlistExperience(const std::string& id) {
    Append(&UserData::watchlistExperiences, id);
}
void DataKeeper::RemoveWatchlistExperience(const std::string& id) {
    RemoveFirst(&UserData::watchlistExperiences, id);
}

// Does not load on demand as Lists does: until data is loaded the answer is false.
bool DataKeeper::IsFavoriteChannel(const std::string& id) const {
    if (!data) return false;
    const auto& v = data->favoriteChannels;
    return std::find(v.begin(), v.end(), id) != v.end();
}

bool DataKeeper::IsFavoriteExperience(const std::string& id) const {
    if (!data) return false;
    const auto& v = data->favoriteExperiences;
    return std::find(v.begin(), v.end(), id) != v.end();
}

// Empties the file at the current path too; the lists of other brands are untouched.
void DataKeeper::ClearData() {
    data = UserData{};
    SaveData();
}

}  // namespace velmora
