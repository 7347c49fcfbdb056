// interpreter_bench.cpp - the script interpreter against Lua 5.4 on the same
// two algorithms: a counted loop adding to a global, and fib(20) by calls
//
// The scripts are the trees a compiler makes of
//   global g; for (i, 1, 1000000) do (g := g + i)
//   script fib (n) (if (n < 2) then (return (n)) else (return (fib (n -- 1) + fib (n -- 2))))
// and the Lua chunks are the same algorithms with a global g and a global
// function fib. Each iteration runs the whole algorithm once.
//
// Beside them, what the script form costs however it is run: the same trees
// evaluated by plain recursion (Floor*: no value stack, no step states, no
// instance records, so nothing could wait or be interrupted), the starting
// and ending of fib(20)'s 21891 instances alone (ScriptStartReturnOnly), and
// as many calls of an empty script or function from a loop (*CallLoop).
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <string>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/gfxbackend.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "scripts/start.h"
#include "support/scriptasm.h"

namespace {

constexpr int kLoopScript = 1, kFibScript = 2, kFibCaller = 3, kEmptyScript = 4, kCallLoop = 5;
constexpr int kFibCalls = 21891;  // calls of fib made by fib(20)

const char* kLoopSource = "vars 1\ndo(setvar(0, 0), for(&l0, 1, 1000000, 1, do(setvar(0, add(g0, l0)))))";
const char* kFibSource =
    "vars 1\ndo(if(<(l0, 2), then(return(l0)), else(return(add(call2(subtract(l0, 1)), call2(subtract(l0, 2)))))))";
const char* kFibCallerSource = "do(setvar(0, call2(20)))";
// As many calls as fib(20) makes, of a script that does nothing with its
// argument: what starting and ending a script instance costs by itself.
const char* kEmptySource = "vars 1\ndo()";
const char* kCallLoopSource = "vars 1\ndo(for(&l0, 1, 21891, 1, do(call4(l0))), setvar(0, l0))";

const char* kLuaLoop = "g = 0 for i = 1, 1000000 do g = g + i end";
const char* kLuaCallLoop = "function empty(n) end function calls() for i = 1, 21891 do empty(i) end g = 21892 end";
const char* kLuaFib =
    "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
    "function fib20() g = fib(20) end";

// The stuck-script check asks the backend for keys once a run passes 1.1 s.
void no_keys(int32_t* keys) {
    for (int i = 0; i < 128; ++i) keys[i] = 0;
}
void no_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks) {
    *x = *y = *wheel = *buttons = *clicks = 0;
}
void no_events() {}

struct ScriptSetup {
    ScriptSetup() {
        char folder[] = "/tmp/torvanel-bench-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        tmpdir = std::string(folder) + "/";
        workingdir = folder;
        gfx_backend_slots.io_pollkeyevents = no_events;
        gfx_backend_slots.io_keybits = no_keys;
        gfx_backend_slots.io_mousebits = no_mouse;
        start_scripts();
        write_file_bytes(tmpdir + "1.vlz", assemble_script(kLoopSource));
        write_file_bytes(tmpdir + "2.vlz", assemble_script(kFibSource));
        write_file_bytes(tmpdir + "3.vlz", assemble_script(kFibCallerSource));
        write_file_bytes(tmpdir + "4.vlz", assemble_script(kEmptySource));
        write_file_bytes(tmpdir + "5.vlz", assemble_script(kCallLoopSource));
    }
    ~ScriptSetup() {
        reset_scripts();
        delete_folder(tmpdir, true);
    }
};

// Runs the script to its end, as the script tick does.
void run_script(int32_t id) {
    start_script_instance(id, true, false, "bench", false);
    inside_interpreter = true;
    while (active_script >= 0) stnext();
    inside_interpreter = false;
}

// After a first run the cache holds the scripts and the value stack has its
// size: later runs must allocate nothing.
void run_steady(benchmark::State& state, int32_t id, int32_t expected) {
    ScriptSetup setup;
    run_script(id);
    const int32_t* block = script_stack.base;
    const int32_t words = script_cache_stats.words;
    for (auto _ : state) {
        run_script(id);
        benchmark::DoNotOptimize(globals[0]);
    }
    if (globals[0] != expected) state.SkipWithError("wrong result");
    if (script_stack.base != block || script_cache_stats.words != words) state.SkipWithError("the steady state allocated");
}

