#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/ar/ARSession.h"
#include "engine/ar/ARTrackedImageManager.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Texture2D.h"
#include "support/MathExpect.h"

using namespace engine;
using namespace engine::ar;
using testsupport::Near;

namespace {

// A 40 x 30 checker board: something to track, 4:3.
std::shared_ptr<Texture2D> Checker(int w = 40, int h = 30) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t v = ((x / 5 + y / 5) % 2) ? 255 : 0;
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            t->pixels()[i] = t->pixels()[i + 1] = t->pixels()[i + 2] = v;
            t->pixels()[i + 3] = 255;
        }
    }
    return t;
}

std::shared_ptr<MutableReferenceImageLibrary> LibraryWith(const std::string& name, float width) {
    auto library = std::make_shared<MutableReferenceImageLibrary>();
    AddReferenceImageJob job = library->ScheduleAddImageJob(Checker(), name, width);
    job.Complete();
    EXPECT_EQ(job.state(), AddImageJobState::Succeeded) << job.error();
    return library;
}

// A poster 0.5 m wide on a wall 4 m ahead, facing the start.
Room PosterRoom() {
    Room room;
    room.planes.push_back({"wall", Pose({0, 0, 4}, Quaternion::Euler(-90, 0, 0)), {6, 3}});
    room.images.push_back(
        {"poster", Pose({0, 0.2f, 3.99f}, Quaternion::Euler(-90, 0, 0)), 0.5f, "poster.png"});
    return room;
}

// Where the camera stands to see the poster's centre from `degrees` off its normal, 3 m away.
Pose LookingAtPosterFrom(float degrees) {
    float rad = degrees * 3.14159265f / 180.0f;
    Vector3 poster{0, 0.2f, 3.99f};
    Vector3 at = poster + Vector3(std::sin(rad), 0, -std::cos(rad)) * 3.0f;
    return {at, Quaternion::Euler(0, -degrees, 0)};
}

}  // namespace

TEST(SimulatedImageTracking, StateFollowsTheView) {
    struct Case {
        const char* what;
        Pose camera;
        TrackingState expected;
    };
    const Case cases[] = {
        {"in view, facing it", {{0, 0.2f, 0}, Quaternion::identity()}, TrackingState::Tracking},
        {"at a slight angle", LookingAtPosterFrom(40), TrackingState::Tracking},
        // Its right half is outside the view's edge, 1.3 m to the side at 4 m.
        {"partly in view", {{-1.2f, 0.2f, 0}, Quaternion::identity()}, TrackingState::Limited},
        {"at a steep angle", LookingAtPosterFrom(70), TrackingState::Limited},
        {"out of view", {{0, 0.2f, 0}, Quaternion::Euler(0, 180, 0)}, TrackingState::None},
        {"from behind", {{0, 0.2f, 6}, Quaternion::Euler(0, 180, 0)}, TrackingState::None},
        {"beyond range", {{0, 0.2f, -5}, Quaternion::identity()}, TrackingState::None},
    };
    for (const Case& c : cases) {
        SimulatedARDevice device(PosterRoom());
        device.SetDevicePose(c.camera);
        EXPECT_EQ(device.SeeImage(PosterRoom().images[0].pose, {0.5f, 0.375f}), c.expected)
            << c.what;
    }
}

