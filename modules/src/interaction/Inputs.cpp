/*
 * Watches for the conditions that can start an interaction and calls the stored callback when one
 * is met. Setup stores the callback and copies settings from the matching submodule, resolving
 * object names once. Event inputs subscribe while enabled, touch and collider inputs react to
 * engine calls, and the distance, orientation, screen and video inputs poll in Update. Distance in
 * Trigger mode and video time keep a flag so that one crossing fires once; the other polled inputs
 * have no such flag.
 */
#include "modules/interaction/Inputs.h"

#include <optional>
#include <string>

#include "InteractionErrors.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/Collider.h"
#include "modules/ModuleHost.h"

namespace velmora {

namespace {

// Gives an empty name for a component without a game object, so log lines can be built regardless.
std::string ActorObjectName(const engine::Component& c) {
    return c.gameObject() ? c.gameObject()->name : std::string();
}

}  // namespace

// The base needs only the callback and ignores the module. Overrides call this first and then cast
// the module to their own type.
void InputActor::Setup(std::shared_ptr<InputSubmodule> /*sourceModule*/, InputCallback action) {
    m_Callback = std::move(action);
}

// ---- event inputs

void EventInput::OnEnable() {
    // Subscribes to each event the subclass names and skips null entries. The event is stored with
    // its listener id, so OnDisable need not ask Events() again and possibly get a different list.
    for (engine::Event<>* e : Events()) {
        if (e) subscriptions_.emplace_back(e, e->Add([this] { OnEvent(); }, this));
    }
}

void EventInput::OnDisable() {
    for (auto& [e, id] : subscriptions_)
        e->Remove(id);
    // Leaves nothing to remove twice, and lets the next OnEnable start from an empty list.
    subscriptions_.clear();
}

// The single entry may be null when there is no placed event; OnEnable then skips it.
std::vector<engine::Event<>*> OnExperiencePlacedInput::Events() const {
    return {ModuleHost::Current().ExperiencePlaced()};
}

std::vector<engine::Event<>*> OnTrackingFoundInput::Events() const {
    return ModuleHost::Current().TrackingFound();
}

void OnTrackingFoundInput::OnEvent() {
    engine::Log::Info("Tracking Found Input");
    Fire();
}

std::vector<engine::Event<>*> OnTrackingLostInput::Events() const {
    return ModuleHost::Current().TrackingLost();
}

void OnTrackingLostInput::OnEvent() {
    engine::Log::Info("Tracking Lost Input");
    Fire();
}

// ---- distance

void DistanceInput::Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    auto m = std::dynamic_pointer_cast<DistanceInputSubModule>(sourceModule);
    // With no module or one of another type, the settings keep their previous values and only the
    // callback is stored.
    if (!m) return;
    condition = m->condition;
    requiredDistance = m->distance;
    distanceType = m->distanceType;
    triggerType = m->triggerType;
    object1 = FindTransformByName(m->object1);
    object2 = FindTransformByName(m->object2);
}

void DistanceInput::Update() {
    auto* a = object1.get();
    auto* b = object2.get();
    // A name that was not found, or an object that has since gone, suspends the check without
    // changing inRange.
    if (!a || !b) return;
    engine::Vector3 pa = a->position();
    engine::Vector3 pb = b->position();
    // Planar mode drops the height difference: points (0, 0, 0) and (3, 12, 4) are 5 apart here,
    // but 13 in full.
    if (distanceType == DistanceInputSubModule::DistanceType::Planar) {
        pa.y = 0;
        pb.y = 0;
    }
    const float d = engine::Vector3::Distance(pa, pb);
    currentDistance = d;
    using Op = DistanceInputSubModule::Operator;
    const bool below = d < requiredDistance;
    const bool above = d > requiredDistance;
    if (!below && !above) return;  // exactly at the threshold: neither fires nor re-arms
    // With lessThan, a required distance of 2 and Trigger mode, 1.5 fires, 1.4 does not fire
    // again, 2.1 re-arms and 1.9 fires once more.
    if ((below && condition == Op::lessThan) || (above && condition == Op::greaterThan)) {
        Met();
    } else if (triggerType == DistanceInputSubModule::TriggerType::Trigger) {
        inRange = false;
    }
}

