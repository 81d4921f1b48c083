#include "engine/lua/LuaSandbox.h"

#include <lua.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

// How often the hook looks at the budget; once the run is stopped it fires on every
// instruction, so a pcall that caught the stop cannot go on.
constexpr int kHookInterval = 1000;
// Library work charged per budget unit (see LuaLimits::maxInstructions).
constexpr double kBytesPerUnit = 16;
constexpr double kPatternStepsPerUnit = 64;
// A script may print this many lines; the rest is dropped, so a loop cannot flood the log.
constexpr int kMaxPrintLines = 100;
// Error texts from the script are cut, as any outside text in a log line.
constexpr std::size_t kMessageExcerpt = 512;

struct Sandbox {
    LuaLimits limits;
    lua_State* L = nullptr;
    std::size_t used = 0;
    double work = 0;
    bool memoryHit = false;
    bool budgetHit = false;
    bool timeHit = false;
    std::chrono::steady_clock::time_point deadline;
    int printed = 0;

    [[nodiscard]] bool stopped() const { return memoryHit || budgetHit || timeHit; }
};

Sandbox& SandboxOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<Sandbox*>(ud);
}

void Hook(lua_State* L, lua_Debug*);

// Makes every further instruction raise, from wherever the stop was noticed.
void Stop(Sandbox& s) {
    if (s.L) lua_sethook(s.L, Hook, LUA_MASKCOUNT, 1);
}

void Charge(Sandbox& s, double units) {
    s.work += units;
    if (s.work > double(s.limits.maxInstructions) && !s.budgetHit) {
        s.budgetHit = true;
        Stop(s);
    }
}

void Hook(lua_State* L, lua_Debug*) {
    Sandbox& s = SandboxOf(L);
    if (!s.stopped()) {
        Charge(s, kHookInterval);
        if (!s.budgetHit && std::chrono::steady_clock::now() > s.deadline) {
            s.timeHit = true;
            Stop(s);
        }
    }
    if (s.stopped()) luaL_error(L, "script stopped");
}

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto& s = *static_cast<Sandbox*>(ud);
    const std::size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        s.used -= old;
        return nullptr;
    }
    if (nsize > old) {
        const std::size_t grow = nsize - old;
        // The first refusal ends the run, caught or not: some library calls raise an ordinary
        // error for it that pcall could swallow, and a script would go on probing the cap.
        if (s.memoryHit || grow > s.limits.maxMemoryBytes - s.used) {
            s.memoryHit = true;
            Stop(s);
            return nullptr;
        }
        Charge(s, double(grow) / kBytesPerUnit);
    }
    void* p = std::realloc(ptr, nsize);
    if (!p) return nullptr;
    s.used = s.used - old + nsize;
    return p;
}

// The worst case of Lua's backtracking matcher: every quantifier (and %b) can try every length
// from every start, so (n + 1)^(quantifiers + 1) steps, each comparing up to the pattern.
double PatternSteps(std::string_view subject, std::string_view pattern, bool plain) {
    int quantifiers = 0;
    if (!plain) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == '%' && i + 1 < pattern.size()) {
                const char k = pattern[++i];
                if (k == 'b') {
                    ++quantifiers;
                    i += 2;
                    continue;
                }
                if (k != 'f') continue;
                if (i + 1 >= pattern.size() || pattern[i + 1] != '[') continue;
                ++i;
            }
            if (pattern[i] == '[') {
                std::size_t j = i + 1;
                if (j < pattern.size() && pattern[j] == '^') ++j;
                if (j < pattern.size()) ++j;  // a leading ']' belongs to the set
                while (j < pattern.size() && pattern[j] != ']')
                    j += pattern[j] == '%' ? 2 : 1;
                i = j;
                continue;
            }
            if (c == '*' || c == '+' || c == '-' || c == '?') ++quantifiers;
        }
    }
    const double n = double(subject.size()) + 1;
    return (double(pattern.size()) + 1) * std::pow(n, quantifiers + 1);
}

// The wrapped library function, upvalue 1, called with the wrapper's arguments; its results
// are the wrapper's.
int CallOriginal(lua_State* L, int results = LUA_MULTRET) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, results);
    return lua_gettop(L);
}