void BM_ScriptForLoop(benchmark::State& state) {
    run_steady(state, kLoopScript, static_cast<int32_t>(500000500000LL & 0xFFFFFFFF));
}
BENCHMARK(BM_ScriptForLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptFib20(benchmark::State& state) { run_steady(state, kFibCaller, 6765); }
BENCHMARK(BM_ScriptFib20)->Unit(benchmark::kMillisecond);

void BM_ScriptCallLoop(benchmark::State& state) { run_steady(state, kCallLoop, kFibCalls + 1); }
BENCHMARK(BM_ScriptCallLoop)->Unit(benchmark::kMillisecond);

// The floor of a script call: only what starting and ending an instance
// must do (push it with its fields, look up the cached record, count the
// use, zero its locals, release it), fib(20)'s number of times, without
// stepping a node.
void BM_ScriptStartReturnOnly(benchmark::State& state) {
    ScriptSetup setup;
    run_script(kEmptyScript);
    const std::string kind = "indirect";
    for (auto _ : state) {
        for (int i = 0; i < kFibCalls; ++i) {
            start_script_instance(kEmptyScript, false, false, kind, false);
            script_return();
        }
    }
}
BENCHMARK(BM_ScriptStartReturnOnly)->Unit(benchmark::kMillisecond);

// The floor of the node format itself: the same compiled trees evaluated
// by plain recursion on the machine stack, with none of what lets a script
// stop and go on later (the value stack, the step states, the instance
// records). Only the nodes the two benchmark scripts use are known.
struct FloorFrame {
    const int32_t* code;
    int32_t* locals;
    int32_t ret;
    bool returned;  // exitreturn is not used; return only sets the value
};

int32_t floor_eval(FloorFrame& f, int32_t at);

int32_t* floor_var(FloorFrame& f, int32_t ref) { return ref >= 0 ? &globals[static_cast<size_t>(ref)] : &f.locals[-ref - 1]; }

int32_t floor_call(int32_t id, int32_t arg) {
    LoadedScript* s = load_script(id);
    int32_t locals[8] = {arg};
    FloorFrame f{s->code, locals, 0, false};
    floor_eval(f, 0);
    return f.ret;
}

int32_t floor_eval(FloorFrame& f, int32_t at) {
    const int32_t* n = f.code + at;
    switch (n[0]) {
    case kindNumber: return n[1];
    case kindLocal: return f.locals[n[1]];
    case kindGlobal: return globals[static_cast<size_t>(n[1])];
    case kindScriptCall: return floor_call(n[1], n[2] ? floor_eval(f, n[3]) : 0);
    case kindMath: {
        const int32_t a = floor_eval(f, n[3]), b = n[2] > 1 ? floor_eval(f, n[4]) : 0;
        switch (n[1]) {
        case mathAdd: return static_cast<int32_t>(uint32_t(a) + uint32_t(b));
        case mathSubtract: return static_cast<int32_t>(uint32_t(a) - uint32_t(b));
        case mathLess: return a < b;
        case mathSetVar: *floor_var(f, a) = b; return b;
        default: return 0;
        }
    }
    case kindFlow:
        switch (n[1]) {
        case flowIf: return floor_eval(f, n[3]) ? floor_eval(f, n[4]) : floor_eval(f, n[5]);
        case flowReturn: f.ret = floor_eval(f, n[3]); return 0;
        case flowFor: {
            int32_t* v = floor_var(f, floor_eval(f, n[3]));
            const int32_t end = floor_eval(f, n[5]), step = floor_eval(f, n[6]);
            for (*v = floor_eval(f, n[4]); *v <= end; *v += step) floor_eval(f, n[7]);
            return 0;
        }
        default:
            for (int32_t i = 0; i < n[2]; ++i) floor_eval(f, n[3 + i]);
            return 0;
        }
    default: return 0;
    }
}

void BM_FloorFib20(benchmark::State& state) {
    ScriptSetup setup;
    run_script(kFibCaller);
    for (auto _ : state) benchmark::DoNotOptimize(globals[0] = floor_call(kFibScript, 20));
    if (globals[0] != 6765) state.SkipWithError("wrong result");
}
BENCHMARK(BM_FloorFib20)->Unit(benchmark::kMillisecond);

void BM_FloorForLoop(benchmark::State& state) {
    ScriptSetup setup;
    const int32_t expected = static_cast<int32_t>(500000500000LL & 0xFFFFFFFF);
    for (auto _ : state) {
        floor_call(kLoopScript, 0);
        benchmark::DoNotOptimize(globals[0]);
    }
    if (globals[0] != expected) state.SkipWithError("wrong result");
}
BENCHMARK(BM_FloorForLoop)->Unit(benchmark::kMillisecond);

void run_lua(benchmark::State& state, const char* setup, const char* chunk, long long expected) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, setup) != LUA_OK) state.SkipWithError("lua setup failed");
    if (luaL_loadstring(L, chunk) != LUA_OK) state.SkipWithError("lua chunk failed");
    const int chunk_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk_ref);
        lua_call(L, 0, 0);
    }
    lua_getglobal(L, "g");
    if (lua_tointeger(L, -1) != expected) state.SkipWithError("wrong result");
    lua_close(L);
}

void BM_LuaForLoop(benchmark::State& state) { run_lua(state, "", kLuaLoop, 500000500000LL); }
BENCHMARK(BM_LuaForLoop)->Unit(benchmark::kMillisecond);

void BM_LuaFib20(benchmark::State& state) { run_lua(state, kLuaFib, "fib20()", 6765); }
BENCHMARK(BM_LuaFib20)->Unit(benchmark::kMillisecond);

void BM_LuaCallLoop(benchmark::State& state) { run_lua(state, kLuaCallLoop, "calls()", kFibCalls + 1); }
BENCHMARK(BM_LuaCallLoop)->Unit(benchmark::kMillisecond);

}  // namespace