// In Trigger mode inRange lets only the first update of a crossing through. In other modes this
// fires on every update for which the condition holds.
void DistanceInput::Met() {
    const char* line = condition == DistanceInputSubModule::Operator::lessThan
                           ? "Distance triggered <"
                           : "Distance triggered >";
    if (triggerType == DistanceInputSubModule::TriggerType::Trigger) {
        if (inRange) return;
        inRange = true;
    }
    engine::Log::Info(line);
    Fire();
}

// ---- orientation

void OrientationInput::Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    if (auto m = std::dynamic_pointer_cast<OrientationInputSubModule>(sourceModule))
        orientationToTrigger = m->orientationTrigger;
    // A missing callback is reported here, though the component stays in place; Update checks for
    // it again before firing.
    if (m_Callback) {
        engine::Log::Info("Finished setup for OrientationInput on " + ActorObjectName(*this));
    } else {
        ReportError("Failed to setup OrientationInput on " + ActorObjectName(*this));
    }
}

// Polls the device with no memory of the last state, so the callback runs on every update while
// the orientation matches. Landscape is matched by LandscapeLeft alone.
void OrientationInput::Update() {
    using O = OrientationInputSubModule::OrientationType;
    const engine::DeviceOrientation now = engine::Device::orientation();
    const bool matches =
        (now == engine::DeviceOrientation::Portrait && orientationToTrigger == O::Portrait) ||
        (now == engine::DeviceOrientation::LandscapeLeft && orientationToTrigger == O::Landscape);
    if (!matches) return;
    if (!m_Callback) {
        engine::Log::Info("OrientationInput callback is null on " + ActorObjectName(*this));
        return;
    }
    Fire();
}

// ---- touch object

void TouchObjectInput::Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    if (auto m = std::dynamic_pointer_cast<TouchObjectInputSubModule>(sourceModule))
        touchType = m->type;
    if (m_Callback) {
        engine::Log::Info("Finished setup for TouchObjectInput on " + ActorObjectName(*this));
    } else {
        ReportError("Failed to setup TouchObjectInput on " + ActorObjectName(*this));
    }
}

// The three pointer handlers each serve one touch type, so a configured object reacts to a single
// phase of the touch.
void TouchObjectInput::OnColliderPointerDown() {
    if (touchType != TouchObjectInputSubModule::TouchType::Tap) return;
    engine::Log::Info("Tapped me");
    Fire();
}

// Fires on each held call, so an output tied to Hold may run many times during one touch.
void TouchObjectInput::OnColliderPointerHeld() {
    if (touchType != TouchObjectInputSubModule::TouchType::Hold) return;
    engine::Log::Info("Dragged me");
    Fire();
}

void TouchObjectInput::OnColliderPointerUp() {
    if (touchType != TouchObjectInputSubModule::TouchType::Release) return;
    engine::Log::Info("Released me");
    Fire();
}

// ---- trigger collider

void TriggerColliderInput::Setup(std::shared_ptr<InputSubmodule> sourceModule,
                                 InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    auto m = std::dynamic_pointer_cast<TriggerColliderInputSubModule>(sourceModule);
    if (!m) return;
    eventType = m->eventType;
    // If the name is not found and no object was set before, triggeringObject stays null and
    // Contact ignores every collision.
    if (auto* t = FindTransformByName(m->TriggeringObject)) triggeringObject = t->gameObject();
}

// Shared filter for the three engine callbacks; it fires only when both the kind of contact and
// the other object match the settings.
void TriggerColliderInput::Contact(TriggerColliderInputSubModule::EventType type,
                                   const engine::Collider& other) {
    // Exactly the named object: its children's colliders do not count.
    if (type != eventType || !triggeringObject.get() ||
        other.gameObject() != triggeringObject.get())
        return;
    Fire();
}

// The own collider is not needed, because the component was attached to the object being watched.
void TriggerColliderInput::OnTriggerEnter(engine::Collider& /*own*/, engine::Collider& other) {
    Contact(TriggerColliderInputSubModule::EventType::Enter, other);
}

