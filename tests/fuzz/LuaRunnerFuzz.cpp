// Fuzz target: any bytes as the source of a fetched Lua script, run in the sandbox with small
// limits. Any crash, sanitizer report, hang or unbounded memory is a finding; so is a failure
// whose reason is not one of the runner's lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/lua/LuaSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LuaLimits limits;
    limits.maxInstructions = 200'000;
    limits.maxMemoryBytes = 8u << 20;
    limits.maxSeconds = 0.1;
    auto run = engine::RunSandboxedLua({reinterpret_cast<const char*>(data), size}, "fuzz", limits);
    if (!run && run.error().rfind("Lua script ", 0) != 0) std::abort();
    if (run && !run->returnedNumber && run->number != 0) std::abort();
    if (run) (void)engine::LuaNumberText(run->number);
    return 0;
}
