#include "behaviours/CallLuaScript.h"

#include <memory>

#include "engine/core/Ascii.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace velmora {
namespace {

// A bare "https://" names nothing to fetch.
bool IsHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    return url.size() > scheme.size() && engine::StartsWithIgnoreCase(url, scheme);
}

}  // namespace

void CallLuaScript::Start() {
    StartRoutine(RunRemoteLua(luaScriptURL));
}

engine::Routine CallLuaScript::RunRemoteLua(std::string url) {
    // A script is code: over plain HTTP anyone on the way could replace it.
    if (!IsHttps(url)) {
        engine::Log::Error("Lua script refused: only https addresses are allowed, not \"" +
                           engine::UrlForDisplay(url) + "\"");
        co_return;
    }
    auto request = std::make_shared<engine::WebRequest>(url);
    request->SetMaxResponseBytes(kMaxScriptBytes);
    request->Send();
    co_await request;
    // A failed fetch is not an empty script: showing 0 would pass a failure off as a result.
    if (request->failed()) {
        engine::Log::Error("Lua script not fetched from " + engine::UrlForDisplay(url) + ": " +
                           request->error());
        co_return;
    }
    std::string body = request->text();
    request.reset();
    RunLuaScript(body);
}

void CallLuaScript::RunLuaScript(std::string_view luaString) {
    engine::Result<engine::LuaRun> run = engine::RunSandboxedLua(luaString, "script", limits);
    if (!run) {
        engine::Log::Error(run.error());
        return;
    }
    const std::string text = engine::LuaNumberText(run->number);
    engine::Log::Info("Script output: " + text);
    if (engine::Text* field = debugText.get()) field->SetText(text);
}

void CallLuaScript::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(debugText, map);
}

}  // namespace velmora
