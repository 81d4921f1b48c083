/*
 * Turns a JSON description of a room into a Room of planes and images, and holds the one room that
 * is configured for the process. LoadRoomFile reads the text and passes it with the file's folder
 * to ParseRoom, which runs ParseDocument over the parsed JSON. The helpers throw RoomError at the
 * first problem, with the path of the field at fault, and ParseRoom turns that into a failed
 * Result. ConfigureRoomFromFile replaces the stored room only once the whole file has been
 * accepted.
 */
#include "engine/ar/Room.h"

#include "engine/ar/SimulatedARDevice.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/math/Quaternion.h"
#include "engine/serialize/Serialize.h"

namespace engine::ar {

namespace {

using json = serialize::Json;

// Thrown inside the parser only; ParseRoom turns it into the failure's line.
struct RoomError {
    std::string text;
};

[[noreturn]] void Reject(const std::string& where, const std::string& what) {
    throw RoomError{where + ": " + what};
}

// Unknown keys are refused, not skipped, so a misspelt optional key such as "eulr" is reported and
// does not quietly leave the default rotation. The object check also comes first for the key
// lookups that callers make afterwards.
void CheckKeys(const json& obj, const std::string& where, const std::set<std::string>& allowed) {
    if (!obj.is_object()) Reject(where, "expected an object");
    for (const auto& [key, value] : obj.items()) {
        if (!allowed.contains(key)) Reject(where, "unknown key \"" + key + "\"");
    }
}

float Number(const json& v, const std::string& where) {
    if (!v.is_number()) Reject(where, "expected a number");
    double d = v.get<double>();
    // Exactly 1e6 passes and 1000001 does not, so the cast to float below cannot overflow. The
    // finite test is needed as well, because NaN compares false with the limit.
    if (!std::isfinite(d) || std::fabs(d) > 1e6) Reject(where, "number out of range");
    return static_cast<float>(d);
}

template <size_t N>
std::array<float, N> Numbers(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != N) {
        Reject(where, "expected an array of " + std::to_string(N) + " numbers");
    }
    std::array<float, N> out{};
    // The index joins the path, so a bad third value is reported as, say, "planes[2].position[2]".
    for (size_t i = 0; i < N; ++i)
        out[i] = Number(v[i], where + "[" + std::to_string(i) + "]");
    return out;
}

Vector3 Vec3(const json& v, const std::string& where) {
    auto a = Numbers<3>(v, where);
    return {a[0], a[1], a[2]};
}

// A part that is absent keeps the value of a default Pose. Planes and images must give a position,
// the camera need not, and "euler" is optional for all three.
Pose ReadPose(const json& obj, const std::string& where, bool positionRequired) {
    Pose pose;
    if (obj.contains("position")) {
        pose.position = Vec3(obj["position"], where + ".position");
    } else if (positionRequired) {
        Reject(where, "missing \"position\"");
    }
    if (obj.contains("euler"))
        pose.rotation = Quaternion::Euler(Vec3(obj["euler"], where + ".euler"));
    return pose;
}

std::string Name(const json& obj, const std::string& where, const std::string& fallback) {
    if (!obj.contains("name")) return fallback;
    if (!obj["name"].is_string()) Reject(where + ".name", "expected a text");
    return obj["name"].get<std::string>();
}

// Null means the key is absent and the caller skips that section; a key that is present with
// another type is an error. The pointer leads into doc and is good only while doc lives.
const json* ArrayField(const json& doc, const char* key) {
    if (!doc.contains(key)) return nullptr;
    if (!doc[key].is_array()) Reject(key, "expected an array");
    return &doc[key];
}

Room ParseDocument(const json& doc, const std::filesystem::path& baseDir) {
    if (!doc.is_object()) Reject("document", "expected a JSON object");
    CheckKeys(doc, "document", {"camera", "planes", "images"});
    Room room;
    if (doc.contains("camera")) {
        CheckKeys(doc["camera"], "camera", {"position", "euler"});
        room.cameraStart = ReadPose(doc["camera"], "camera", false);
    }
    if (const json* planes = ArrayField(doc, "planes")) {
        for (size_t i = 0; i < planes->size(); ++i) {
            std::string where = "planes[" + std::to_string(i) + "]";
            const json& p = (*planes)[i];
            CheckKeys(p, where, {"name", "position", "euler", "size"});
            RoomPlane plane;
            // The fallback name uses the index from 0, so an unnamed second plane is "plane 1".
            plane.name = Name(p, where, "plane " + std::to_string(i));
            plane.pose = ReadPose(p, where, true);
            if (!p.contains("size")) Reject(where, "missing \"size\"");
            auto size = Numbers<2>(p["size"], where + ".size");
            // Zero is refused too, so a plane taken from a document has an area.
            if (size[0] <= 0 || size[1] <= 0) Reject(where + ".size", "both sides must be above 0");
            plane.size = {size[0], size[1]};
            room.planes.push_back(std::move(plane));
        }
    }
    if (const json* images = ArrayField(doc, "images")) {
        for (size_t i = 0; i < images->size(); ++i) {
            std::string where = "images[" + std::to_string(i) + "]";
            const json& p = (*images)[i];
            CheckKeys(p, where, {"name", "position", "euler", "width", "picture"});
            RoomImage image;
            image.name = Name(p, where, "image " + std::to_string(i));
            image.pose = ReadPose(p, where, true);
            if (!p.contains("width")) Reject(where, "missing \"width\"");
            image.width = Number(p["width"], where + ".width");
            if (image.width <= 0) Reject(where + ".width", "must be above 0");
            if (!p.contains("picture") || !p["picture"].is_string()) {
                Reject(where + ".picture", "expected the path of a picture file");
            }
            std::filesystem::path picture = p["picture"].get<std::string>();
            // A relative path starts from baseDir, not from the working directory: "a.png" with
            // baseDir "rooms" becomes "rooms/a.png". An absolute path is left as it is.
            if (picture.is_relative()) picture = baseDir / picture;
            // With an error_code the file test returns false on a system error and does not throw;
            // ParseRoom catches only RoomError and the JSON exceptions.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(picture, ec)) {
                Reject(where + ".picture", "no such file '" + picture.string() + "'");
            }
            image.picture = picture;
            // Tracking knows a picture by its name, letter case aside, so one name is one
            // picture.
            for (const RoomImage& other : room.images) {
                // Fallback names take part as well: if the first image is called "Image 1", an
                // unnamed second one becomes "image 1" and is refused.
                if (SameImageName(other.name, image.name))
                    Reject(where + ".name", "\"" + image.name + "\" is used twice");
            }
            room.images.push_back(std::move(image));
        }
    }
    return room;
}

