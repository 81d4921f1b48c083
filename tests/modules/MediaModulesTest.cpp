// The video, live-stream and hologram actors against the engine's simulated players.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/StreamPlayer.h"
#include "engine/media/VideoPlayer.h"
#include "modules/ModuleHost.h"
#include "modules/hologram/Hologram.h"
#include "modules/live_stream/LiveStream.h"
#include "modules/video/VideoActor.h"
#include "spine/AppManager.h"
#include "spine/SpineState.h"
#include "support/TempDir.h"

using namespace velmora;
using engine::GameObject;
using engine::serialize::Json;

namespace {

// The viewer as the media actors see it.
struct MediaHost final : ModuleHost {
    // Borrowed pointer, null when no record is shown. A test points it at its own local Json, so
    // it has to be cleared or replaced before that local goes out of scope.
    const Json* properties = nullptr;
    std::optional<std::string> streamUrl;
    const GameObject* videoTemplate = nullptr;
    std::filesystem::path tempFolder;
    // Mutable because ExperiencePlaced is const yet hands out a non-const pointer, through which
    // actors add listeners and the tests raise the event.
    mutable engine::Event<> placed;
    const Json* CurrentExperienceProperties() const override { return properties; }
    std::optional<std::string> CurrentStreamUrl() const override { return streamUrl; }
    // Any name but "Video" gives null, and so does "Video" once a test has cleared videoTemplate.
    // That is how the missing-template path is reached.
    const GameObject* ModuleTemplate(std::string_view name) const override {
        return name == "Video" ? videoTemplate : nullptr;
    }
    // The returned string is the full path of the written file. The video source test builds the
    // same path itself and compares it with vidUrl.
    std::string SaveLocalTempFile(const std::vector<std::uint8_t>& bytes,
                                  const std::string& name) const override {
        testsupport::WriteBytes(tempFolder / name, bytes);
        return (tempFolder / name).string();
    }
    engine::Event<>* ExperiencePlaced() const override { return &placed; }
};

// A running scene with an app manager (the error queue), an experience root and the host.
class Media : public ::testing::Test {
  protected:
    // The host is installed and its temporary folder set before any actor exists, since actors ask
    // the host for the stream URL, the template and the placed event while they initialise.
    void SetUp() override {
        ResetSpineState();
        host_.tempFolder = dir_.path() / "cache" / "temp";
        ModuleHost::Install(&host_);
        eng_.RegisterScene(0, "test", [](engine::Scene&) {});
        eng_.Start();
        // Each Step advances the simulated players by 0.1 s. The time checks below rest on this:
        // Steps(5) is 500 ms of playback and Steps(30) is 3 s.
        eng_.SetFrameDelta(0.1);
        app_ = GameObject::Create("AppManager")->AddComponent<AppManager>();
        root_ = GameObject::Create("ExperienceAnchor");
        videoTemplate_ = GameObject::CreateTemplate("Video");
        videoTemplate_->AddComponent<engine::MediaPlayer>();
        auto* holder = videoTemplate_->AddComponent<MaterialHolder>();
        // The name is only a marker: the renderer test looks for "VideoAndroid" as the shader to
        // tell this material from the screen's own "Standard" one.
        holder->androidMat = std::make_shared<engine::Material>("VideoAndroid");
        // The fixture keeps ownership of the template and the host only borrows it, so a test can
        // take it away by clearing the host's pointer.
        host_.videoTemplate = videoTemplate_.get();
    }
    // Runs before the members are destroyed, so the engine comes down with no host installed while
    // host_ and its event still exist.
    void TearDown() override {
        ModuleHost::Install(nullptr);
        ResetSpineState();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            eng_.Step();
    }

