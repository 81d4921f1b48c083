/*
 * Checks how a JSON room description becomes a Room, and how a room file becomes the room the
 * process is configured with. The parsing cases hand text and a base folder to ParseRoom, then
 * read either the Room or a one-line error that begins with the place in the document where
 * reading stopped. The file cases write small documents to a temporary folder and load them by
 * path, which puts the path in front of the same message. The configured room is shared by the
 * whole process, so the case that changes it resets it before it ends.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ar/Room.h"
#include "support/MathExpect.h"
#include "support/TempDir.h"

using namespace engine;
using namespace engine::ar;
using testsupport::Near;

TEST(Room, DefaultRoomHasAFloorBelowTheStartingCamera) {
    Room room = Room::Default();
    // A wrong count has to end the test here, because the lines below index planes[0].
    ASSERT_EQ(room.planes.size(), 1u);
    EXPECT_EQ(room.planes[0].name, "floor");
    // The height is compared as a difference, so what is pinned is the camera standing 1.4 above
    // the floor, not where either of them lies.
    EXPECT_FLOAT_EQ(room.cameraStart.position.y - room.planes[0].pose.position.y, 1.4f);
    EXPECT_TRUE(Near(room.planes[0].pose.up(), Vector3::up()));
}

TEST(Room, ParsesPlanesImagesAndCamera) {
    testsupport::TempDir dir;
    // ParseRoom reports a picture that is not on disk, so the file must exist first. Three letters
    // are enough, as parsing does not decode the picture. The temporary stream closes at the end
    // of this statement, so the file is complete before the parse.
    std::ofstream(dir.path() / "poster.png") << "png";
    const char* text = R"({
        "camera": {"position": [0, 1.5, 0], "euler": [10, 0, 0]},
        "planes": [
            {"name": "floor", "position": [0, 0, 0], "size": [6, 4]},
            {"position": [0, 1.5, 3], "euler": [-90, 0, 0], "size": [4, 3]}
        ],
        "images": [{"name": "poster", "position": [0, 1.5, 2.99], "euler": [-90, 0, 0],
                    "width": 0.5, "picture": "poster.png"}]
    })";
    auto parsed = ParseRoom(text, dir.path());
    ASSERT_TRUE(parsed) << parsed.error();
    const Room& room = *parsed;
    EXPECT_TRUE(Near(room.cameraStart.position, {0, 1.5f, 0}));
    EXPECT_TRUE(testsupport::SameRotation(room.cameraStart.rotation, Quaternion::Euler(10, 0, 0)));
    ASSERT_EQ(room.planes.size(), 2u);
    // The second plane has no name and gets one from its index in the whole array, counted from 0,
    // not from its place among the unnamed ones.
    EXPECT_EQ(room.planes[1].name, "plane 1");
    // Without a rotation a plane's up is +y. Turning it by -90 degrees about x swings that to -z,
    // so this wall at z = 3 faces back towards the camera at z = 0.
    EXPECT_TRUE(Near(room.planes[1].pose.up(), {0, 0, -1}));
    EXPECT_EQ(room.planes[0].size, Vector2(6, 4));
    ASSERT_EQ(room.images.size(), 1u);
    // The document gives a bare file name; the result is that name joined to the folder passed to
    // ParseRoom.
    EXPECT_EQ(room.images[0].picture, dir.path() / "poster.png");
    EXPECT_FLOAT_EQ(room.images[0].width, 0.5f);
}

TEST(Room, MalformedDocumentsGiveOneClearLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The messages are compared in full, so they fix the notation of a place: keys joined by dots,
    // array indexes in brackets from 0. A size side of 0 is refused like a negative one would be.
    // The value 1e30 would fit even a float, so the range check on positions is tighter than the
    // number type.
    const Case cases[] = {
        {"[1, 2]", "document: expected a JSON object"},
        {R"({"planes": {}})", "planes: expected an array"},
        {R"({"planes": [{"size": [1, 1]}]})", "planes[0]: missing \"position\""},
        {R"({"planes": [{"position": [0, 0, 0]}]})", "planes[0]: missing \"size\""},
        {R"({"planes": [{"position": [0, 0], "size": [1, 1]}]})",
         "planes[0].position: expected an array of 3 numbers"},
        {R"({"planes": [{"position": [0, "a", 0], "size": [1, 1]}]})",
         "planes[0].position[1]: expected a number"},
        {R"({"planes": [{"position": [0, 0, 0], "size": [1, 0]}]})",
         "planes[0].size: both sides must be above 0"},
        {R"({"planes": [{"position": [0, 0, 0], "size": [1, 1], "colour": 3}]})",
         "planes[0]: unknown key \"colour\""},
        {R"({"plane": []})", "document: unknown key \"plane\""},
        {R"({"camera": {"position": [0, 0, 1e30]}})", "camera.position[2]: number out of range"},
        {R"({"images": [{"position": [0, 0, 0], "width": 1, "picture": "nothere.png"}]})",
         "images[0].picture: no such file '/nowhere/nothere.png'"},
        {R"({"images": [{"position": [0, 0, 0], "width": -1, "picture": "x.png"}]})",
         "images[0].width: must be above 0"},
        {R"({"images": [{"position": [0, 0, 0], "picture": "x.png"}]})",
         "images[0]: missing \"width\""},
        {R"({"images": [{"position": [0, 0, 0], "width": 1, "picture": 3}]})",
         "images[0].picture: expected the path of a picture file"},
        {R"({"images": [{"name": 3, "position": [0, 0, 0], "width": 1, "picture": "x.png"}]})",
         "images[0].name: expected a text"},
        {R"({"images": [{"position": [0, 0, 0], "width": 1, "picture": "x.png", "height": 1}]})",
         "images[0]: unknown key \"height\""},
    };
    for (const auto& c : cases) {
        // The base folder does not exist, so x.png is missing too. The cases with a bad width, a
        // bad name or an unknown key therefore also fix that those errors are reported ahead of
        // the missing picture.
        auto parsed = ParseRoom(c.text, "/nowhere");
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), c.error);
    }
    // The array is cut off before it closes, so this fails in the JSON reader and not in the
    // checks of the table above.
    auto parsed = ParseRoom("{\"planes\": [");
    ASSERT_FALSE(parsed);
    // rfind with position 0 can match at the start and nowhere else, which makes it a starts-with
    // test. The rest of the line is the JSON library's own wording and is left open.
    EXPECT_EQ(parsed.error().rfind("not valid JSON (parse error at line 1", 0), 0u)
        << parsed.error();
    EXPECT_EQ(parsed.error().find('\n'), std::string::npos);
}

// The JSON library reports a number beyond a double as a range error, not a parse error; it
// must still come back as the one line, wherever the number sits.
TEST(Room, OverflowingNumbersGiveOneClearLine) {
    // The largest double is about 1.8e308, so 1e400 and 1e999 both overflow. The numbers sit in
    // planes, camera and images, with both signs and two spellings of the exponent.
    const char* cases[] = {
        R"({"planes":[{"position":[1e999,0,0],"size":[1,1]}]})",
        R"({"planes":[{"position":[0,0,0],"size":[1,-1e999]}]})",
        R"({"camera":{"position":[0,1e400,0]}})",
        R"({"camera":{"euler":[0,0,1E+999]}})",
        R"({"images":[{"position":[0,0,0],"width":1e999,"picture":"x.png"}]})",
    };
    for (const char* text : cases) {
        // It starts out as a success, so the failure found below must come from the assignment. It
        // is declared outside the macro because the macro runs its statement in a block of its
        // own.
        Result<Room> parsed = Room::Default();
        ASSERT_NO_THROW(parsed = ParseRoom(text, "/nowhere")) << text;
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().rfind("not valid JSON (number overflow parsing '", 0), 0u)
            << parsed.error();
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos);
    }
}

TEST(Room, LoadRoomFilePrefixesThePathAndConfiguresOnSuccess) {
    testsupport::TempDir dir;
    auto missing = LoadRoomFile(dir.path() / "none.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "room file '" + (dir.path() / "none.json").string() + "': no such file");

    // This is valid JSON with the wrong kind of value, so the error comes from the room checks and
    // shows the path prefix joined to a place in the document.
    std::ofstream(dir.path() / "bad.json") << "{\"planes\": 3}";
    EXPECT_EQ(ConfigureRoomFromFile(dir.path() / "bad.json").error(),
              "room file '" + (dir.path() / "bad.json").string() + "': planes: expected an array");
    // These two checks count on the configured room having been the default one, with its single
    // floor plane, when this test began.
    EXPECT_EQ(ConfiguredRoom().planes.size(), 1u);
    EXPECT_EQ(ConfiguredRoom().planes[0].name, "floor") << "a failed load leaves the room alone";

    std::ofstream(dir.path() / "good.json")
        << R"({"planes": [{"name": "table", "position": [0, -0.6, 1], "size": [1, 1]}]})";
    auto configured = ConfigureRoomFromFile(dir.path() / "good.json");
    EXPECT_TRUE(configured) << configured.error();
    ASSERT_EQ(ConfiguredRoom().planes.size(), 1u);
    EXPECT_EQ(ConfiguredRoom().planes[0].name, "table");
    // The configured room outlives this test. Without the reset, later tests in the same process
    // would start with the table room.
    ResetConfiguredRoom();
    EXPECT_EQ(ConfiguredRoom().planes[0].name, "floor");
}

// Tracking knows a picture by its name, letter case aside: two pictures of one name would be
// one trackable in two places.
TEST(Room, TwoPicturesOfOneNameAreRefused) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "a.png") << "png";
    // The first and third names differ in letter case alone. The three entries share one picture
    // file, so the same file used again is no reason for refusal; only the name counts.
    const char* text = R"({"images": [
        {"name": "Poster", "position": [0, 0, 0], "width": 1, "picture": "a.png"},
        {"name": "other", "position": [0, 0, 1], "width": 1, "picture": "a.png"},
        {"name": "poster", "position": [0, 0, 2], "width": 1, "picture": "a.png"}]})";
    auto parsed = ParseRoom(text, dir.path());
    ASSERT_FALSE(parsed);
    // The error points at the later of the two entries and quotes the name as that entry spells
    // it.
    EXPECT_EQ(parsed.error(), "images[2].name: \"poster\" is used twice");
    // Unnamed pictures get names of their own.
    auto unnamed = ParseRoom(R"({"images": [
        {"position": [0, 0, 0], "width": 1, "picture": "a.png"},
        {"position": [0, 0, 1], "width": 1, "picture": "a.png"}]})",
                             dir.path());
    ASSERT_TRUE(unnamed) << unnamed.error();
    EXPECT_EQ(unnamed->images[1].name, "image 1");
}
