/*
 * Plays the part of an AR device by testing a moving camera pose against a Room held in memory.
 * Update first advances a glide, then lets planes and pictures be found from the new pose. A plane
 * seen once is copied from roomPlanes_ to found_, the list Raycast searches, and revealed_ keeps
 * it from being added twice. Pictures also need an entry of the same name in the library given to
 * SetImageLibrary. tracked_ and trackedRoomImage_ run in parallel and must grow and shrink
 * together.
 */
#include "engine/ar/SimulatedARDevice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/math/CameraMath.h"
#include "engine/math/Plane.h"

namespace engine::ar {

PlaneAlignment AlignmentOf(const Vector3& normal) {
    Vector3 n = normal.normalized();
    constexpr float kCos = 0.9961947f;  // within 5 degrees of an axis
    // The y of a unit normal is the cosine of its tilt from straight up: 4 degrees gives 0.9976
    // and counts as horizontal, 6 degrees gives 0.9945 and does not.
    if (n.y >= kCos) return PlaneAlignment::HorizontalUp;
    if (n.y <= -kCos) return PlaneAlignment::HorizontalDown;
    if (std::fabs(n.y) <= 1.0f - kCos) return PlaneAlignment::Vertical;
    return PlaneAlignment::NotAxisAligned;
}

const char* PlaneAlignmentName(PlaneAlignment a) {
    switch (a) {
        case PlaneAlignment::HorizontalUp:
            return "HorizontalUp";
        case PlaneAlignment::HorizontalDown:
            return "HorizontalDown";
        case PlaneAlignment::Vertical:
            return "Vertical";
        case PlaneAlignment::NotAxisAligned:
            return "NotAxisAligned";
        // None leaves the switch and shares the return below with values outside the enum. Without
        // a default label, compilers can warn when a new enumerator is not handled.
        case PlaneAlignment::None:
            break;
    }
    return "None";
}

const char* TrackingStateName(TrackingState state) {
    switch (state) {
        case TrackingState::Tracking:
            return "Tracking";
        case TrackingState::Limited:
            return "Limited";
        case TrackingState::None:
            break;
    }
    return "None";
}

bool SameImageName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold for bytes
               // above 127, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IntersectPlane(const BoundedPlane& plane, const Ray& ray, float& distance, bool& within) {
    Vector3 n = plane.normal();
    // Only the front face counts, as a real surface is seen from the side it faces.
    if (Vector3::Dot(ray.direction, n) > -1e-6f) return false;
    Plane p(n, plane.pose.position);
    float enter = 0;
    if (!p.Raycast(ray, enter)) return false;
    // Undoing the plane's position and rotation puts the hit in the plane's own frame, where x and
    // z run along the surface.
    Vector3 local =
        Quaternion::Inverse(plane.pose.rotation) * (ray.GetPoint(enter) - plane.pose.position);
    Vector2 e = plane.extents();
    // A hit outside the rectangle still returns true with within set to false, as Raycast needs it
    // for PlaneWithinInfinity. On a false return neither output has been written.
    within = std::fabs(local.x) <= e.x && std::fabs(local.z) <= e.y;
    distance = enter;
    return true;
}

SimulatedARDevice::SimulatedARDevice(Room room) : room_(std::move(room)) {
    pose_ = room_.cameraStart;
    TrackableId next = 1;
    for (const RoomPlane& rp : room_.planes) {
        BoundedPlane plane;
        // Ids follow the room's order from 1, and TrackImages continues the numbering after the
        // last plane.
        plane.trackableId = next++;
        plane.name = rp.name;
        plane.pose = rp.pose;
        plane.size = rp.size;
        plane.alignment = AlignmentOf(rp.pose.up());
        roomPlanes_.push_back(std::move(plane));
    }
    // One flag per plane, under the same index as in roomPlanes_.
    revealed_.assign(roomPlanes_.size(), false);
}

void SimulatedARDevice::Update(float) {
    if (glideFrames_ > 0) {
        // A glide counts calls of Update, not seconds. Over 4 frames t is 0.25, 0.5, 0.75 and 1,
        // so the last step reaches the target and then ends the glide.
        ++glideDone_;
        float t = static_cast<float>(glideDone_) / static_cast<float>(glideFrames_);
        pose_.position = Vector3::Lerp(glideFrom_.position, glideTo_.position, t);
        pose_.rotation = Quaternion::Slerp(glideFrom_.rotation, glideTo_.rotation, t);
        if (glideDone_ >= glideFrames_) glideFrames_ = 0;
    }
    if (detection_) DetectPlanes();
    if (imageTracking_) TrackImages();
}

