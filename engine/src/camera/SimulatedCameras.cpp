/*
 * Acts as a device's cameras without hardware, delivering drawn views of the configured room or of
 * a picture handed in. Open needs a granted permission and returns a SimulatedStream, whose Poll
 * paces the frames, draws through DrawView and turns the result the way the camera is mounted.
 * Streams share the open count, the list of playing names and an alive flag with their
 * SimulatedCameras through shared pointers, so either side may be destroyed first. A scene version
 * and the viewing pose tell a stream when its last picture is out of date.
 */
#include "engine/camera/SimulatedCameras.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include "engine/ar/ARSession.h"
#include "engine/ar/IARDevice.h"
#include "engine/ar/Room.h"
#include "engine/assets/ImageConversion.h"
#include "engine/camera/CameraTexture.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::camera {

namespace {

std::vector<Resolution> StandardResolutions() {
    return {{640, 480, 30}, {1280, 720, 30}, {1920, 1080, 30}};
}

// The listed resolution nearest the asked one (by the sum of side differences); the asked one
// when none is listed.
Resolution Nearest(const std::vector<Resolution>& listed, int width, int height) {
    // Sides are raised to at least 1 so that a frame of this size has pixels; the rate of 0 means
    // none is known.
    if (listed.empty()) return {std::max(width, 1), std::max(height, 1), 0};
    const Resolution* best = &listed.front();
    long bestScore = std::numeric_limits<long>::max();
    for (const Resolution& r : listed) {
        const long score = std::labs(static_cast<long>(r.width) - width) +
                           std::labs(static_cast<long>(r.height) - height);
        // Asking 1000 x 700 of the standard list scores 580, 300 and 1300, so 1280 x 720 wins. The
        // strict comparison keeps the earlier entry on a tie: 960 x 600 scores 440 for both of the
        // first two and gets 640 x 480.
        if (score < bestScore) {
            bestScore = score;
            best = &r;
        }
    }
    return *best;
}

void Fill(CameraFrame& f, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Width and height must be set before the call, as the buffer is sized from them.
    f.rgba.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 4);
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        f.rgba[i] = r;
        f.rgba[i + 1] = g;
        f.rgba[i + 2] = b;
        f.rgba[i + 3] = 255;
    }
}