TEST(SimulatedImageTracking, FoundWhenFirstSeenWholeThenLimitedLostAndBack) {
    SimulatedARDevice device(PosterRoom());
    device.SetImageLibrary(LibraryWith("Poster", 0.5f));  // case aside, the room's "poster"
    device.SetImageTrackingEnabled(true);

    // Partly seen is not enough to recognise the picture.
    device.SetDevicePose({{-1.2f, 0.2f, 0}, Quaternion::identity()});
    device.Update(1 / 60.0f);
    EXPECT_TRUE(device.trackedImages().empty());

    struct Step {
        const char* what;
        Pose camera;
        TrackingState expected;
    };
    const Step steps[] = {
        {"seen whole: found", {{0, 0.2f, 0}, Quaternion::identity()}, TrackingState::Tracking},
        {"steep", LookingAtPosterFrom(70), TrackingState::Limited},
        {"left the view", {{0, 0.2f, 0}, Quaternion::Euler(0, 180, 0)}, TrackingState::None},
        {"partly again", {{-1.2f, 0.2f, 0}, Quaternion::identity()}, TrackingState::Limited},
        {"whole again", {{0, 0.2f, 1}, Quaternion::identity()}, TrackingState::Tracking},
    };
    for (const Step& s : steps) {
        device.SetDevicePose(s.camera);
        device.Update(1 / 60.0f);
        ASSERT_EQ(device.trackedImages().size(), 1u) << s.what;
        const XRTrackedImage& image = device.trackedImages()[0];
        EXPECT_EQ(image.trackingState, s.expected) << s.what;
        EXPECT_EQ(image.name, "Poster") << "the reference image's name";
        EXPECT_TRUE(Near(image.pose.position, {0, 0.2f, 3.99f}));
        // The printed width, the height from the picture's 4:3.
        EXPECT_NEAR(image.size.x, 0.5f, 1e-5f);
        EXPECT_NEAR(image.size.y, 0.375f, 1e-5f);
    }
}

TEST(SimulatedImageTracking, OnlyLibraryPicturesWhileEnabled) {
    SimulatedARDevice device(PosterRoom());
    device.SetDevicePose({{0, 0.2f, 0}, Quaternion::identity()});

    device.SetImageLibrary(LibraryWith("poster", 0.5f));
    device.Update(1 / 60.0f);
    EXPECT_TRUE(device.trackedImages().empty()) << "image tracking starts disabled";

    device.SetImageLibrary(LibraryWith("other picture", 0.5f));
    device.SetImageTrackingEnabled(true);
    device.Update(1 / 60.0f);
    EXPECT_TRUE(device.trackedImages().empty()) << "a picture not in the library";

    // A picture added to the library already set is looked for from the next frame.
    auto library = std::make_shared<MutableReferenceImageLibrary>();
    device.SetImageLibrary(library);
    device.Update(1 / 60.0f);
    EXPECT_TRUE(device.trackedImages().empty());
    library->ScheduleAddImageJob(Checker(), "poster", 0.5f).Complete();
    device.Update(1 / 60.0f);
    ASSERT_EQ(device.trackedImages().size(), 1u);
    const TrackableId id = device.trackedImages()[0].trackableId;
    EXPECT_NE(id, kInvalidTrackableId);
    EXPECT_NE(id, device.room().planes.empty() ? 0 : 1u) << "not the wall's id";

    // A library without it forgets it.
    device.SetImageLibrary(LibraryWith("other picture", 0.5f));
    EXPECT_TRUE(device.trackedImages().empty());
}

TEST(ReferenceImageLibrary, JobAddsOnAWorkerThread) {
    auto library = std::make_shared<MutableReferenceImageLibrary>();
    // Several jobs at once on one library: each lands once.
    std::vector<AddReferenceImageJob> jobs;
    for (int i = 0; i < 8; ++i)
        jobs.push_back(library->ScheduleAddImageJob(Checker(40 + i, 30), "p" + std::to_string(i),
                                                    0.1f * (i + 1)));
    for (auto& job : jobs) {
        job.Complete();
        job.Complete();  // twice is fine
        EXPECT_TRUE(job.isDone());
        EXPECT_EQ(job.state(), AddImageJobState::Succeeded) << job.error();
        EXPECT_EQ(job.error(), "");
    }
    ASSERT_EQ(library->count(), 8u);
    EXPECT_EQ(library->version(), 8u);
    std::vector<ReferenceImage> images = library->images();
    std::set<std::string> names;
    for (const ReferenceImage& r : images) {
        names.insert(r.name);
        int i = std::stoi(r.name.substr(1));
        EXPECT_NEAR(r.width, 0.1f * (i + 1), 1e-6f);
        EXPECT_EQ(r.pixelWidth, 40 + i);
        EXPECT_EQ(r.pixelHeight, 30);
    }
    EXPECT_EQ(names.size(), 8u);

    // A job dropped unfinished still finishes: its destructor waits for the worker.
    { AddReferenceImageJob dropped = library->ScheduleAddImageJob(Checker(), "late", 0.2f); }
    EXPECT_EQ(library->count(), 9u);
    // Moving a job over a running one waits for the first.
    AddReferenceImageJob a = library->ScheduleAddImageJob(Checker(), "a", 0.2f);
    a = library->ScheduleAddImageJob(Checker(), "b", 0.2f);
    a.Complete();
    EXPECT_EQ(library->count(), 11u);
}