void SimulatedARDevice::GlideTo(const Pose& pose, int frames) {
    // With no frames to spread over, the camera jumps at once and any running glide is dropped.
    // This also keeps Update from dividing by zero.
    if (frames <= 0) {
        pose_ = pose;
        glideFrames_ = 0;
        return;
    }
    // The start is the current pose, so a new call in the middle of a glide carries on from there
    // without a jump.
    glideFrom_ = pose_;
    glideTo_ = pose;
    glideFrames_ = frames;
    glideDone_ = 0;
}

Matrix4x4 SimulatedARDevice::ProjectionMatrix(float aspect, float zNear, float zFar) const {
    return Matrix4x4::Perspective(fieldOfView, aspect, zNear, zFar);
}

void SimulatedARDevice::RevealAllPlanes() {
    for (size_t i = 0; i < roomPlanes_.size(); ++i) {
        // Planes that DetectPlanes has already found are passed over, so found_ holds no plane
        // twice.
        if (!revealed_[i]) {
            revealed_[i] = true;
            found_.push_back(roomPlanes_[i]);
        }
    }
}

void SimulatedARDevice::DetectPlanes() {
    // Each plane enters found_ once, so equal sizes mean nothing is left to look for; a room
    // without planes stops here too.
    if (found_.size() == roomPlanes_.size()) return;
    // A plane counts as seen when one of a 5 x 5 grid of view rays meets it within range.
    Matrix4x4 proj = ProjectionMatrix(detectionAspect, 0.05f, detectionRange);
    Matrix4x4 view = CameraMath::WorldToCameraMatrix(pose_.position, pose_.rotation);
    std::array<Ray, 25> rays;
    for (int iy = 0; iy < 5; ++iy) {
        for (int ix = 0; ix < 5; ++ix) {
            // The points lie at 0.1, 0.3, 0.5, 0.7 and 0.9 on both axes, the middles of five equal
            // strips; index 12 is the centre of the view.
            Vector2 vp{0.1f + 0.2f * static_cast<float>(ix), 0.1f + 0.2f * static_cast<float>(iy)};
            Ray ray = CameraMath::ViewportPointToRay(proj, view, vp);
            // Starting at the camera makes the hit distance a distance from the camera, which is
            // what detectionRange is compared with.
            ray.origin = pose_.position;
            rays[static_cast<size_t>(iy * 5 + ix)] = ray;
        }
    }
    for (size_t i = 0; i < roomPlanes_.size(); ++i) {
        if (revealed_[i]) continue;
        for (const Ray& ray : rays) {
            float d = 0;
            bool within = false;
            // Each plane is tested alone, so one plane does not hide another that lies behind it.
            if (IntersectPlane(roomPlanes_[i], ray, d, within) && within && d <= detectionRange) {
                revealed_[i] = true;
                found_.push_back(roomPlanes_[i]);
                break;
            }
        }
    }
}

bool SimulatedARDevice::Raycast(const Ray& ray, TrackableType types,
                                std::vector<XRRaycastHit>& hits) {
    // Other trackable types are masked out, and a request for those alone finds nothing.
    const TrackableType wanted =
        types & (TrackableType::PlaneWithinPolygon | TrackableType::PlaneWithinBounds |
                 TrackableType::PlaneWithinInfinity);
    if (wanted == TrackableType::None) return false;
    // New hits go after whatever the caller's list already holds; the sort and the result look
    // only at entries from here on.
    size_t first = hits.size();
    for (const BoundedPlane& plane : found_) {
        float d = 0;
        bool within = false;
        if (!IntersectPlane(plane, ray, d, within)) continue;
        TrackableType kind;
        // The rooms hold rectangles, so polygon and bounds are the same test.
        if (within && HasAny(wanted, TrackableType::PlaneWithinPolygon)) {
            kind = TrackableType::PlaneWithinPolygon;
        } else if (within && HasAny(wanted, TrackableType::PlaneWithinBounds)) {
            kind = TrackableType::PlaneWithinBounds;
        } else if (HasAny(wanted, TrackableType::PlaneWithinInfinity)) {
            kind = TrackableType::PlaneWithinInfinity;
        } else {
            continue;
        }
        hits.push_back({plane.trackableId, Pose(ray.GetPoint(d), plane.pose.rotation), d, kind});
    }
    // Nearest first; a stable sort keeps hits at equal distance in the order their planes were
    // found.
    std::stable_sort(
        hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(),
        [](const XRRaycastHit& a, const XRRaycastHit& b) { return a.distance < b.distance; });
    return hits.size() > first;
}

}  // namespace engine::ar