// string.find/match/gmatch/gsub: charged their worst case before the original runs.
int PatternCall(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING) {
        std::size_t n = 0, m = 0;
        const char* subject = lua_tolstring(L, 1, &n);
        const char* pattern = lua_tolstring(L, 2, &m);
        const bool plain = lua_tointeger(L, lua_upvalueindex(2)) != 0 && lua_toboolean(L, 4);
        Sandbox& s = SandboxOf(L);
        Charge(s, PatternSteps({subject, n}, {pattern, m}, plain) / kPatternStepsPerUnit);
        if (s.stopped()) return luaL_error(L, "script stopped");
    }
    return CallOriginal(L);
}

// setmetatable without finalizers: Lua runs __gc with hooks off, so an endless finalizer would
// be out of the budget's reach, in the run and at the state's close alike.
int SetMetatableCall(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        const bool finalizer = lua_rawget(L, 2) != LUA_TNIL;
        lua_pop(L, 1);
        if (finalizer) return luaL_error(L, "finalizers (__gc) are not available to scripts");
    }
    return CallOriginal(L);
}

// An error raised by the stop comes from inside the hook, where Lua runs the message handler
// of xpcall with hooks off: the script's handler runs only while the run goes on.
int MessageHandler(lua_State* L) {
    Sandbox& s = SandboxOf(L);
    if (s.stopped()) return 1;
    return CallOriginal(L, 1);
}

int XpcallCall(lua_State* L) {
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, MessageHandler, 1);
    lua_replace(L, 2);
    return CallOriginal(L);
}

// Library calls whose work grows with a table or a range and allocates nothing: charged that
// size (n log n for a sort, whose comparisons of plain values run inside one instruction).
enum class Sized { Sort, Shift, Move, Unpack, Bytes };

double TableLength(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TTABLE ? double(luaL_len(L, index)) : 0;
}

double RangeOf(lua_State* L, int first, int last, double defaultLast) {
    const double i = double(luaL_optinteger(L, first, 1));
    const double j = lua_isnoneornil(L, last) ? defaultLast : double(luaL_checkinteger(L, last));
    return j >= i ? j - i + 1 : 0;
}

int SizedCall(lua_State* L) {
    double units = 0;
    switch (Sized(lua_tointeger(L, lua_upvalueindex(2)))) {
        case Sized::Sort: {
            const double n = TableLength(L, 1) + 1;
            units = n * std::log2(n + 1);
            break;
        }
        case Sized::Shift:  // insert and remove move the elements after the position
            units = TableLength(L, 1);
            break;
        case Sized::Move:
            units = RangeOf(L, 2, 3, 0);
            break;
        case Sized::Unpack:
            units = RangeOf(L, 2, 3, TableLength(L, 1));
            break;
        case Sized::Bytes: {
            std::size_t len = 0;
            if (lua_type(L, 1) == LUA_TSTRING) lua_tolstring(L, 1, &len);
            units = lua_isnoneornil(L, 3) ? 1 : double(len);
            break;
        }
    }
    Sandbox& s = SandboxOf(L);
    Charge(s, units);
    if (s.stopped()) return luaL_error(L, "script stopped");
    return CallOriginal(L);
}

void LogPrintLine(const char* text, std::size_t len) {
    Log::Info("Lua: " + LogExcerpt({text, len}, kMessageExcerpt));
}

// Lua raises by longjmp, so nothing with a destructor lives in a frame it may cross: the line
// is built in a Lua buffer and copied out only once no Lua call is left.
int Print(lua_State* L) {
    Sandbox& s = SandboxOf(L);
    if (s.printed > kMaxPrintLines) return 0;
    if (++s.printed > kMaxPrintLines) {
        Log::Info("Lua: further print output dropped");
        return 0;
    }
    const int n = lua_gettop(L);
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&line, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    std::size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    LogPrintLine(text, len);
    return 0;
}

