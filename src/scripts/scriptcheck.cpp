// scriptcheck.cpp
#include "scripts/scriptcheck.h"

#include <vector>

#include "scripts/scriptstate.h"

namespace {

// Walks a compiled script's node tree depth first from word 0 and stops at the first fault, whose
// text goes back to the caller. The walk keeps its own vector of open nodes instead of recursing,
// so deep nesting in a file cannot exhaust the call stack. A node gets its info byte and its tests
// when it is entered; its arguments are then taken in order, and it closes when they run out.
std::string num(int64_t n) { return std::to_string(n); }

// Kinds the stepper descends into; the others are read in place.
bool is_descended(int32_t kind) { return kind == kindFlow || kind >= kindMath; }

// The argument counts the stepper can carry out for a node, or "" when any
// count is fine.
std::string argc_fault(int32_t kind, int32_t id, int32_t argc, int32_t at) {
    auto fault = [&](const char* what) {
        return std::string(what) + " node at " + num(at) + " has " + num(argc) + " arguments";
    };
    if (kind == kindCommand && argc > kMaxScriptArgs) return fault("command");
    if (kind == kindMath && (argc < 1 || argc > 2)) return fault("math");
    if (kind != kindFlow) return "";
    switch (id) {
    case flowIf: return argc == 3 ? "" : fault("if");
    case flowReturn: return argc == 1 ? "" : fault("return");
    case flowExitReturn: return argc == 1 ? "" : fault("exitreturn");
    case flowBreak: return argc == 1 ? "" : fault("break");
    case flowContinue: return argc == 1 ? "" : fault("continue");
    case flowSwitch: return argc >= 2 ? "" : fault("switch");
    default: return "";
    }
}

// A node met again while kOnPath is its own descendant, which is a fault; one met again as
// kChecked is merely shared by two parents and is not walked twice.
enum : uint8_t { kUnseen = 0, kOnPath = 1, kChecked = 2 };

uint8_t node_info(int32_t kind, int32_t id) {
    switch (kind) {
    case kindNumber: return niNumber;
    case kindLocal: return niLocal;
    case kindGlobal: return niGlobal;
    case kindMath: return niDescend | niMath | (id >= mathLogicalAnd ? niDecides : 0);
    case kindFlow: {
        uint8_t info = niDescend;
        if (id == flowIf || id >= flowFor) info |= niDecides;
        if (id == flowIf) info |= niIf;
        if (id == flowReturn) info |= niReturn;
        if (id != flowReturn && id != flowFor && !(id >= flowWhile && id <= flowSwitch)) info |= niFinishes;
        return info;
    }
    default: return kind > kindMath ? niDescend : niIllegal;
    }
}

}  // namespace

std::string script_code_fault(const int32_t* code, int32_t size, int32_t vars, uint8_t* info) {
    struct Frame {
        int32_t node;
        int32_t next_arg;
    };
    std::vector<uint8_t> colour(static_cast<size_t>(size > 0 ? size : 0), kUnseen);
    std::vector<Frame> path;

    // Checks the node at p; a node with arguments goes on the path.
    auto enter = [&](int32_t p) -> std::string {
        // All nodes need three words here, plain values too: with size 10 the last possible start
        // is 7. The 64-bit sum keeps a huge p from wrapping past the test.
        if (p < 0 || int64_t(p) + 2 >= size)
            return "node at " + num(p) + " lies outside its " + num(size) + " code words";
        const int32_t kind = code[p], id = code[p + 1];
        info[p] = node_info(kind, id);
        if (!is_descended(kind)) {
            if (kind == kindLocal && (id < 0 || id >= vars))
                return "local " + num(id) + " at " + num(p) + ", of " + num(vars) + " variables";
            colour[static_cast<size_t>(p)] = kChecked;
            return "";
        }
        const int32_t argc = code[p + 2];
        // The last argument sits at p + 2 + argc, so that word must exist as well: a node at 4
        // with 3 arguments needs size 10 or more.
        if (argc < 0 || int64_t(p) + 2 + argc >= size)
            return "the " + num(argc) + " arguments of the node at " + num(p) + " run past the code";
        std::string fault = argc_fault(kind, id, argc, p);
        if (!fault.empty()) return fault;
        colour[static_cast<size_t>(p)] = kOnPath;
        path.push_back({p, 0});
        return "";
    };

    std::string fault = enter(0);
    while (fault.empty() && !path.empty()) {
        Frame& f = path.back();
        if (f.next_arg == code[f.node + 2]) {
            colour[static_cast<size_t>(f.node)] = kChecked;
            path.pop_back();
            continue;
        }
        const int32_t parent = f.node;
        // next_arg moves on before enter runs, because enter may push onto path and leave the
        // reference f dangling.
        const int32_t arg = code[f.node + 3 + f.next_arg++];
        // The range test guards the colour lookup; an argument out of range falls through to
        // enter, which reports it.
        if (arg >= 0 && arg < size && colour[static_cast<size_t>(arg)] == kOnPath)
            return arg == parent ? "node at " + num(arg) + " is its own argument"
                                 : "node at " + num(arg) + " contains itself";
        if (arg >= 0 && arg < size && colour[static_cast<size_t>(arg)] == kChecked) continue;
        fault = enter(arg);
    }
    return fault;
}