namespace engine::ar {

void SimulatedARDevice::SetImageLibrary(
    std::shared_ptr<const MutableReferenceImageLibrary> library) {
    // A null library is allowed: the references become empty, so the loop below drops every
    // tracked image.
    library_ = std::move(library);
    references_ = library_ ? library_->images() : std::vector<ReferenceImage>{};
    libraryVersion_ = library_ ? library_->version() : 0;
    // Images the new library no longer holds are gone, as a service forgets them.
    for (size_t i = tracked_.size(); i-- > 0;) {
        if (!FindReference(tracked_[i].name)) {
            tracked_.erase(tracked_.begin() + static_cast<std::ptrdiff_t>(i));
            trackedRoomImage_.erase(trackedRoomImage_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// The result points into references_ and is no longer valid once that list is replaced.
const ReferenceImage* SimulatedARDevice::FindReference(const std::string& name) const {
    for (const ReferenceImage& r : references_) {
        if (SameImageName(r.name, name)) return &r;
    }
    return nullptr;
}

TrackingState SimulatedARDevice::SeeImage(const Pose& pose, const Vector2& size) const {
    const Vector3 centre = pose.position;
    Vector3 toCamera = pose_.position - centre;
    float distance = toCamera.magnitude();
    // A camera at the picture's centre has no direction to it, and the division below would be by
    // almost zero.
    if (distance < 1e-4f) return TrackingState::None;
    // This is the cosine between the picture's normal and the way to the camera: 1 straight on, 0
    // edge-on.
    float facing = Vector3::Dot(toCamera / distance, pose.up());
    if (facing <= 1e-4f) return TrackingState::None;  // edge-on or from behind

    Matrix4x4 proj = ProjectionMatrix(detectionAspect, 0.05f, detectionRange);
    Matrix4x4 view = CameraMath::WorldToCameraMatrix(pose_.position, pose_.rotation);
    auto inView = [&](const Vector3& p) {
        Vector3 v = CameraMath::WorldToViewportPoint(proj, view, p);
        // The depth test is needed because a point behind the camera can still project into the 0
        // to 1 square.
        return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 &&
               Vector3::Distance(pose_.position, p) <= detectionRange;
    };
    // Pictures lie flat in their own frame: width runs along right, height along forward, and up
    // is the side that is seen.
    const Vector3 halfX = pose.right() * (size.x * 0.5f);
    const Vector3 halfZ = pose.forward() * (size.y * 0.5f);
    int corners = 0;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            if (inView(centre + halfX * sx + halfZ * sz)) ++corners;
        }
    }
    const bool centreIn = inView(centre);
    // The centre counts on its own, since a camera very close to a picture can have all four
    // corners outside the view.
    if (corners == 0 && !centreIn) return TrackingState::None;
    const float cosSteep = std::cos(steepAngle * 3.14159265f / 180.0f);
    // The whole picture must be in view and not turned too far: with steepAngle at 60, facing must
    // be at least 0.5.
    if (corners == 4 && facing >= cosSteep) return TrackingState::Tracking;
    return TrackingState::Limited;
}

void SimulatedARDevice::TrackImages() {
    // The list is copied again only when the version has moved, so images added by a job are
    // picked up on a later Update.
    if (library_ && library_->version() != libraryVersion_) {
        references_ = library_->images();
        libraryVersion_ = library_->version();
    }
    // Known images follow the view; lost ones come back when seen again.
    for (size_t i = 0; i < tracked_.size(); ++i) {
        // tracked_ is in order of recognition, not of the room, so the room's picture is reached
        // through the parallel index.
        const RoomImage& room = room_.images[trackedRoomImage_[i]];
        tracked_[i].trackingState = SeeImage(room.pose, tracked_[i].size);
    }
    // A picture is recognised only when it is seen whole and well.
    for (size_t r = 0; r < room_.images.size(); ++r) {
        if (std::find(trackedRoomImage_.begin(), trackedRoomImage_.end(), r) !=
            trackedRoomImage_.end()) {
            continue;
        }
        const RoomImage& room = room_.images[r];
        const ReferenceImage* ref = FindReference(room.name);
        if (!ref) continue;
        // The height follows from the pixel proportions: 0.2 wide with 1000 x 500 pixels gives 0.2
        // * 500 / 1000 = 0.1. Without a pixel width the picture is taken as square.
        Vector2 size{room.width, ref->pixelWidth > 0
                                     ? room.width * static_cast<float>(ref->pixelHeight) /
                                           static_cast<float>(ref->pixelWidth)
                                     : room.width};
        if (SeeImage(room.pose, size) != TrackingState::Tracking) continue;
        XRTrackedImage image;
        // Ids after the planes', so every trackable of the room has its own.
        image.trackableId = static_cast<TrackableId>(roomPlanes_.size() + 1 + r);
        image.name = ref->name;
        image.pose = room.pose;
        image.size = size;
        image.trackingState = TrackingState::Tracking;
        tracked_.push_back(std::move(image));
        trackedRoomImage_.push_back(r);
    }
}

}  // namespace engine::ar