    testsupport::TempDir dir_;
    MediaHost host_;  // outlives the scene: actors leave its event when they go
    engine::Engine eng_;
    // This and root_ point at objects created in the running scene. Tests read queued errors from
    // app_->newErrorString and clear it themselves between cases.
    AppManager* app_ = nullptr;
    GameObject* root_ = nullptr;
    std::unique_ptr<GameObject> videoTemplate_;
};

// ---- video

class Video : public Media {
  protected:
    // The base set-up has to run first because the screen is parented to root_. Deactivating root_
    // therefore hides the screen too, which the placement test uses.
    void SetUp() override {
        Media::SetUp();
        screen_ = GameObject::Create("Screen", root_->transform());
        renderer_ = screen_->AddComponent<engine::MeshRenderer>();
        renderer_->sharedMaterials.push_back(std::make_shared<engine::Material>("Standard"));
    }
    // Only the renderer's name is filled in. The other fields keep their defaults, and the tests
    // rely on two of them: playback starts by itself and the renderer's material is overridden.
    std::shared_ptr<VideoModule> Module() {
        auto m = std::make_shared<VideoModule>();
        m->videoRenderer = "Screen";
        return m;
    }
    // The actor sits on the screen, so hiding the screen also disables the actor. Initialize
    // settles the source and creates the player at once, which is why callers check vidUrl and
    // mediaPlayer without stepping a frame.
    VideoActor* Load(std::shared_ptr<VideoModule> m) {
        auto* actor = screen_->AddComponent<VideoActor>();
        actor->Initialize(m, root_);
        return actor;
    }
    GameObject* screen_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
};

// A non-empty slug commits the actor to the property. In the second case both a url and a file are
// present, yet the empty property leaves vidUrl empty and queues an error. Only with an empty slug
// does the url count, and then the file.
TEST_F(Video, TheSourceIsThePropertyThenTheUrlThenTheFile) {
    struct Case {
        const char* label;
        const char* slug;
        // nullopt leaves the key out of the record, while an empty string stores the key with
        // empty text. Both must end in the same error.
        std::optional<std::string> property;
        const char* url;
        bool file;
        std::string expected;  // "@file" for the temporary file's path
        const char* error;
    };
    const std::vector<Case> cases = {
        {"property wins over url", "clip", "https://p.test/a.mp4", "https://u.test/b.mp4", true,
         "https://p.test/a.mp4", ""},
        {"empty property: no fall back", "clip", "", "https://u.test/b.mp4", true, "",
         "No valid property found for clip"},
        {"missing property: no fall back", "clip", std::nullopt, "https://u.test/b.mp4", false, "",
         "No valid property found for clip"},
        {"url over file", "", std::nullopt, "https://u.test/b.mp4", true, "https://u.test/b.mp4",
         ""},
        {"file alone", "", std::nullopt, "", true, "@file", ""},
        {"nothing", "", std::nullopt, "", false, "", "No video url provided"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json props = Json::object();
        if (c.property) props["clip"] = *c.property;
        host_.properties = &props;
        // All cases share one AppManager, so an error left by the previous case would otherwise be
        // compared with this one's.
        app_->newErrorString.clear();
        auto m = Module();
        m->propertySlug = c.slug;
        m->url = c.url;
        if (c.file) {
            m->videoFile = std::make_shared<engine::TextAsset>();
            m->videoFile->name = "clip.mp4";
            m->videoFile->bytes = {1, 2, 3, 4};
        }
        engine::LogCapture log;
        VideoActor* actor = Load(m);
        const std::string file = (host_.tempFolder / "clip.mp4").string();
        EXPECT_EQ(actor->vidUrl, c.expected == "@file" ? file : c.expected);
        EXPECT_EQ(app_->newErrorString, c.error);
        if (c.expected == "@file") {
            EXPECT_EQ(testsupport::ReadBytes(file), (std::vector<std::uint8_t>{1, 2, 3, 4}));
            EXPECT_TRUE(log.Contains("Video bytes: 4"));
            EXPECT_TRUE(log.Contains("Video name: clip.mp4"));
        }
        // props lives for one pass of the loop, so the host must let go of it here.
        host_.properties = nullptr;
        engine::Destroy(actor);
        // With the folder gone, the bytes read back in "file alone" must have been written by that
        // case and not by an earlier one that also carried a file.
        std::filesystem::remove_all(host_.tempFolder);
        // A frame passes after the destroy and before the next case puts another VideoActor on the
        // same screen.
        eng_.Step();
    }
}

TEST_F(Video, NothingOpensBeforePlacementThenItOpensLoopsAndAnswersTheInteractions) {
    // The screen is a child of root_, so it is inactive in the hierarchy as well. The player
    // already exists after Load, but three frames must not open it, and CurrentTimeMs has no
    // value.
    root_->SetActive(false);  // not yet placed
    auto m = Module();
    m->url = "https://u.test/b.mp4";
    m->loop = true;
    VideoActor* actor = Load(m);
    ASSERT_NE(actor->mediaPlayer.get(), nullptr);
    Steps(3);
    EXPECT_FALSE(actor->mediaPlayer->isOpen());
    EXPECT_FALSE(actor->CurrentTimeMs());

    engine::LogCapture log;
    root_->SetActive(true);
    Steps(3);
    engine::MediaPlayer* mp = actor->mediaPlayer.get();
    EXPECT_EQ(mp->mediaPath(), "https://u.test/b.mp4");
    EXPECT_TRUE(log.Contains("Setting url: https://u.test/b.mp4"));
    EXPECT_TRUE(log.Contains("Set loop!"));
    ASSERT_NE(mp->Control(), nullptr);
    EXPECT_TRUE(mp->Control()->IsLooping());
    EXPECT_TRUE(mp->Control()->IsPlaying());  // autoPlay
    EXPECT_TRUE(actor->hasSetup && actor->isEnabled && actor->setLoop);

    actor->Pause();
    // Dereferencing needs an open player, which the Control check above has established.
    const double at = *actor->CurrentTimeMs();
    Steps(5);
    EXPECT_DOUBLE_EQ(*actor->CurrentTimeMs(), at);
    actor->Play();
    Steps(5);
    // Five frames of 0.1 s add 500 ms to the paused position, with 1 ms allowed for rounding.
    EXPECT_NEAR(*actor->CurrentTimeMs(), at + 500, 1);
    // Thirteen frames have run since placement, so a count of one shows that setup is not repeated
    // per frame or on Play.
    EXPECT_EQ(log.Count("Set loop!"), 1);
}

TEST_F(Video, AHiddenPlayerWaitsAndAShowingAgainRestartsFromTheStart) {
    auto m = Module();
    m->url = "https://u.test/b.mp4";
    VideoActor* actor = Load(m);
    engine::MediaPlayer* mp = actor->mediaPlayer.get();
    // Only the player's own object is hidden. The actor on the screen keeps running, which is how
    // it can log that it is waiting.
    mp->gameObject()->SetActive(false);
    {
        engine::LogCapture log;
        Steps(2);
        EXPECT_TRUE(log.Contains("waiting for obj to be active"));
        EXPECT_FALSE(mp->isOpen());
    }
    mp->gameObject()->SetActive(true);
    // Twenty frames are at most 2 s of playback. Asking for more than 1000 ms leaves room for the
    // frames spent waiting and opening.
    Steps(20);
    ASSERT_NE(actor->CurrentTimeMs(), std::nullopt);
    EXPECT_GT(*actor->CurrentTimeMs(), 1000);
    screen_->SetActive(false);
    screen_->SetActive(true);
    // No frame is stepped between hiding and showing, so the rewind must happen inside SetActive
    // itself. A position carried over would still be above 1000 ms.
    EXPECT_LT(*actor->CurrentTimeMs(), 1);
    EXPECT_TRUE(mp->Control()->IsPlaying());
}

// Both ways of dressing the renderer: the default swaps in the template holder's material, while
// overrideMaterial = false keeps the renderer's material and sets a flag on it.
TEST_F(Video, TheRendererShowsThePlayerWithTheHoldersMaterialOrItsOwnFlag) {
    auto m = Module();
    m->url = "https://u.test/b.mp4";
    VideoActor* actor = Load(m);
    auto* apply = screen_->GetComponent<engine::ApplyToMesh>();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->meshRenderer.get(), renderer_);
    EXPECT_EQ(apply->player.get(), actor->mediaPlayer.get());
    EXPECT_EQ(renderer_->sharedMaterial()->shader, "VideoAndroid");

    GameObject* other = GameObject::Create("Other", root_->transform());
    auto* r = other->AddComponent<engine::MeshRenderer>();
    auto own = std::make_shared<engine::Material>("Custom");
    // Starting from 0 makes the later value of 1 proof that the actor wrote the flag.
    own->SetFloat("_Android", 0);
    r->sharedMaterials.push_back(own);
    auto keep = Module();
    keep->videoRenderer = "Other";
    keep->overrideMaterial = false;
    other->AddComponent<VideoActor>()->Initialize(keep, root_);
    // Compares shared pointers, so the renderer must still hold this very material and not an
    // equal copy.
    EXPECT_EQ(r->sharedMaterial(), own);
    EXPECT_EQ(own->GetFloat("_Android"), 1);
}

TEST_F(Video, AMissingRendererObjectOrTemplateIsReported) {
    auto m = Module();
    m->videoRenderer = "Nowhere";
    engine::LogCapture log;
    VideoActor* actor = Load(m);
    EXPECT_TRUE(log.Contains("Couldn't find transform: Nowhere"));
    // Frames must also pass without harm when initialisation stopped early and left no player.
    Steps(2);
    EXPECT_EQ(actor->mediaPlayer.get(), nullptr);

    // The renderer is found this time, so the failure comes from the template lookup. The first
    // actor stays on the screen, and the same log capture covers both.
    host_.videoTemplate = nullptr;
    auto n = Module();
    n->url = "https://u.test/b.mp4";
    VideoActor* bare = Load(n);
    EXPECT_TRUE(log.Contains("MP null"));
    Steps(2);  // a frame without a player does nothing
    EXPECT_FALSE(bare->CurrentTimeMs());
}

// ---- live stream

class Live : public Media {
  protected:
    // The actor goes on root_ and finds the screen by name, which must match the object made in
    // SetUp. The host's streamUrl has to be set before this call, because Initialize reads it and
    // reports a missing one at once.
    LiveStream* Load() {
        auto m = std::make_shared<LiveStreamModule>();
        m->videoScreenName = "StreamScreen";
        auto* actor = root_->AddComponent<LiveStream>();
        actor->Initialize(m, root_);
        return actor;
    }
    void SetUp() override {
        Media::SetUp();
        screen_ = GameObject::Create("StreamScreen", root_->transform());
    }
    GameObject* screen_ = nullptr;
};

// No frame is stepped here: placement and focus changes reach the actor as events and take effect
// within the call.
TEST_F(Live, TheRecordsUrlPlaysOnPlacementAndAgainOnEveryReturnToTheApp) {
    host_.streamUrl = "rtmp://live.test/s";
    engine::LogCapture log;
    LiveStream* actor = Load();
    engine::StreamPlayer* player = screen_->GetComponent<engine::StreamPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(actor->streamPlayer.get(), player);
    EXPECT_EQ(player->path(), "rtmp://live.test/s");
    EXPECT_EQ(player->renderingObjects(), (std::vector<GameObject*>{screen_}));
    EXPECT_TRUE(log.Contains("LIVE URL: rtmp://live.test/s"));
    EXPECT_FALSE(player->isPlaying());

    host_.placed.Invoke();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(log.Contains("Exp placed, playing livestream"));
    // Pausing first makes the restart visible. Losing focus must not start the player, while
    // regaining it must.
    player->Pause();
    engine::Application::SimulateFocus(false);
    EXPECT_FALSE(player->isPlaying());
    engine::Application::SimulateFocus(true);
    EXPECT_TRUE(player->isPlaying());
    // One play comes from placement and one from the return of focus.
    EXPECT_EQ(player->playCount(), 2);
    EXPECT_TRUE(app_->newErrorString.empty());
}

// A missing URL and an empty one are treated alike: the error is queued and videoURL stays empty.
TEST_F(Live, WithoutAStreamUrlTheErrorIsShown) {
    for (std::optional<std::string> url :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        app_->newErrorString.clear();
        host_.streamUrl = url;
        LiveStream* actor = Load();
        EXPECT_EQ(app_->newErrorString, "No stream URL set in backend!");
        EXPECT_EQ(actor->videoURL, "");
        engine::Destroy(actor);
        eng_.Step();
    }
}

TEST_F(Live, ADisabledActorDoesNotListenToPlacement) {
    host_.streamUrl = "rtmp://live.test/s";
    LiveStream* actor = Load();
    actor->SetEnabled(false);
    host_.placed.Invoke();
    EXPECT_FALSE(actor->streamPlayer->isPlaying());
    actor->SetEnabled(true);
    host_.placed.Invoke();
    EXPECT_TRUE(actor->streamPlayer->isPlaying());
    // Exactly one listener after disabling and enabling again shows that the actor did not
    // subscribe twice, which would play the stream twice per placement.
    EXPECT_EQ(host_.placed.listenerCount(), 1u);
}

// ---- hologram

class Holo : public Media {
  protected:
    void SetUp() override {
        Media::SetUp();
        holo_ = GameObject::Create("Holo", root_->transform());
        video_ = holo_->AddComponent<engine::VideoPlayer>();
        // Matches the sound's length, 10000 samples at 1000 per second, so the sound can be placed
        // at any position the video reaches.
        video_->length = 10;
        audio_ = holo_->AddComponent<engine::AudioSource>();
        // 10 s of mono silence at 1 kHz.
        audio_->clip = std::make_shared<engine::AudioClip>(1, 1000, std::vector<float>(10000));
    }
    // The actor is on root_, not on the hologram object, so it keeps running while holo_ is hidden
    // and can notice the hiding and the return.
    Hologram* Load() {
        auto m = std::make_shared<HologramModule>();
        m->hologramObject = "Holo";
        auto* actor = root_->AddComponent<Hologram>();
        actor->Initialize(m, root_);
        return actor;
    }
    GameObject* holo_ = nullptr;
    engine::VideoPlayer* video_ = nullptr;
    engine::AudioSource* audio_ = nullptr;
};

TEST_F(Holo, APlayOnStartClipRestartsFromZeroEachShowingWithTheSoundInStep) {
    ASSERT_TRUE(video_->isPlaying());  // play on start, before the module takes over
    Hologram* actor = Load();
    EXPECT_TRUE(actor->isPlayOnAwake);
    // Initialize stops both players at once and remembers that the clip was set to start by
    // itself. The actor then starts them together in a later frame.
    EXPECT_FALSE(video_->isPlaying());
    EXPECT_FALSE(audio_->isPlaying());
    Steps(3);
    EXPECT_TRUE(actor->didPlayAwake);
    EXPECT_TRUE(video_->isPlaying());
    EXPECT_TRUE(audio_->isPlaying());
    Steps(30);
    // Thirty frames add 3 s, and 2.5 leaves a few frames of slack for the start. The 0.05 s
    // tolerance below is half a frame, so a sound lagging by one whole frame fails.
    EXPECT_GT(video_->time(), 2.5);
    EXPECT_NEAR(audio_->time(), video_->time(), 0.05);

    holo_->SetActive(false);
    Steps(5);
    // Hiding resets the flag, which is what allows the next showing to start the clip again.
    EXPECT_FALSE(actor->didPlayAwake);
    EXPECT_FALSE(audio_->isPlaying());
    holo_->SetActive(true);
    Steps(2);
    EXPECT_TRUE(actor->didPlayAwake);
    // Two frames are at most 0.2 s. A clip that resumed where it was hidden would be near 3 s.
    EXPECT_LT(video_->time(), 0.25);
    EXPECT_TRUE(audio_->isPlaying());
    EXPECT_NEAR(audio_->time(), video_->time(), 0.05);
}

TEST_F(Holo, TheSoundFollowsAClipPlayedByOthersAndStopsWithIt) {
    // Adding the components has already started playback, so clearing playOnAwake is not enough
    // and each player must be stopped as well.
    video_->playOnAwake = false;
    video_->Stop();
    audio_->playOnAwake = false;
    audio_->Stop();
    Hologram* actor = Load();
    EXPECT_TRUE(actor->didPlayAwake);  // nothing to manage
    Steps(3);
    EXPECT_FALSE(video_->isPlaying());
    EXPECT_FALSE(audio_->isPlaying());
    video_->Play();
    // Jumping to 4 s shows that the sound takes over the video's position: one merely started from
    // zero would be about 4 s behind.
    video_->SetTime(4);
    eng_.Step();
    EXPECT_TRUE(audio_->isPlaying());
    EXPECT_NEAR(audio_->time(), video_->time(), 0.05);
    video_->Pause();
    eng_.Step();
    EXPECT_FALSE(audio_->isPlaying());
}

TEST_F(Holo, AnObjectWithoutAVideoPlayerIsReported) {
    GameObject::Create("Plain", root_->transform());
    auto m = std::make_shared<HologramModule>();
    m->hologramObject = "Plain";
    auto* actor = root_->AddComponent<Hologram>();
    actor->Initialize(m, root_);
    EXPECT_EQ(app_->newErrorString, "No VideoPlayer found on Plain for HoloHelper");
    // The actor stays in the scene with no player, and its frames must cope with that.
    Steps(2);
    EXPECT_EQ(actor->videoPlayer.get(), nullptr);
}

}  // namespace