TEST(ReferenceImageLibrary, RefusedPicturesFailTheJobAndAddNothing) {
    auto flat = std::make_shared<Texture2D>(8, 8);  // all black
    auto empty = std::make_shared<Texture2D>(0, 0);
    struct Case {
        const char* what;
        std::shared_ptr<const Texture2D> texture;
        std::string name;
        float width;
        const char* error;
    };
    const Case cases[] = {
        {"no picture", nullptr, "p", 0.5f, "no picture"},
        {"no name", Checker(), "", 0.5f, "the image has no name"},
        {"width 0", Checker(), "p", 0, "the physical width must be above 0"},
        {"negative width", Checker(), "p", -1, "the physical width must be above 0"},
        {"width NaN", Checker(), "p", std::numeric_limits<float>::quiet_NaN(),
         "the physical width must be above 0"},
        {"no pixels", empty, "p", 0.5f, "the picture has no pixels"},
        {"one flat colour", flat, "p", 0.5f, "the picture has no features (one flat colour)"},
    };
    for (const Case& c : cases) {
        auto library = std::make_shared<MutableReferenceImageLibrary>();
        AddReferenceImageJob job = library->ScheduleAddImageJob(c.texture, c.name, c.width);
        job.Complete();
        EXPECT_EQ(job.state(), AddImageJobState::Failed) << c.what;
        EXPECT_EQ(job.error(), c.error) << c.what;
        EXPECT_EQ(library->count(), 0u) << c.what;
        EXPECT_EQ(library->version(), 0u) << c.what;
    }
    AddReferenceImageJob none;
    EXPECT_TRUE(none.isDone());
    EXPECT_EQ(none.state(), AddImageJobState::Failed);
    none.Complete();
}

namespace {

// Records where its object stood when it woke, and what the tracked image said then.
class WakeProbe : public Component {
  public:
    Vector3 positionAtEnable;
    TrackableId idAtEnable = kInvalidTrackableId;
    int enables = 0;
    void OnEnable() override {
        ++enables;
        positionAtEnable = transform()->position();
        if (auto* image = GetComponent<ARTrackedImage>()) idAtEnable = image->trackableId;
    }
};

class TrackedImageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetConfiguredRoom(PosterRoom());
        origin = GameObject::Create("AR Session Origin");
        origin->transform()->localPosition = {1, 0, 0};  // session space is not world space
        session = origin->AddComponent<ARSession>();
        session->camera =
            GameObject::Create("AR Camera", origin->transform())->AddComponent<Camera>();
        manager = origin->AddComponent<ARTrackedImageManager>();
        device = session->simulatedDevice();
        manager->trackedImagesChanged.Add([this](const ARTrackedImagesChangedEventArgs& c) {
            Notice n;
            for (auto* i : c.added)
                n.added.push_back(i->referenceImageName);
            for (auto* i : c.updated)
                n.updated.push_back(TrackingStateName(i->trackingState));
            for (auto* i : c.removed)
                n.removed.push_back(i->referenceImageName);
            notices.push_back(n);
        });
    }
    void TearDown() override { ResetConfiguredRoom(); }

    struct Notice {
        std::vector<std::string> added, updated, removed;
    };
    Engine eng;
    GameObject* origin = nullptr;
    ARSession* session = nullptr;
    ARTrackedImageManager* manager = nullptr;
    SimulatedARDevice* device = nullptr;
    std::vector<Notice> notices;
};

}  // namespace