// The upright view turned counter-clockwise by `degrees` (a multiple of 90) and, when mirrored,
// stored bottom row first: what a sensor mounted that way delivers.
CameraFrame AsSensorDelivers(const CameraFrame& view, int degrees, bool mirrored) {
    // Brings any multiple of 90 into 0 to 3, negative ones included: -90 gives -1, then 3, and 450
    // gives 5, then 1.
    const int turns = ((degrees / 90) % 4 + 4) % 4;
    CameraFrame out;
    out.width = turns % 2 ? view.height : view.width;
    out.height = turns % 2 ? view.width : view.height;
    out.rgba.resize(view.rgba.size());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The view's pixel that lands at (x, y) after the turn (y down, so a
            // counter-clockwise turn on screen).
            int sx = x, sy = y;
            switch (turns) {
                case 1:
                    // For a 640 x 480 view the output is 480 x 640, and its pixel (0, 0) comes
                    // from (639, 0): the top right corner moves to the top left.
                    sx = view.width - 1 - y;
                    sy = x;
                    break;
                case 2:
                    sx = view.width - 1 - x;
                    sy = view.height - 1 - y;
                    break;
                case 3:
                    sx = y;
                    sy = view.height - 1 - x;
                    break;
                default:
                    break;
            }
            const int row = mirrored ? out.height - 1 - y : y;
            const size_t from = (static_cast<size_t>(sy) * view.width + sx) * 4;
            const size_t to = (static_cast<size_t>(row) * out.width + x) * 4;
            std::copy_n(view.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

// Where the cameras look from: the running AR session's device, else the room's start.
Pose ViewPose() {
    // A session that has no device is treated like no session at all.
    if (ar::ARSession* session = ar::ARSession::current(); session && session->device())
        return session->device()->devicePose();
    return ar::ConfiguredRoom().cameraStart;
}

// Pictures of the room, decoded once per file; a file that does not decode is a white sheet.
const Texture2D* RoomPicture(const std::filesystem::path& path) {
    static std::map<std::filesystem::path, std::shared_ptr<Texture2D>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        std::shared_ptr<Texture2D> picture;
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // A failed decode leaves the pointer null, and that null is cached as well, so a bad file
        // is not read again for every drawing. A file that changes later keeps its first picture.
        if (auto decoded = ImageConversion::Decode(bytes, 4096)) picture = *decoded;
        it = cache.emplace(path, picture).first;
    }
    // The cache keeps ownership and never drops an entry, so the raw pointer stays valid while
    // other pictures are added.
    return it->second.get();
}

// A plane or picture of the room as the view's rays meet it: what depends only on its pose,
// worked out once a drawing rather than once a pixel.
struct Surface {
    Vector3 position;
    Vector3 normal;
    Quaternion toLocal;
    float halfX = 0, halfZ = 0;
};

Surface SurfaceOf(const Pose& pose, float halfX, float halfZ) {
    // A surface lies in its pose's local x and z, with local y as the normal. The inverse rotation
    // takes a hit point back into those axes for the bounds test.
    return {pose.position, pose.rotation * Vector3::up(), Quaternion::Inverse(pose.rotation), halfX,
            halfZ};
}

void DrawRoom(CameraFrame& f, const Pose& eye, float verticalFov) {
    Fill(f, 236, 236, 230);
    const ar::Room& room = ar::ConfiguredRoom();
    // Half the view's height at distance 1, from an angle in degrees: 60 gives tan(30°), about
    // 0.577.
    const float tanHalf = std::tan(verticalFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(f.width) / static_cast<float>(f.height);
    struct Plane {
        Surface surface;
        bool floor;
    };
    std::vector<Plane> planes;
    planes.reserve(room.planes.size());
    for (const ar::RoomPlane& plane : room.planes) {
        // The dot product is the cosine of the tilt, so a plane up to about 45 degrees off level
        // counts as floor. The rest, downward-facing ones included, get the wall colour.
        planes.push_back({SurfaceOf(plane.pose, plane.size.x / 2, plane.size.y / 2),
                          Vector3::Dot(plane.pose.rotation * Vector3::up(), Vector3::up()) > 0.7f});
    }
    struct Image {
        Surface surface;
        const Texture2D* picture;
        float w, h;
    };
    std::vector<Image> images;
    images.reserve(room.images.size());
    for (const ar::RoomImage& image : room.images) {
        const Texture2D* picture = RoomPicture(image.picture);
        // The room gives only a picture's width, and its height follows from the pixels: 400 x 200
        // pixels at width 1 stand 0.5 high. Without a picture the sheet is square.
        const float aspectOf =
            picture && picture->width() > 0
                ? static_cast<float>(picture->height()) / static_cast<float>(picture->width())
                : 1.0f;
        const float w = image.width, h = image.width * aspectOf;
        images.push_back({SurfaceOf(image.pose, w / 2, h / 2), picture, w, h});
    }
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // Rays go through pixel centres. In a row of 4 pixels they lie at -0.75, -0.25, 0.25
            // and 0.75, evenly about the middle.
            const float ndcX = ((static_cast<float>(x) + 0.5f) / f.width) * 2 - 1;
            const float ndcY = 1 - ((static_cast<float>(y) + 0.5f) / f.height) * 2;
            const Vector3 dir =
                (eye.rotation * Vector3(ndcX * tanHalf * aspect, ndcY * tanHalf, 1)).normalized();
            // Shared by planes and images, so the closest surface along the ray decides the
            // colour, whatever the order within the lists.
            float nearest = std::numeric_limits<float>::max();
            std::uint8_t rgb[3] = {0, 0, 0};
            bool hit = false;
            auto meet = [&](const Surface& s, float& u, float& v) {
                const float facing = Vector3::Dot(dir, s.normal);
                if (facing >= 0) return false;  // seen from behind or edge-on
                // `dir` has length 1, so t is the distance from the eye. `facing` is below zero
                // here, which rules out a division by zero.
                const float t = Vector3::Dot(s.position - eye.position, s.normal) / facing;
                // Drops surfaces behind the eye and those no closer than the best hit. At equal
                // distance the earlier one stays, so a plane wins over an image.
                if (t <= 0 || t >= nearest) return false;
                const Vector3 local = s.toLocal * (eye.position + dir * t - s.position);
                if (std::fabs(local.x) > s.halfX || std::fabs(local.z) > s.halfZ) return false;
                nearest = t;
                u = local.x;
                v = local.z;
                return true;
            };
            for (const Plane& plane : planes) {
                float u, v;
                if (!meet(plane.surface, u, v)) continue;
                hit = true;
                // Squares of 0.5 a side. floor rather than truncation keeps the squares around
                // zero the same size: u = -0.2 and v = 0.7 give -1 + 1 = 0, an even square.
                const bool even = (static_cast<int>(std::floor(u / 0.5f)) +
                                   static_cast<int>(std::floor(v / 0.5f))) %
                                      2 ==
                                  0;
                const std::uint8_t floorA[3] = {196, 164, 122}, floorB[3] = {176, 142, 100},
                                   wall[3] = {222, 212, 190};
                const std::uint8_t* c = plane.floor ? (even ? floorA : floorB) : wall;
                std::copy_n(c, 3, rgb);
            }
            for (const Image& image : images) {
                float u, v;
                if (!meet(image.surface, u, v)) continue;
                hit = true;
                const Texture2D* picture = image.picture;
                if (!picture || picture->pixels().empty()) {
                    rgb[0] = rgb[1] = rgb[2] = 255;
                    continue;
                }
                // Maps u from -w/2..w/2 to columns and v from h/2 down to -h/2 to rows. A hit
                // right on the far edge would give an index equal to the size, which the clamps
                // pull back to the last pixel.
                const float w = image.w, h = image.h;
                // The picture's top lies along its pose's z axis.
                const int px = std::clamp(static_cast<int>((u / w + 0.5f) * picture->width()), 0,
                                          picture->width() - 1);
                const int py = std::clamp(static_cast<int>((0.5f - v / h) * picture->height()), 0,
                                          picture->height() - 1);
                const size_t at = (static_cast<size_t>(py) * picture->width() + px) * 4;
                std::copy_n(picture->pixels().begin() + static_cast<std::ptrdiff_t>(at), 3, rgb);
            }
            // A ray that meets nothing keeps the background from Fill, and so does the alpha of
            // the pixels that are written.
            if (!hit) continue;
            const size_t at = (static_cast<size_t>(y) * f.width + x) * 4;
            std::copy_n(rgb, 3, f.rgba.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
}

}  // namespace

// One opened simulated camera.
class SimulatedStream final : public ICameraStream {
  public:
    // Takes copies of the shared pointers because `owner_` may dangle later. A rate of zero or
    // less becomes 30, and others are held to 1..240, so the interval is never zero.
    SimulatedStream(SimulatedCameras& owner, CameraDevice device, Resolution size, int fps)
        : owner_(&owner),
          alive_(owner.alive_),
          open_(owner.open_),
          playing_(owner.playing_),
          device_(std::move(device)),
          size_(size),
          interval_(1.0 / std::clamp(fps > 0 ? fps : 30, 1, 240)) {
        ++*open_;
        playing_->push_back(device_.name);
    }
    ~SimulatedStream() override {
        --*open_;
        // The same camera may be open more than once, so one entry is removed, the last with its
        // name. next(it).base() is the forward iterator to the element that the reverse iterator
        // `it` refers to.
        auto it = std::find(playing_->rbegin(), playing_->rend(), device_.name);
        if (it != playing_->rend()) playing_->erase(std::next(it).base());
    }

    [[nodiscard]] int width() const override {
        return delivered_ ? size_.width : CameraTexture::kPlaceholderSize;
    }
    [[nodiscard]] int height() const override {
        return delivered_ ? size_.height : CameraTexture::kPlaceholderSize;
    }

    bool Poll(double time, CameraFrame& frame) override {
        // A stream may outlive its cameras (they go with the engine); it then shows nothing new.
        if (!*alive_) return false;
        // With placeholderFrames at 3, the first three polls deliver nothing and the fourth may.
        // Until then width and height report the placeholder size.
        if (polls_ < owner_->placeholderFrames) {
            ++polls_;
            return false;
        }
        // The first delivery is not held back by the clock, since `next_` has no meaning before
        // it.
        if (delivered_ && time < next_) return false;
        // Counting on from the due time rather than from `time` keeps the average rate when polls
        // come late. At 30 fps, a frame due at 1.033 but polled at 1.05 makes the next due at
        // 1.067, not 1.083.
        next_ = (delivered_ ? next_ : time) + interval_;
        if (time >= next_) next_ = time + interval_;  // a stall skips frames, as a sensor does
        delivered_ = true;
        const Pose pose = ViewPose();
        // Draws only if the scene or the pose changed, or if the caller's buffer came back empty.
        // Otherwise the frame keeps its content number, which tells the caller it is the picture
        // already delivered, and Poll still returns true.
        if (owner_->sceneVersion() != drawnVersion_ || pose != drawnPose_ || frame.rgba.empty()) {
            const bool sideways = (device_.rotation / 90) % 2 != 0;
            // The turn swaps the sides, so a sideways camera draws its upright view with them
            // swapped and ends up at exactly `size_`.
            const int viewW = sideways ? size_.height : size_.width;
            const int viewH = sideways ? size_.width : size_.height;
            CameraFrame view = owner_->DrawView(viewW, viewH);
            frame = device_.rotation % 360 == 0 && !device_.verticallyMirrored
                        ? std::move(view)
                        : AsSensorDelivers(view, device_.rotation, device_.verticallyMirrored);
            // Numbered across streams, so a texture that plays a new one never mistakes a
            // picture for the one it holds.
            static std::uint64_t pictures = 0;
            frame.content = ++pictures;
            // Recorded only after a drawing, so a change that falls between two due frames is
            // still noticed at the next one.
            drawnVersion_ = owner_->sceneVersion();
            drawnPose_ = pose;
        }
        return true;
    }

  private:
    SimulatedCameras* owner_;
    std::shared_ptr<bool> alive_;
    std::shared_ptr<int> open_;
    std::shared_ptr<std::vector<std::string>> playing_;
    CameraDevice device_;
    Resolution size_;
    double interval_;
    double next_ = 0;
    int polls_ = 0;
    bool delivered_ = false;
    std::uint64_t drawnVersion_ = 0;
    Pose drawnPose_;
};

SimulatedCameras::SimulatedCameras()
    : SimulatedCameras({{"Rear Camera", false, 0, false, true, StandardResolutions()},
                        {"Front Camera", true, 0, false, false, StandardResolutions()}}) {}

SimulatedCameras::SimulatedCameras(std::vector<CameraDevice> list) : cameras(std::move(list)) {}

SimulatedCameras::~SimulatedCameras() {
    *alive_ = false;
}

std::shared_ptr<PermissionRequest> SimulatedCameras::RequestPermission() {
    auto request = std::make_shared<PermissionRequest>();
    // Read when asked: changing permissionAnswer afterwards does not affect a request already
    // pending.
    const bool answer = permissionAnswer;
    // The answer comes through a frame pump of the next frame: the prompt is never answered in
    // the frame it was shown.
    if (!Engine::HasCurrent()) {
        *granted_ = answer;
        request->Answer(answer);
        return request;
    }
    Engine& engine = Engine::Current();
    const std::uint64_t askedIn = Time::frameCount();
    // The pump has to remove itself, but its number is known only once AddFramePump returns. The
    // shared int lets the lambda see the value assigned after it was made.
    auto id = std::make_shared<int>(-1);
    *id = engine.AddFramePump([granted = granted_, request, answer, askedIn, id, &engine] {
        // Also holds when the pump still gets to run within the asking frame: it waits until the
        // count has moved on.
        if (Time::frameCount() <= askedIn) return;
        *granted = answer;
        // `granted` is set before this, so code that reacts to the answer by opening a camera
        // already passes the check in Open. The lambda holds the flag itself, not the cameras,
        // which may be gone by now.
        request->Answer(answer);
        engine.RemoveFramePump(*id);
    });
    return request;
}

Result<std::unique_ptr<ICameraStream>> SimulatedCameras::Open(const std::string& name, int width,
                                                              int height, int fps) {
    auto it = std::find_if(cameras.begin(), cameras.end(),
                           [&](const CameraDevice& d) { return d.name == name; });
    // An unknown name is reported ahead of a missing permission, and a failure set through
    // failOpen comes last, with its text as the error.
    if (it == cameras.end()) return Fail("no camera '" + name + "' on this device");
    if (!*granted_) return Fail("camera permission not granted");
    if (!failOpen.empty()) return Fail(failOpen);
    const Resolution size = Nearest(it->availableResolutions, width, height);
    return std::unique_ptr<ICameraStream>(std::make_unique<SimulatedStream>(*this, *it, size, fps));
}

std::string SimulatedCameras::playingCamera() const {
    // Streams append their name when opened, so the back is the camera opened last among those
    // still open.
    return playing_->empty() ? std::string() : playing_->back();
}

Result<void> SimulatedCameras::SetTorch(bool on) {
    const std::string playing = playingCamera();
    if (playing.empty()) return Fail("no camera is playing");
    auto it = std::find_if(cameras.begin(), cameras.end(),
                           [&](const CameraDevice& d) { return d.name == playing; });
    // The list is searched again because `cameras` may have changed since the stream was opened.
    if (it == cameras.end() || !it->hasTorch) return Fail("camera '" + playing + "' has no torch");
    torch_ = on;
    return Ok();
}

void SimulatedCameras::ShowPicture(std::shared_ptr<const Texture2D> picture) {
    // A null picture brings the room back, as DrawView falls back to it.
    picture_ = std::move(picture);
    // Makes playing streams redraw at their next due frame even though the pose is unchanged.
    ++sceneVersion_;
}

Result<void> SimulatedCameras::ShowPictureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read picture file " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto decoded = ImageConversion::Decode(bytes, 8192);
    // Returning before ShowPicture leaves the scene on show untouched when the file cannot be
    // decoded.
    if (!decoded) return Fail("picture file " + path + ": " + decoded.error());
    ShowPicture(*decoded);
    return Ok();
}

CameraFrame SimulatedCameras::DrawView(int width, int height) const {
    CameraFrame f;
    f.width = std::max(width, 1);
    f.height = std::max(height, 1);
    if (!picture_ || picture_->width() <= 0 || picture_->height() <= 0) {
        // The room is cast at most 480 pixels on the long side and scaled up: a view of it
        // need not be sharp, and a full-size cast would cost a frame's time.
        const int step = (std::max(f.width, f.height) + 479) / 480;
        // For 1280 x 720 the step is (1280 + 479) / 480 = 3. The sides are rounded up to 427 x
        // 240, so the last column, 1279 / 3 = 426, still falls inside the small frame.
        CameraFrame small;
        small.width = (f.width + step - 1) / step;
        small.height = (f.height + step - 1) / step;
        DrawRoom(small, ViewPose(), 60.0f);
        f.rgba.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 4);
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                // Each small pixel is repeated over a block of step x step, cut off at the right
                // and bottom edges.
                const size_t from = (static_cast<size_t>(y / step) * small.width + x / step) * 4;
                std::copy_n(small.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                            f.rgba.begin() + static_cast<std::ptrdiff_t>(
                                                 (static_cast<size_t>(y) * f.width + x) * 4));
            }
        }
        return f;
    }
    Fill(f, 128, 128, 128);
    // Fitted whole into nine tenths of the frame, centred.
    const double scale = 0.9 * std::min(static_cast<double>(f.width) / picture_->width(),
                                        static_cast<double>(f.height) / picture_->height());
    // A 640 x 480 picture in a frame of that size gets scale 0.9, so 576 x 432 pixels at offset
    // (32, 24). The minimum of 1 keeps a very thin picture visible.
    const int w = std::max(1, static_cast<int>(picture_->width() * scale));
    const int h = std::max(1, static_cast<int>(picture_->height() * scale));
    const int x0 = (f.width - w) / 2, y0 = (f.height - h) / 2;
    const auto& src = picture_->pixels();
    for (int y = 0; y < h; ++y) {
        // Walks the target and looks up the nearest source row, so there are no gaps when
        // enlarging. The limit guards against rounding past the last row.
        const int sy = std::min(picture_->height() - 1, static_cast<int>(y / scale));
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(picture_->width() - 1, static_cast<int>(x / scale));
            const size_t from = (static_cast<size_t>(sy) * picture_->width() + sx) * 4;
            const size_t to = (static_cast<size_t>(y0 + y) * f.width + (x0 + x)) * 4;
            // Over the grey as a print would be: transparent parts show the backdrop.
            const unsigned a = src[from + 3];
            // Mixes by alpha with the grey already in place: 255 at alpha 128 over 128 gives
            // (32640 + 16256) / 255 = 191. The frame's own alpha is not touched and stays 255.
            for (int c = 0; c < 3; ++c)
                f.rgba[to + c] = static_cast<std::uint8_t>(
                    (src[from + c] * a + f.rgba[to + c] * (255 - a)) / 255);
        }
    }
    return f;
}

SimulatedCameras* CurrentSimulatedCameras() {
    // Null when another kind of platform is in use, including the empty one that Cameras falls
    // back to, so callers must check.
    return dynamic_cast<SimulatedCameras*>(&Cameras());
}

}  // namespace engine::camera
