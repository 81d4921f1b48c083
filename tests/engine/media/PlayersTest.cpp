/*
 * Checks the media components against a clock that the tests advance by running engine frames. The
 * first helpers assemble tiny MP4 and WebM headers byte by byte, so the length reader can be tried
 * on buffers and the players on real files in a temporary directory, with no stored media. Each
 * playback test creates an Engine first, adds its component to a GameObject, runs a known number
 * of frames and expects the position to be frames divided by 60. Where settings must be in place
 * before a component wakes, the object is deactivated first and activated afterwards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/StreamPlayer.h"
#include "engine/media/VideoHeader.h"
#include "engine/media/VideoPlayer.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low n bytes of v, most significant first, which is the byte order of both MP4 and
// EBML. Higher bytes are dropped silently, so n must be wide enough: Put(b, 1000, 4) appends 00 00
// 03 E8.
void Put(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The size field counts its own four bytes and the four of the type as well as the body, hence the
// 8: an 8-byte body gives a 16-byte box. The type must be exactly four characters, or the stated
// size no longer matches the bytes written.
Bytes Box(const std::string& type, const Bytes& body) {
    Bytes b;
    Put(b, 8 + body.size(), 4);
    b.insert(b.end(), type.begin(), type.end());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A movie header box: version 0 (32-bit times) or 1 (64-bit).
Bytes Mvhd(int version, std::uint32_t scale, std::uint64_t duration) {
    // The version byte is followed by three zero flag bytes. It decides where the later fields
    // lie: the scale starts at body offset 12 in version 0 and at 20 in version 1.
    Bytes body{static_cast<unsigned char>(version), 0, 0, 0};
    const int t = version == 1 ? 8 : 4;
    Put(body, 0, t);  // created
    Put(body, 0, t);  // modified
    Put(body, scale, 4);
    Put(body, duration, t);
    body.resize(body.size() + 80, 0);  // rate, volume, matrix, ...: not read
    return Box("mvhd", body);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An EBML element with a one-byte size.
Bytes El(std::uint64_t id, int idLen, const Bytes& body) {
    Bytes b;
    Put(b, id, idLen);
    // The top bit marks a one-byte size and the low seven bits hold it, so an 11-byte body is
    // written as 0x8B. Bodies must stay below 127 bytes, because 0xFF is reserved in EBML for an
    // unknown size.
    b.push_back(static_cast<unsigned char>(0x80 | body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Nests the given info two levels deep, behind the element that names the format and an empty
// sibling. A reader has to step over elements it does not want, one of them with size zero, before
// it reaches the duration.
Bytes Webm(const Bytes& info) {
    return Cat({El(0x1A45DFA3, 4, El(0x4282, 2, {'w', 'e', 'b', 'm'})),
                El(0x18538067, 4, Cat({El(0x114D9B74, 4, {}), El(0x1549A966, 4, info)}))});
}

// bit_cast keeps the IEEE bit pattern as an integer, so Put can write it big-endian whatever the
// byte order of the machine.
Bytes Double(double d) {
    Bytes b;
    Put(b, std::bit_cast<std::uint64_t>(d), 8);
    return b;
}

// The four-byte form goes under the same element id as the eight-byte one, so the reader must tell
// them apart by the element's size.
Bytes Float(float f) {
    Bytes b;
    Put(b, std::bit_cast<std::uint32_t>(f), 4);
    return b;
}

std::string Write(const testsupport::TempDir& dir, const std::string& name, const Bytes& b) {
    std::string path = (dir.path() / name).string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

// Takes the buffer by value, so the caller's bytes stay whole. n must not exceed the size, since
// resize would then pad with zeros instead of cutting.
Bytes Cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

const Bytes kFtyp = Box("ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0});

}  // namespace

TEST(VideoHeader, LengthFromTheFormatsThatStateIt) {
    struct Case {
        const char* what;
        Bytes bytes;
        // In seconds; nullopt means that no length can be told, which is not the same as a length
        // of zero.
        std::optional<double> length;
    };
    // MP4 lengths are duration over time scale: 12345 / 1000 = 12.345 and 450000 / 90000 = 5. WebM
    // durations are in ticks: 8500 at the default 1 ms is 8.5 s, and 250 at 10,000,000 ns is 2.5
    // s. The cut at 30 bytes falls 14 bytes past the 16-byte first box, inside the header of the
    // innermost box.
    const std::vector<Case> cases = {
        {"mp4 version 0", Cat({kFtyp, Box("moov", Mvhd(0, 1000, 12345))}), 12.345},
        {"mp4 version 1", Cat({kFtyp, Box("moov", Mvhd(1, 600, 600ull * 4000))}), 4000},
        {"mp4 with the movie after the media data",
         Cat({kFtyp, Box("mdat", Bytes(5000, 7)),
              Box("moov", Cat({Box("trak", {}), Mvhd(0, 90000, 450000)}))}),
         5},
        {"mp4 with an unknown duration", Cat({kFtyp, Box("moov", Mvhd(0, 1000, 0xFFFFFFFFu))}),
         std::nullopt},
        {"mp4 with a zero time scale", Cat({kFtyp, Box("moov", Mvhd(0, 0, 10))}), std::nullopt},
        {"mp4 cut inside a box", Cut(Cat({kFtyp, Box("moov", Mvhd(0, 1000, 5000))}), 30),
         std::nullopt},
        {"webm, 8-byte duration, default scale", Webm(El(0x4489, 2, Double(8500))), 8.5},
        {"webm, 4-byte duration, 10 ms ticks",
         Webm(Cat({El(0x2AD7B1, 3, {0x98, 0x96, 0x80}), El(0x4489, 2, Float(250))})), 2.5},
        {"webm without a duration", Webm(El(0x2AD7B1, 3, {0x0F, 0x42, 0x40})), std::nullopt},
        {"not a video", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto len = VideoLengthFromHeader(c.bytes);
        // Presence is compared first, so the expected value is read below only when both sides
        // have one.
        ASSERT_EQ(len.has_value(), c.length.has_value());
        if (len) {
            EXPECT_NEAR(*len, *c.length, 1e-6);
        }
    }
    testsupport::TempDir dir;
    // The index picks the case with the movie after the media data, so the order of the table
    // matters here. A failed read becomes -1 and fails the comparison instead of reading an empty
    // optional.
    EXPECT_NEAR(VideoLengthFromFile(Write(dir, "a.mp4", cases[2].bytes)).value_or(-1), 5, 1e-9);
    EXPECT_FALSE(VideoLengthFromFile((dir.path() / "missing.mp4").string()));
}

TEST(AudioPlayback, StateAndTimeFollowTheClock) {
    Engine eng;
    GameObject* g = GameObject::Create("speaker");
    // The component starts playing when it wakes, so the object stays inactive until clip and
    // volume are set.
    g->SetActive(false);
    auto* a = g->AddComponent<AudioSource>();
    a->clip = std::make_shared<AudioClip>(1, 100, std::vector<float>(200, 0.f));  // 2 s
    a->volume = 0.5f;
    g->SetActive(true);  // play on awake
    EXPECT_TRUE(a->isPlaying());
    eng.RunFrames(30);
    EXPECT_NEAR(a->time(), 0.5f, 1e-4f);

    a->Pause();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(a->isPaused());
    eng.RunFrames(30);
    EXPECT_NEAR(a->time(), 0.5f, 1e-4f);
    // Seeking works while paused and does not resume; the 15 frames after UnPause then add 0.25 s
    // to the new position.
    a->SetTime(1.5f);
    EXPECT_NEAR(a->time(), 1.5f, 1e-4f);
    a->UnPause();
    eng.RunFrames(15);
    EXPECT_NEAR(a->time(), 1.75f, 1e-4f);

    // The listener's volume multiplies the source's own: 0.5 * 0.5 = 0.25.
    AudioListener::volume = 0.5f;
    EXPECT_FLOAT_EQ(a->effectiveVolume(), 0.25f);
    a->mute = true;
    EXPECT_FLOAT_EQ(a->effectiveVolume(), 0);
    a->mute = false;
    // The listener volume is static rather than part of this source, so it is put back once it has
    // been checked.
    AudioListener::volume = 1;
    eng.RunFrames(16);  // past the end: a clip that does not loop stops
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->effectiveVolume(), 0);
    // A clip that runs out keeps its end position, while Stop further down returns it to zero.
    EXPECT_NEAR(a->time(), 2, 1e-4f);

    a->Play();
    a->SetTime(9);  // clamped to the clip
    EXPECT_NEAR(a->time(), 2, 1e-4f);
    // Playing on awake counted as the first play and Play as the second; UnPause does not count.
    EXPECT_EQ(a->playCount(), 2);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->time(), 0);
}

TEST(ParticlePlayback, PauseFreezesStopLetsParticlesLiveOut) {
    Engine eng;
    GameObject* g = GameObject::Create("sparks");
    auto* p = g->AddComponent<ParticleSystem>();  // plays on awake, 10 a second, 5 s each
    eng.RunFrames(60);
    EXPECT_TRUE(p->isEmitting());
    const int count = p->particleCount();
    // One particle of slack, since the emission due exactly at the one-second mark may fall on
    // either side of it.
    EXPECT_NEAR(count, 10, 1);

    p->Pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_FALSE(p->isEmitting());
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped());
    eng.RunFrames(600);  // 10 s paused: nothing is emitted and nothing expires
    EXPECT_EQ(p->particleCount(), count);

    p->Play();  // resumes where it was
    EXPECT_TRUE(p->isEmitting());
    eng.RunFrames(60);
    EXPECT_NEAR(p->particleCount(), 20, 1);

    p->Pause();
    p->Stop();  // stopping a paused system: no more emission, the live ones expire
    EXPECT_FALSE(p->isEmitting());
    // A stopped system still counts as playing while particles are alive; isStopped becomes true
    // once the last one is gone.
    EXPECT_TRUE(p->isPlaying());
    // The youngest particle may have been emitted just before the stop, so its full 5 s must pass;
    // two more frames absorb rounding.
    eng.RunFrames(60 * 5 + 2);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
}

TEST(VideoPlayback, PreparesReadsTheLengthAndRaisesTheLoopPoint) {
    Engine eng;
    testsupport::TempDir dir;
    const std::string path = Write(dir, "clip.mp4", Cat({kFtyp, Box("moov", Mvhd(0, 1000, 1000))}));
    GameObject* g = GameObject::Create("screen");
    g->SetActive(false);
    auto* v = g->AddComponent<VideoPlayer>();
    v->url = path;
    v->playOnAwake = false;
    int prepared = 0, loops = 0;
    v->prepareCompleted.Add([&](VideoPlayer&) { ++prepared; });
    v->loopPointReached.Add([&](VideoPlayer&) { ++loops; });
    g->SetActive(true);
    v->Prepare();
    // Prepare only starts the work: readiness and the event come with the next engine step.
    EXPECT_FALSE(v->isPrepared());
    eng.Step();
    EXPECT_TRUE(v->isPrepared());
    EXPECT_EQ(prepared, 1);
    EXPECT_DOUBLE_EQ(v->length, 1);  // from the header

    v->isLooping = true;
    v->Play();
    eng.RunFrames(150);  // 2.5 s of a 1 s clip
    // The loop point is passed at 1 s and 2 s, which leaves the position at 500 ms.
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_NEAR(v->timeMs(), 500, 1);

    v->isLooping = false;
    v->SetTime(0.9);
    // 0.9 s plus 12 frames (0.2 s) runs past the end. The loop event is raised there too, although
    // looping is off, and the time is held at the length.
    eng.RunFrames(12);
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_DOUBLE_EQ(v->time(), 1);
    v->Play();  // from the start again
    EXPECT_TRUE(v->isPlaying());
    EXPECT_NEAR(v->time(), 0, 1e-9);
    EXPECT_EQ(prepared, 1);  // still prepared: no second event
}

TEST(MediaPlayerPackage, OpensPlaysLoopsAndRewinds) {
    Engine eng;
    testsupport::TempDir dir;
    const std::string path = Write(dir, "clip.mp4", Cat({kFtyp, Box("moov", Mvhd(0, 1000, 2000))}));
    GameObject* g = GameObject::Create("Video");
    auto* mp = g->AddComponent<MediaPlayer>();
    std::vector<MediaPlayerEvent> events;
    mp->events.Add([&](MediaPlayer&, MediaPlayerEvent e) { events.push_back(e); });

    // A missing file fails at once: false is returned and Error raised within the call, with no
    // step needed.
    EXPECT_FALSE(mp->OpenMedia(MediaPathType::AbsolutePathOrURL, path + ".missing", true));
    EXPECT_EQ(events, std::vector<MediaPlayerEvent>{MediaPlayerEvent::Error});
    EXPECT_FALSE(mp->isOpen());
    events.clear();

    ASSERT_TRUE(mp->OpenMedia(MediaPathType::AbsolutePathOrURL, path, true));
    EXPECT_EQ(mp->Control(), nullptr);  // not before it is ready
    eng.Step();
    // This pointer is used to the end of the test, so it must stay valid through pausing,
    // rewinding and finishing.
    IMediaControl* c = mp->Control();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(events, (std::vector<MediaPlayerEvent>{MediaPlayerEvent::MetaDataReady,
                                                     MediaPlayerEvent::ReadyToPlay,
                                                     MediaPlayerEvent::Started}));
    EXPECT_DOUBLE_EQ(c->GetDurationMs(), 2000);
    EXPECT_TRUE(c->IsPlaying());
    eng.RunFrames(60);
    // Half a millisecond is far below one frame (16.7 ms), so being a single frame off would fail.
    EXPECT_NEAR(c->GetCurrentTimeMs(), 1000, 0.5);

    mp->Pause();
    eng.RunFrames(30);
    EXPECT_TRUE(c->IsPaused());
    EXPECT_NEAR(c->GetCurrentTimeMs(), 1000, 0.5);
    mp->Rewind(false);  // rewinding does not start a paused player
    EXPECT_NEAR(c->GetCurrentTimeMs(), 0, 0.5);
    EXPECT_FALSE(c->IsPlaying());
    mp->Play();
    eng.RunFrames(30);
    mp->Rewind(false);  // ... nor pause a playing one
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_NEAR(c->GetCurrentTimeMs(), 0, 0.5);

    c->SetLooping(true);
    eng.RunFrames(150);  // 2.5 s of a 2 s clip
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_NEAR(c->GetCurrentTimeMs(), 500, 0.5);
    c->SetLooping(false);
    c->Seek(1900);
    // 1900 ms plus 200 ms passes the end at 2000, where the position is held.
    eng.RunFrames(12);
    EXPECT_TRUE(c->IsFinished());
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(events.back(), MediaPlayerEvent::FinishedPlaying);
    EXPECT_NEAR(c->GetCurrentTimeMs(), 2000, 0.5);
    mp->Play();  // a finished clip plays from the start
    EXPECT_NEAR(c->GetCurrentTimeMs(), 0, 0.5);
}

TEST(MediaPlayerPackage, AUrlHasNoLengthAndAutoPlayCanBeOff) {
    Engine eng;
    GameObject* g = GameObject::Create("Video");
    auto* mp = g->AddComponent<MediaPlayer>();
    auto* show = g->AddComponent<ApplyToMesh>();
    show->player = mp;
    ASSERT_TRUE(
        mp->OpenMedia(MediaPathType::AbsolutePathOrURL, "https://cdn.example/v.mp4", false));
    eng.Step();
    ASSERT_NE(mp->Control(), nullptr);
    // Zero stands for an unknown length here, which is why the player must not take it as an end
    // already reached.
    EXPECT_DOUBLE_EQ(mp->Control()->GetDurationMs(), 0);
    EXPECT_FALSE(mp->Control()->IsPlaying());
    mp->Play();
    eng.RunFrames(90);
    EXPECT_NEAR(mp->Control()->GetCurrentTimeMs(), 1500, 0.5);
    EXPECT_FALSE(mp->Control()->IsFinished());  // no length: it never ends
    // The text is the path, then the position as minutes, seconds and milliseconds: 1500 ms gives
    // 00:01.500.
    EXPECT_EQ(show->placeholderText(), "https://cdn.example/v.mp4 00:01.500");
}

TEST(StreamPlayerPackage, PlaysItsPathOntoItsObjectsAndRestartsOnPlay) {
    Engine eng;
    GameObject* screen = GameObject::Create("screen");
    auto* s = screen->AddComponent<StreamPlayer>();
    std::vector<StreamPlayerEvent> events;
    s->events.Add([&](StreamPlayer&, StreamPlayerEvent e) { events.push_back(e); });
    // No path has been set yet, so Play raises Error and nothing else.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(events, std::vector<StreamPlayerEvent>{StreamPlayerEvent::Error});

    s->SetPath("rtmp://live.example/stream");
    // The null entry is dropped, so the stored list can be walked without checks for it.
    s->SetRenderingObjects({screen, nullptr});
    EXPECT_EQ(s->renderingObjects(), std::vector<GameObject*>{screen});
    s->Play();
    eng.RunFrames(60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->timeMs(), 1000, 0.5);
    s->Play();  // joins the stream anew
    EXPECT_NEAR(s->timeMs(), 0, 0.5);
    // The early Play that failed for want of a path is not counted.
    EXPECT_EQ(s->playCount(), 2);
    // Deactivating the object ends playback at once and raises Stopped, without an engine step.
    screen->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(events.back(), StreamPlayerEvent::Stopped);
}

TEST(VideoPlayback, PlayAfterTheEndStartsAgainWithoutAnUpdateInBetween) {
    Engine eng;
    GameObject* g = GameObject::Create("screen");
    g->SetActive(false);  // no updates: only the clock tells the end
    auto* v = g->AddComponent<VideoPlayer>();
    v->length = 1;
    v->Play();
    // 1.5 s against a length of 1 s. With no update to record the end, isPlaying has to work it
    // out from the clock, and the next Play must notice it too instead of carrying on from there.
    eng.RunFrames(90);
    EXPECT_FALSE(v->isPlaying());
    v->Play();
    EXPECT_TRUE(v->isPlaying());
    EXPECT_NEAR(v->time(), 0, 1e-9);
}

TEST(PlayerCopies, ATemplatesCopyKeepsSettingsButNotListenersOrState) {
    Engine eng;
    GameObject* original = GameObject::Create("screen");
    original->SetActive(false);  // as a template: its hooks wait
    auto* v = original->AddComponent<VideoPlayer>();
    v->url = "https://cdn.example/a.mp4";
    v->isLooping = true;
    v->length = 3;
    auto* s = original->AddComponent<StreamPlayer>();
    s->SetPath("rtmp://live.example/a");
    int heard = 0;
    v->prepareCompleted.Add([&](VideoPlayer&) { ++heard; });
    s->events.Add([&](StreamPlayer&, StreamPlayerEvent) { ++heard; });
    // Gives the original a running state, so that the copy can be shown not to inherit it. The
    // count is then cleared of whatever this call raised.
    s->Play();
    heard = 0;

    GameObject* copy = Instantiate(*original);
    copy->SetActive(true);
    auto* cv = copy->GetComponent<VideoPlayer>();
    auto* cs = copy->GetComponent<StreamPlayer>();
    EXPECT_EQ(cv->url, v->url);
    EXPECT_TRUE(cv->isLooping);
    EXPECT_DOUBLE_EQ(cv->length, 3);
    EXPECT_EQ(cs->path(), "rtmp://live.example/a");
    EXPECT_FALSE(cs->isPlaying());
    eng.Step();  // the copy plays on awake, so it prepares
    EXPECT_TRUE(cv->isPrepared());
    // Raises events on the copy; a listener list shared with the original would change the count.
    cs->Play();
    EXPECT_EQ(heard, 0);  // the original's listeners stay with the original
}