// Replaces table[name] (the globals when `table` is null) by `wrapper`, whose first upvalue
// is the original and whose second is `detail`.
void Wrap(lua_State* L, const char* table, const char* name, lua_CFunction wrapper,
          int detail = 0) {
    if (table)
        lua_getglobal(L, table);
    else
        lua_pushglobaltable(L);
    lua_getfield(L, -1, name);
    lua_pushinteger(L, detail);
    lua_pushcclosure(L, wrapper, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void OpenSandboxLibraries(lua_State* L) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_pop(L, 4);
    for (const char* name : {"load", "loadfile", "dofile", "require"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");
    Wrap(L, LUA_STRLIBNAME, "find", PatternCall, 1);  // find alone has a plain mode
    for (const char* name : {"match", "gmatch", "gsub"})
        Wrap(L, LUA_STRLIBNAME, name, PatternCall);
    Wrap(L, LUA_TABLIBNAME, "sort", SizedCall, int(Sized::Sort));
    Wrap(L, LUA_TABLIBNAME, "insert", SizedCall, int(Sized::Shift));
    Wrap(L, LUA_TABLIBNAME, "remove", SizedCall, int(Sized::Shift));
    Wrap(L, LUA_TABLIBNAME, "move", SizedCall, int(Sized::Move));
    Wrap(L, LUA_TABLIBNAME, "unpack", SizedCall, int(Sized::Unpack));
    Wrap(L, LUA_STRLIBNAME, "byte", SizedCall, int(Sized::Bytes));
    Wrap(L, nullptr, "setmetatable", SetMetatableCall);
    Wrap(L, nullptr, "xpcall", XpcallCall);
}

std::string ErrorText(lua_State* L) {
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        std::size_t len = 0;
        const char* text = lua_tolstring(L, -1, &len);
        return LogExcerpt({text, len}, kMessageExcerpt);
    }
    return std::string("(an error object of type ") + luaL_typename(L, -1) + ")";
}

std::string MemoryText(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<LuaRun> RunSandboxedLua(std::string_view source, std::string_view chunkName,
                               const LuaLimits& limits) {
    Sandbox s;
    s.limits = limits;
    s.deadline = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(limits.maxSeconds));
    lua_State* L = lua_newstate(Allocate, &s);
    if (!L)
        return Fail("Lua script not run: the interpreter could not start within its memory cap");
    s.L = L;
    lua_sethook(L, Hook, LUA_MASKCOUNT, kHookInterval);

    // The libraries are opened in protected mode: a cap too small for them must fail the run,
    // not abort the process.
    const int opened = lua_gettop(L);
    lua_pushcfunction(L, [](lua_State* state) {
        OpenSandboxLibraries(state);
        return 0;
    });
    int status = lua_pcall(L, 0, 0, 0);
    std::string name = "=" + std::string(chunkName);
    if (status == LUA_OK)
        status = luaL_loadbufferx(L, source.data(), source.size(), name.c_str(), "t");
    bool compiled = status == LUA_OK;
    if (compiled) status = lua_pcall(L, 0, 1, 0);

    Result<LuaRun> result = Fail("");
    if (s.memoryHit || (status == LUA_ERRMEM && !s.budgetHit && !s.timeHit)) {
        result = Fail("Lua script stopped: it needed more than " +
                      MemoryText(limits.maxMemoryBytes) + " of memory");
    } else if (s.budgetHit) {
        result = Fail("Lua script stopped: it ran past its budget of " +
                      std::to_string(limits.maxInstructions) + " instructions");
    } else if (s.timeHit) {
        result = Fail("Lua script stopped: it ran longer than " + LuaNumberText(limits.maxSeconds) +
                      " s");
    } else if (status != LUA_OK) {
        result = Fail((compiled ? "Lua script failed: " : "Lua script failed to compile: ") +
                      ErrorText(L));
    } else {
        LuaRun run;
        if (lua_gettop(L) > opened && lua_type(L, -1) == LUA_TNUMBER) {
            run.number = lua_tonumber(L, -1);
            run.returnedNumber = true;
        }
        result = run;
    }
    lua_close(L);
    return result;
}

std::string LuaNumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "NaN";
    return std::string(buffer, end);
}

}  // namespace engine
