#pragma once
// A routine host for code that has no scene object of its own. The host is an ordinary scene
// object: its routines end with the scene that holds it.
#include <any>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace velmora {

class StaticRoutine : public engine::Component {
  public:
    using NamedRoutine = std::function<engine::Routine(const std::any& value)>;

    static engine::RoutineHandle Start(engine::Routine routine);
    // Starts the host's routine registered under `methodName`; unknown names log an error.
    static engine::RoutineHandle Start(const std::string& methodName);
    static engine::RoutineHandle Start(const std::string& methodName, const std::any& value);

    // Returns the host, creating it when needed; null (with an error line) if that fails.
    static StaticRoutine* Build();
    static StaticRoutine* GetBuild() { return Build(); }

    // Routines the host can start by name.
    static std::map<std::string, NamedRoutine>& namedRoutines();

    void OnDestroy() override;
    void OnApplicationQuit() override;

    static engine::Ref<StaticRoutine> m_instance;
};

}  // namespace velmora
