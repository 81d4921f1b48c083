#pragma once
// The virtual room the simulated AR device stands in: flat surfaces, pictures on them and where
// the device starts. The JSON form is described in docs/ar-room.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Pose.h"
#include "engine/math/Vector2.h"

namespace engine::ar {

struct RoomPlane {
    std::string name;
    Pose pose;     // centre; the rectangle spans the pose's x and z axes, normal its up axis
    Vector2 size;  // metres along x and z
};

struct RoomImage {
    std::string name;
    Pose pose;                      // centre; the picture lies in the pose's x-z plane
    float width = 0;                // metres
    std::filesystem::path picture;  // absolute, resolved against the room file's folder
};

struct Room {
    Pose cameraStart;
    std::vector<RoomPlane> planes;
    std::vector<RoomImage> images;

    // A 10 m by 10 m floor 1.4 m below the device, which starts at the origin looking along +z.
    static Room Default();
};

// Parses a room document; a failure is one line naming the place and the fault. Relative
// picture paths are resolved against `baseDir`.
Result<Room> ParseRoom(std::string_view json, const std::filesystem::path& baseDir = {});
// Reads and parses a room file; the failure's line starts with "room file '<path>': ".
Result<Room> LoadRoomFile(const std::filesystem::path& path);

// The room that simulated AR devices created from now on use (the default room until set).
void SetConfiguredRoom(Room room);
[[nodiscard]] const Room& ConfiguredRoom();
void ResetConfiguredRoom();
// LoadRoomFile, then SetConfiguredRoom on success; the configured room is untouched on failure.
Result<void> ConfigureRoomFromFile(const std::filesystem::path& path);

}  // namespace engine::ar