Room& ConfiguredRoomStorage() {
    // Built on first use. Setting and resetting assign into this same object, so its address stays
    // the same for the whole run.
    static Room room = Room::Default();
    return room;
}

}  // namespace

Room Room::Default() {
    Room room;
    room.planes.push_back({"floor", Pose({0, -1.4f, 0}, Quaternion::identity()), {10, 10}});
    return room;
}

Result<Room> ParseRoom(std::string_view text, const std::filesystem::path& baseDir) {
    // Every parser failure, an overflowing number (1e999) too, is the one line.
    json doc;
    if (auto r = serialize::ParseJson(text, doc); !r) return r.failure();
    try {
        return ParseDocument(doc, baseDir);
    } catch (const RoomError& e) {
        // The text already holds the path of the field, so nothing is added here.
        return engine::Fail(e.text);
    } catch (const json::exception& e) {
        return engine::Fail("document: " + serialize::JsonErrorText(e));
    }
}

Result<Room> LoadRoomFile(const std::filesystem::path& path) {
    std::string prefix = "room file '" + path.string() + "': ";
    std::error_code ec;
    // Tested before opening, since on some platforms a directory can be opened as a stream and
    // would then read as empty text.
    if (!std::filesystem::is_regular_file(path, ec)) return engine::Fail(prefix + "no such file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Fail(prefix + "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // The file's own folder becomes the base, so pictures can be named relative to the room file.
    auto room = ParseRoom(text.str(), path.parent_path());
    // The parser knows nothing of the file, so its name is put in front here: room file 'a.json':
    // planes[0]: missing "size".
    if (!room) return engine::Fail(prefix + room.error());
    return room;
}

void SetConfiguredRoom(Room room) {
    ConfiguredRoomStorage() = std::move(room);
}
// The reference shows later changes made by SetConfiguredRoom and ResetConfiguredRoom; copy the
// room to keep a fixed state.
const Room& ConfiguredRoom() {
    return ConfiguredRoomStorage();
}
void ResetConfiguredRoom() {
    ConfiguredRoomStorage() = Room::Default();
}

Result<void> ConfigureRoomFromFile(const std::filesystem::path& path) {
    auto room = LoadRoomFile(path);
    // On failure the room configured before stays in use.
    if (!room) return room.failure();
    SetConfiguredRoom(std::move(*room));
    return Ok();
}

}  // namespace engine::ar
