/*
 * Runs short Lua scripts through RunSandboxedLua and checks what comes back: a number, or an error
 * text that says why the run was refused or stopped. The tables cover ordinary results, libraries
 * that are out of reach, and endless or oversized work; further tests cover limits set by the
 * caller, print output and the text form of numbers. Scripts run under SmallLimits unless a test
 * changes a copy of it. Many checks compare whole error texts, so rewording a message or changing
 * a limit means changing the tests too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/lua/LuaSandbox.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Small limits keep the stopped runs quick; each case may raise them.
LuaLimits SmallLimits() {
    // The stop texts expected further down spell these limits out: 2000000 instructions, and 4 <<
    // 20 = 4194304 bytes as "4 MiB". Change them together.
    LuaLimits limits;
    limits.maxInstructions = 2'000'000;
    limits.maxMemoryBytes = 4u << 20;
    return limits;
}

// returnedNumber tells a script that returned 0 from one that returned no number, since `number`
// is 0 in both.
struct ValueCase {
    const char* name;
    const char* source;
    double number;
    bool returnedNumber;
};

TEST(LuaSandboxTest, TheChunksFirstNumberIsTheResultAndAnythingElseIsZero) {
    // The sorted table is {1, 2, 3}, so its script gives 1 * 100 + 3 = 103. Strings are not
    // converted: '42' counts as no number until the script itself calls tonumber.
    const ValueCase cases[] = {
        {"six times seven", "return 6 * 7", 42, true},
        {"a float", "return 7 / 2", 3.5, true},
        {"the first of several", "return 5, 6", 5, true},
        {"empty chunk", "", 0, false},
        {"returns nothing", "local x = 1", 0, false},
        {"nil", "return nil", 0, false},
        {"a string", "return 'hello'", 0, false},
        {"a numeric string is not a number", "return '42'", 0, false},
        {"a table", "return {}", 0, false},
        {"string library", "return #string.rep('ab', 3)", 6, true},
        {"method call on a string", "return ('x'):rep(4):len()", 4, true},
        {"table library", "local t = {3, 1, 2} table.sort(t) return t[1] * 100 + t[3]", 103, true},
        {"math library", "return math.floor(math.max(2.5, 1.5))", 2, true},
        {"a pattern of ordinary size", "return tonumber(('width=640'):match('width=(%d+)'))", 640,
         true},
        {"plain find over a long subject",
         "return string.rep('a', 100000):find('b', 1, true) == nil and 1 or 0", 1, true},
        {"pcall of an error is the script's own business",
         "local ok = pcall(error, 'x') return ok and 1 or 2", 2, true},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = RunSandboxedLua(c.source, "script", SmallLimits());
        ASSERT_TRUE(run) << run.error();
        EXPECT_EQ(run->number, c.number);
        EXPECT_EQ(run->returnedNumber, c.returnedNumber);
    }
}

// reasonStart must open the error text and tells a failure to compile from one while running;
// reasonPart may stand anywhere in it.
struct RefusalCase {
    const char* name;
    const char* source;
    const char* reasonStart;
    const char* reasonPart;
};

TEST(LuaSandboxTest, FilesCommandsAndModuleLoadingAreOutOfReach) {
    // The libraries are missing as globals, so Lua's own error names the global that the script
    // reached for. A binary chunk is turned down at the compile step, before any of it runs.
    const RefusalCase cases[] = {
        {"open a file", "local f = io.open('/etc/passwd') return 1",
         "Lua script failed: ", "global 'io'"},
        {"run a command", "os.execute('true') return 1", "Lua script failed: ", "global 'os'"},
        {"remove a file", "os.remove('x') return 1", "Lua script failed: ", "global 'os'"},
        {"load source", "return load('return 1')()", "Lua script failed: ", "global 'load'"},
        {"load a file", "return loadfile('/etc/passwd')",
         "Lua script failed: ", "global 'loadfile'"},
        {"run a file", "return dofile('/etc/passwd')", "Lua script failed: ", "global 'dofile'"},
        {"require a module", "return require('os')", "Lua script failed: ", "global 'require'"},
        {"the package table", "return package.loadlib('x', 'y')",
         "Lua script failed: ", "global 'package'"},
        {"the debug library", "return debug.getinfo(1)", "Lua script failed: ", "global 'debug'"},
        {"coroutines", "return coroutine.create(print)",
         "Lua script failed: ", "global 'coroutine'"},
        {"a precompiled chunk", "\x1bLua\x54\x00",
         "Lua script failed to compile: ", "binary chunk"},
        {"a syntax error", "return 6 *", "Lua script failed to compile: ", "script:1:"},
        {"an error", "error('boom')", "Lua script failed: ", "script:1: boom"},
        {"an error object that is not text", "error({})",
         "Lua script failed: ", "(an error object of type table)"},
        {"a finalizer, which would run out of the budget's reach",
         "setmetatable({}, {__gc = function() while true do end end}) return 1",
         "Lua script failed: ", "finalizers (__gc) are not available"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = RunSandboxedLua(c.source, "script", SmallLimits());
        ASSERT_FALSE(run);
        // rfind with position 0 looks at the start of the text alone, which makes it a prefix
        // test.
        EXPECT_EQ(run.error().rfind(c.reasonStart, 0), 0u) << run.error();
        EXPECT_NE(run.error().find(c.reasonPart), std::string::npos) << run.error();
    }
}

// Looks at the disk rather than at the error text: whatever the run reports, the file must not be
// there afterwards. The directory is a temporary one, so a file of that name cannot be left over
// from elsewhere.
TEST(LuaSandboxTest, AScriptCannotWriteAFileOrRunACommand) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/made-by-script";
    const std::string scripts[] = {
        "local f = io.open('" + path + "', 'w') f:write('x') f:close() return 1",
        "os.execute('touch " + path + "') return 1",
        "return string.dump(function() end) and 1",  // no loader can take it back
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        (void)RunSandboxedLua(script, "script", SmallLimits());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The reason is the whole error text, not a part of it as in RefusalCase.
struct StopCase {
    const char* name;
    const char* source;
    const char* reason;
};

TEST(LuaSandboxTest, EndlessWorkAndHugeAllocationsAreStopped) {
    // These two strings must outlive the table, which keeps pointers into them through c_str().
    const std::string budget = "Lua script stopped: it ran past its budget of 2000000 instructions";
    const std::string memory = "Lua script stopped: it needed more than 4 MiB of memory";
    // Several scripts execute few instructions but make library functions do much work: 10000
    // calls of string.rep with 65536 bytes make about 655 million bytes in a loop of a few
    // instructions a pass. They end with the budget's text only if that work is charged to the
    // budget as well. The + 1 in the recursion keeps it from being a tail call, so its frames pile
    // up until the memory cap. Neither stop can be caught for good: with a pcall that held, the
    // last script would return 5.
    const StopCase cases[] = {
        {"an endless loop", "while true do end", budget.c_str()},
        {"an endless loop that catches the stop",
         "while true do pcall(function() while true do end end) end", budget.c_str()},
        {"an endless loop in a closing method",
         "do local x <close> = setmetatable({}, {__close = function() while true do end end}) "
         "end return 1",
         budget.c_str()},
        {"an endless error handler", "return xpcall(error, function() while true do end end)",
         budget.c_str()},
        {"a loop of library calls that each run inside one instruction",
         "for i = 1, 10000 do local s = string.rep('x', 1 << 16) end return 1", budget.c_str()},
        {"a pattern whose backtracking would not end in time",
         "return string.rep('a', 5000):find('.-.-.-.-b') and 1 or 0", budget.c_str()},
        {"a loop of sorts",
         "local t = {} for i = 1, 10000 do t[i] = i end "
         "for i = 1, 1000 do table.sort(t) end return 1",
         budget.c_str()},
        {"a loop of shifts at the front of a table",
         "local t = {} for i = 1, 10000 do t[i] = i end "
         "for i = 1, 1000 do table.insert(t, 1, 0) table.remove(t, 1) end return 1",
         budget.c_str()},
        {"a loop of moves", "local t = {} for i = 1, 1000 do table.move(t, 1, 100000, 2) end",
         budget.c_str()},
        {"a loop of unpacks",
         "local t = {} for i = 1, 10000 do t[i] = i end "
         "for i = 1, 1000 do local n = select('#', table.unpack(t)) end",
         budget.c_str()},
        {"a loop of byte lists",
         "local s = string.rep('x', 10000) "
         "for i = 1, 1000 do local n = select('#', s:byte(1, -1)) end",
         budget.c_str()},
        {"a huge string", "return #string.rep('x', 1 << 30)", memory.c_str()},
        {"a huge string with a separator", "return #string.rep('x', 1 << 28, 'yy')",
         memory.c_str()},
        {"a growing table", "local t = {} for i = 1, 1e8 do t[i] = i end return #t",
         memory.c_str()},
        {"endless recursion", "local function f(n) return f(n + 1) + 1 end return f(1)",
         memory.c_str()},
        {"a caught allocation failure still ends the run",
         "local ok = pcall(string.rep, 'x', 1 << 30) return 5", memory.c_str()},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = RunSandboxedLua(c.source, "script", SmallLimits());
        ASSERT_FALSE(run);
        EXPECT_EQ(run.error(), c.reason);
    }
}

TEST(LuaSandboxTest, TheBudgetAndTheCapAreTheCallers) {
    // A pass takes more than one instruction, so the loop needs over 100000 of them: well within
    // the 2000000 of SmallLimits, far beyond the 10000 of the tight run.
    const char* loop = "local n = 0 for i = 1, 100000 do n = n + 1 end return n";
    LuaLimits roomy = SmallLimits();
    auto ok = RunSandboxedLua(loop, "script", roomy);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->number, 100000);

    LuaLimits tight = SmallLimits();
    tight.maxInstructions = 10'000;
    auto stopped = RunSandboxedLua(loop, "script", tight);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), "Lua script stopped: it ran past its budget of 10000 instructions");

    LuaLimits late = SmallLimits();
    late.maxSeconds = 0;  // the time limit is looked at with the budget, every 1000 instructions
    auto timedOut = RunSandboxedLua(loop, "script", late);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error(), "Lua script stopped: it ran longer than 0 s");
    // The same limit of 0 s lets this script through, because it ends before the first 1000
    // instructions are up and the clock is not looked at.
    auto quick = RunSandboxedLua("return 1", "script", late);
    ASSERT_TRUE(quick) << quick.error();
    // Work the budget cannot see: each vararg expression copies 200 000 values in one
    // instruction. With the budget out of reach, the time limit alone stops it.
    LuaLimits soon = SmallLimits();
    soon.maxSeconds = 0.05;
    // Room for the copies: at the 16 bytes a value takes in stock Lua on 64-bit platforms, the
    // table alone needs 3.2 million bytes and each copy as much again. Under 4 MiB the memory cap
    // would end the run before the time limit could.
    soon.maxMemoryBytes = 32u << 20;
    soon.maxInstructions = 1'000'000'000'000;
    auto copies = RunSandboxedLua(
        "local t = {} for i = 1, 200000 do t[i] = i end "
        "local function f(...) "
        "  for i = 1, 1e9 do local n = select('#', ...) end "
        "end f(table.unpack(t))",
        "script", soon);
    ASSERT_FALSE(copies);
    EXPECT_EQ(copies.error(), "Lua script stopped: it ran longer than 0.05 s");

    LuaLimits tiny = SmallLimits();
    tiny.maxMemoryBytes = 1024;  // less than the libraries need
    auto starved = RunSandboxedLua("return 1", "script", tiny);
    ASSERT_FALSE(starved);
    // Checks the opening words alone, so the test does not fix which step runs out of memory
    // first. What matters is that the caller gets an error text and not a crash.
    EXPECT_EQ(starved.error().rfind("Lua script ", 0), 0u) << starved.error();
}

TEST(LuaSandboxTest, PrintGoesToTheLogAndALoopCannotFloodIt) {
    // Must exist before the run, since it captures what is logged while it lives.
    LogCapture log;
    auto run = RunSandboxedLua("print('a', 1, nil) for i = 1, 1000 do print('x') end return 0",
                               "script", SmallLimits());
    ASSERT_TRUE(run) << run.error();
    // The tabs that print puts between its arguments reach the log as a backslash and a t, hence
    // the doubled backslashes.
    EXPECT_TRUE(log.Contains("Lua: a\\t1\\tnil"));
    // The cap is 100 lines a run: the first print takes one and 99 of the loop's follow. The other
    // 901 are dropped with a single notice, not one for each.
    EXPECT_EQ(log.Count("Lua: x"), 99);
    EXPECT_EQ(log.Count("Lua: further print output dropped"), 1);
}

TEST(LuaSandboxTest, NumbersShowInTheirDefaultTextForm) {
    // Whole numbers show without a decimal point, even 2 to the power 53 with its 16 digits, while
    // 1e21 shows with an exponent. 0.1 must come out short, not with the digits of its nearest
    // double.
    const std::pair<double, const char*> cases[] = {
        {42, "42"},
        {3.5, "3.5"},
        {-0.25, "-0.25"},
        {0.1, "0.1"},
        {9007199254740992.0, "9007199254740992"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(LuaNumberText(value), text) << value;
}

}  // namespace
