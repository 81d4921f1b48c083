#pragma once
// A scene behaviour that fetches a Lua script over HTTPS when its object starts, runs it in a
// sandboxed state (engine/lua/LuaSandbox.h) and shows the number it returns (docs/lua.md).
//
//   auto* lua = object->AddComponent<velmora::CallLuaScript>();
//   lua->luaScriptURL = "https://example.org/answer.lua";
//   lua->debugText = text;   // shows "42" once the script has run
//
// Every refusal and failure is one log line and leaves the text as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaSandbox.h"
#include "engine/ui/Text.h"

namespace velmora {

class CallLuaScript : public engine::Component {
  public:
    // Longest script body accepted from the network.
    static constexpr std::uint64_t kMaxScriptBytes = 1u << 20;

    std::string luaScriptURL;
    engine::Ref<engine::Text> debugText;
    // Budget and memory cap of each run; tests lower them.
    engine::LuaLimits limits;

    void Start();

    // Fetches the script at `url` (https only) and runs it. A refused address or a failed
    // request logs one error and runs nothing.
    engine::Routine RunRemoteLua(std::string url);
    // Runs `luaString` and shows its number: "Script output: N" and `debugText` set to N.
    void RunLuaScript(std::string_view luaString);
    void RunLocalLua() {}

    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
