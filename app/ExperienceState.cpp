/*
 * Turns the live scene into JSON for the state output. ExperienceState finds the shown experience
 * under the viewer's anchor and Walk goes down its transform tree, writing each object into groups
 * that share one path as key. AnimatorState supplies the entry of an animator. The other two
 * functions copy lists the engine and the client have gathered, in their order. Everything is read
 * at the moment of the call and nothing is changed.
 */
#include "ExperienceState.h"

#include <map>
#include <string>

#include "backend/ArcClient.h"
#include "core/ExperienceViewer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handheld.h"
#include "engine/core/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/AnimatorController.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"

namespace velmora::cli {
namespace {

using Json = nlohmann::ordered_json;

// The controller's parameter list gives the names and types, and each type needs its own getter.
// Without a controller, "parameters" is an empty object rather than null.
Json AnimatorState(const engine::Animator& animator) {
    Json params = Json::object();
    if (const auto& controller = animator.runtimeAnimatorController) {
        using Type = engine::AnimatorControllerParameterType;
        for (const auto& p : controller->parameters) {
            switch (p.type) {
                case Type::Float:
                    params[p.name] = animator.GetFloat(p.name);
                    break;
                case Type::Int:
                    params[p.name] = animator.GetInteger(p.name);
                    break;
                case Type::Bool:
                    params[p.name] = animator.GetBool(p.name);
                    break;
                // A trigger is consumed by the transition it starts: how often it was set says
                // more than whether it is set now.
                case Type::Trigger:
                    params[p.name] = {{"set", animator.GetTrigger(p.name)},
                                      {"count", animator.triggerCount(p.name)}};
                    break;
            }
        }
    }
    return {{"state", animator.currentState()}, {"parameters", params}};
}

// Records one object, then calls itself for the children, so a parent comes before its children in
// the output. Inactive objects are listed too, with false.
void Walk(const engine::Transform& t, const std::string& path, Json& out) {
    const engine::GameObject& go = *t.gameObject();
    out["objects"][path] = go.activeInHierarchy();
    for (const auto* a : go.GetComponents<engine::Animator>())
        out["animators"][path] = AnimatorState(*a);
    for (const auto* a : go.GetComponents<engine::AudioSource>())
        out["audioSources"][path] = {{"playing", a->isPlaying()}, {"time", a->time()}};
    for (const auto* v : go.GetComponents<engine::VideoPlayer>())
        out["videoPlayers"][path] = {{"playing", v->isPlaying()}, {"time", v->time()}};
    for (const auto* m : go.GetComponents<engine::MediaPlayer>()) {
        // The control can be null, which reads as not playing at time 0. Its milliseconds are
        // turned into seconds, the unit the key shares with the other players.
        const engine::IMediaControl* c = m->Control();
        out["mediaPlayers"][path] = {{"playing", c && c->IsPlaying()},
                                     {"time", c ? c->GetCurrentTimeMs() / 1000 : 0.0}};
    }
    for (const auto* p : go.GetComponents<engine::ParticleSystem>())
        out["particleSystems"][path] = {{"emitting", p->isEmitting()},
                                        {"particles", p->particleCount()}};
    // Siblings sharing a name get a count after the later ones, as the state's `ui` writes them.
    std::map<std::string, int> seen;
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::Transform* child = t.GetChild(i);
        const std::string& name = child->gameObject()->name;
        // n is the number of earlier siblings of this name: three called Chest become Chest,
        // Chest[1] and Chest[2].
        const int n = seen[name]++;
        // The root's own key is left out of the paths below it, giving "Chest" and then
        // "Chest/Lid".
        std::string childPath = (path == "[root]" ? "" : path + "/") + name;
        if (n > 0) childPath += "[" + std::to_string(n) + "]";
        Walk(*child, childPath, out);
    }
}

}  // namespace

Json ExperienceState() {
    ExperienceViewer* viewer = ExperienceViewer::Instance();
    engine::GameObject* anchor = viewer ? viewer->arAnchor.get() : nullptr;
    // The result is JSON null here, not an empty object, so a reader can tell no experience from
    // an empty one.
    if (!anchor || anchor->transform()->childCount() == 0) return nullptr;
    // The groups are created up front so that one without entries still appears as an empty
    // object, and in a fixed order.
    Json out = {{"objects", Json::object()},      {"animators", Json::object()},
                {"audioSources", Json::object()}, {"videoPlayers", Json::object()},
                {"mediaPlayers", Json::object()}, {"particleSystems", Json::object()}};
    // The experience is the anchor's copy of the bundle's template.
    Walk(*anchor->transform()->GetChild(0), "[root]", out);
    return out;
}

Json VibrationsState() {
    // Starting from an array makes a run without vibrations give [] instead of null.
    Json out = Json::array();
    for (double t : engine::Handheld::vibrations())
        out.push_back(t);
    return out;
}

Json ActivityEventsState() {
    Json out = Json::array();
    for (const auto& e : ArcClient::raisedEvents()) {
        // Parsing with exceptions off marks bad JSON as discarded; such a body is kept as a plain
        // string, so the event is still listed.
        Json body = Json::parse(e.body, nullptr, false);
        out.push_back({{"event", e.event}, {"body", body.is_discarded() ? Json(e.body) : body}});
    }
    return out;
}

}  // namespace velmora::cli