void TriggerColliderInput::OnTriggerStay(engine::Collider& /*own*/, engine::Collider& other) {
    Contact(TriggerColliderInputSubModule::EventType::Stay, other);
}

void TriggerColliderInput::OnTriggerExit(engine::Collider& /*own*/, engine::Collider& other) {
    Contact(TriggerColliderInputSubModule::EventType::Exit, other);
}

// ---- touch screen

void TouchScreenInput::Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    if (auto m = std::dynamic_pointer_cast<TouchScreenInputSubmodule>(sourceModule))
        touchType = m->type;
}

// Reads the primary button as the touch. The branches exclude one another, so the frame of the
// press counts only as Tap and Hold begins on a later update.
void TouchScreenInput::Update() {
    using T = TouchScreenInputSubmodule::TouchType;
    if (engine::Input::GetMouseButtonDown(0)) {
        if (touchType == T::Tap) {
            engine::Log::Info("Got touch!");
            Fire();
        }
    } else if (engine::Input::GetMouseButton(0)) {
        if (touchType == T::Hold) Fire();
    } else if (engine::Input::GetMouseButtonUp(0)) {
        if (touchType == T::Release) Fire();
    }
}

// ---- video time

float VideoTimestampInput::TimeStampOf(const VideoTimestampInputSubModule& m) {
    return static_cast<float>(m.hour) * 3600.0f + static_cast<float>(m.minute) * 60.0f +
           static_cast<float>(m.second) + static_cast<float>(m.milisecond) / 100.0f;
}

void VideoTimestampInput::Setup(std::shared_ptr<InputSubmodule> sourceModule,
                                InputCallback action) {
    InputActor::Setup(sourceModule, std::move(action));
    videoTimestampInputSubModule =
        std::dynamic_pointer_cast<VideoTimestampInputSubModule>(sourceModule);
    if (!videoTimestampInputSubModule) return;
    const auto& m = *videoTimestampInputSubModule;
    timeStamp = TimeStampOf(m);
    engine::Transform* t = FindTransformByName(m.VideoObject);
    if (!t) return;
    const interaction::VideoPlayers found =
        interaction::FindVideoPlayers(*t->gameObject(), m.VideoObject);
    // Both pointers are stored even when the lookup is unusable; it is videoType, set only when
    // exactly one player exists, that tells Update which one to read.
    videoPlayer = found.player;
    videoActor = found.actor;
    if (found.usable) videoType = found.player ? VideoType::videoPlayer : VideoType::videoModule;
}

void VideoTimestampInput::Update() {
    double t = 0;
    if (videoType == VideoType::videoPlayer) {
        const engine::VideoPlayer* p = videoPlayer.get();
        if (!p) return;
        t = p->time();
    } else if (videoType == VideoType::videoModule) {
        const VideoActor* actor = videoActor.get();
        // No time before the media player is ready.
        const std::optional<double> ms = actor ? actor->CurrentTimeMs() : std::nullopt;
        if (!ms) return;
        // The video module reports milliseconds while timeStamp is compared in seconds, so 12500
        // becomes 12.5.
        t = *ms / 1000.0;
        engine::Log::Info("Current timestamp: " + std::to_string(t));
        engine::Log::Info("Current timestamp (raw): " + std::to_string(*ms));
    } else {
        return;
    }
    if (t < lastTimestamp) triggered = false;  // looped or rewound
    lastTimestamp = t;
    // With a time stamp of 10, playback at 10.1 fires and 10.2 does not; a loop back to 0.2
    // re-arms it. The comparison is strict, so exactly 10 does not fire, while a jump forward past
    // 10 does.
    if (!triggered && t > timeStamp) {
        engine::Log::Info("Video time stamp reached at " + std::to_string(t));
        triggered = true;
        Fire();
    }
}

// ---- multi-input

void MultiInput::Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) {
    // Only stores the callback. The children are set up by InputOutput::SetupInput as separate
    // inputs with their own callbacks.
    InputActor::Setup(std::move(sourceModule), std::move(action));
}

}  // namespace velmora
