#pragma once
// Runs untrusted Lua 5.4 source in a fresh, sandboxed interpreter state (docs/lua.md).
//
//   auto run = engine::RunSandboxedLua("return 6 * 7");
//   if (run) Show(run->number);            // 42
//   else Log::Error(run.error());          // "Lua script failed: ..." and the like
//
// The state holds only the language core: the basic functions without load, loadfile, dofile
// and require (print writes to the engine log), and the string, table and math libraries. No
// io, os, debug, package, coroutine or utf8 library exists in it, only source text is accepted
// (never precompiled chunks), and setmetatable refuses finalizers (__gc), which Lua runs with
// hooks off. A work budget and a memory cap bound the run; once
// either is spent the run stops for good, even inside pcall. Lua is linked privately.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

struct LuaLimits {
    // Work the chunk may do: one unit per virtual-machine instruction, plus what library calls
    // do inside one instruction (a unit per 16 bytes allocated, the worst case of a pattern
    // match over 64, n log n for a sort), so a loop of heavy library calls is stopped as surely
    // as a loop of instructions.
    std::uint64_t maxInstructions = 10'000'000;
    // Bytes the interpreter may hold at once, its own state included.
    std::size_t maxMemoryBytes = 32u << 20;
    // A safety net behind the budget, looked at with it every 1000 instructions: a few
    // instructions do work the budget cannot see (a vararg copy of a million values is one).
    double maxSeconds = 2;
};

struct LuaRun {
    // The chunk's first return value when it is a number; 0 when it returns nothing or
    // something else (a numeric string too).
    double number = 0;
    bool returnedNumber = false;
};

// Compiles and runs `source` as one chunk named `chunkName` in a state of its own, closed
// before it returns. Fails, with a reason fit for one log line, when the chunk does not compile
// ("Lua script failed to compile: ..."), raises an error ("Lua script failed: ..."), runs past
// the instruction budget or the time limit, or needs more memory than the cap allows ("Lua
// script stopped: ..."). Logs nothing itself, but for the script's own print lines.
[[nodiscard]] Result<LuaRun> RunSandboxedLua(std::string_view source,
                                             std::string_view chunkName = "script",
                                             const LuaLimits& limits = {});

// A number in its default text form: "42", "3.5", "-0.25", "1e+21", "NaN", "Infinity".
[[nodiscard]] std::string LuaNumberText(double value);

}  // namespace engine