TEST_F(TrackedImageManagerTest, AnchorObjectWakesAtThePictureWhenFirstFound) {
    ASSERT_NE(device, nullptr);
    std::vector<GameObject*> setUp;
    manager->setUpTrackedImage = [&](GameObject& g) {
        EXPECT_FALSE(g.activeSelf()) << "set up before it wakes";
        g.AddComponent<WakeProbe>();
        setUp.push_back(&g);
    };
    auto library = manager->CreateRuntimeLibrary();
    ASSERT_NE(library, nullptr);
    library->ScheduleAddImageJob(Checker(), "poster", 0.5f).Complete();
    manager->SetReferenceLibrary(library);

    device->SetDevicePose({{0, 0.2f, 0}, Quaternion::Euler(0, 180, 0)});  // looking away
    eng.Step();
    EXPECT_TRUE(notices.empty()) << "nothing found, nothing raised";
    EXPECT_TRUE(setUp.empty());

    device->SetDevicePose({{0, 0.2f, 0}, Quaternion::identity()});
    eng.Step();
    ASSERT_EQ(setUp.size(), 1u);
    ASSERT_EQ(manager->trackables().size(), 1u);
    ARTrackedImage* image = manager->trackables()[0];
    EXPECT_EQ(image->gameObject(), setUp[0]);
    EXPECT_EQ(image->gameObject()->name, "ARTrackedImage poster");
    EXPECT_EQ(image->transform()->parent(), origin->transform());
    auto* probe = image->GetComponent<WakeProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->enables, 1);
    EXPECT_TRUE(Near(probe->positionAtEnable, {1, 0.2f, 3.99f})) << "woke at the picture";
    EXPECT_EQ(probe->idAtEnable, image->trackableId);

    // Steep, then out of view: the same object, updated; no second anchor.
    device->SetDevicePose(LookingAtPosterFrom(70));
    eng.Step();
    device->SetDevicePose({{0, 0.2f, 0}, Quaternion::Euler(0, 180, 0)});
    eng.Step();
    EXPECT_EQ(setUp.size(), 1u);
    EXPECT_EQ(probe->enables, 1);

    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].added, std::vector<std::string>{"poster"});
    EXPECT_TRUE(notices[0].updated.empty());
    EXPECT_EQ(notices[1].updated, std::vector<std::string>{"Limited"});
    EXPECT_TRUE(notices[1].added.empty());
    EXPECT_EQ(notices[2].updated, std::vector<std::string>{"None"});
}

TEST_F(TrackedImageManagerTest, PictureLeavingTheLibraryIsRemovedWithItsObject) {
    manager->SetReferenceLibrary(LibraryWith("poster", 0.5f));
    device->SetDevicePose({{0, 0.2f, 0}, Quaternion::identity()});
    eng.Step();
    ASSERT_EQ(manager->trackables().size(), 1u);
    Ref<GameObject> anchor(manager->trackables()[0]->gameObject());

    manager->SetReferenceLibrary(LibraryWith("something else", 0.5f));
    eng.Step();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].removed, std::vector<std::string>{"poster"});
    EXPECT_TRUE(notices[1].added.empty());
    EXPECT_TRUE(notices[1].updated.empty());
    eng.Step();
    EXPECT_FALSE(anchor) << "its object is destroyed";
    EXPECT_TRUE(manager->trackables().empty());
}

TEST_F(TrackedImageManagerTest, DisabledManagerStopsTracking) {
    manager->SetReferenceLibrary(LibraryWith("poster", 0.5f));
    manager->SetEnabled(false);
    EXPECT_FALSE(device->imageTrackingEnabled());
    device->SetDevicePose({{0, 0.2f, 0}, Quaternion::identity()});
    eng.Step();
    EXPECT_TRUE(device->trackedImages().empty());
    EXPECT_TRUE(notices.empty());
    manager->SetEnabled(true);
    EXPECT_TRUE(device->imageTrackingEnabled());
    eng.Step();
    EXPECT_EQ(manager->trackables().size(), 1u);
}
