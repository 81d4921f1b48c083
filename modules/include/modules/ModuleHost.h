#pragma once
// What the actors need from the viewing scene. The modules own this seam so they do not depend
// on the viewer: the viewer installs its host while it runs (tests install their own), and
// without one the defaults below apply.
//
//   struct ViewerHost : ModuleHost { engine::Transform* CustomCanvas() const override; ... };
//   ModuleHost::Install(&viewerHost);   // and Install(nullptr) when the viewer goes
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ClassInfo.h"

namespace velmora {

class ModuleHost {
  public:
    virtual ~ModuleHost() = default;

    // The viewer component on the scene object "_main", or null. Default: none.
    [[nodiscard]] virtual engine::Component* ExperienceViewer() const { return nullptr; }
    // The viewer's overlay canvas for experience user interfaces ("[UI]"). Default: none.
    [[nodiscard]] virtual engine::Transform* CustomCanvas() const { return nullptr; }
    // `properties` of the experience record being shown, or null. Default: none.
    [[nodiscard]] virtual const engine::serialize::Json* CurrentExperienceProperties() const {
        return nullptr;
    }
    // The main camera's transform ("[user]"). Default: the first active object tagged
    // "MainCamera" that carries an enabled camera.
    [[nodiscard]] virtual engine::Transform* MainCamera() const;

    // The viewer's experience-placed event. Default: none.
    [[nodiscard]] virtual engine::Event<>* ExperiencePlaced() const { return nullptr; }
    // The tracking events the tracking inputs follow (the controller's and the viewer's; see
    // docs/interactions.md). Default: none.
    [[nodiscard]] virtual std::vector<engine::Event<>*> TrackingFound() const { return {}; }
    [[nodiscard]] virtual std::vector<engine::Event<>*> TrackingLost() const { return {}; }
    // Id of the staged experience record ("preview" for a developer preview). Default: empty.
    [[nodiscard]] virtual std::string StagedExperienceId() const { return {}; }
    // The activity events of an interaction set and of a web link. Default: not sent.
    virtual void SubmitInExperienceEventTrigger(std::string_view /*experienceId*/,
                                                std::string_view /*analyticsId*/) const {}
    virtual void SubmitExperienceEventWebLinkTrigger(std::string_view /*url*/) const {}
    // ---- the shown record and the app services the media and quiz actors use

    // `id` of the experience record being shown; empty without one. Default: empty.
    [[nodiscard]] virtual std::string CurrentExperienceId() const { return {}; }
    // `streamInfo.url` of the shown record; none when the record has no stream info.
    // Default: none.
    [[nodiscard]] virtual std::optional<std::string> CurrentStreamUrl() const {
        return std::nullopt;
    }
    // The viewer's module template of that name ("Video"), or null. Default: none.
    [[nodiscard]] virtual const engine::GameObject* ModuleTemplate(std::string_view name) const {
        (void)name;
        return nullptr;
    }
    // Writes `bytes` to the viewer's temporary cache folder as `name`; the file's path, or
    // empty when it could not be written. Default: nothing is written.
    [[nodiscard]] virtual std::string SaveLocalTempFile(const std::vector<std::uint8_t>& bytes,
                                                        const std::string& name) const {
        (void)bytes;
        (void)name;
        return {};
    }
    // The quiz's activity events (answered, completed) and the clock they quote. Default: not
    // sent; 0 seconds.
    virtual void SubmitExperienceAnswered(const engine::serialize::Json& payload) const {
        (void)payload;
    }
    virtual void SubmitExperienceCompletedQuiz(const engine::serialize::Json& payload) const {
        (void)payload;
    }
    [[nodiscard]] virtual int SecondsSinceExperienceLoad() const { return 0; }

    // The installed host, or one with the defaults.
    [[nodiscard]] static const ModuleHost& Current();
    // Not owned; null goes back to the defaults.
    static void Install(const ModuleHost* host);
};

}  // namespace velmora
