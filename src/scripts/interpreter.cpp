// interpreter.cpp
#include "scripts/interpreter.h"

#include <string>

#include "scripts/commandtable.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptcheck.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptmath.h"

// The value stack holds, for each node on the way from the root to the
// current node, the values of its arguments evaluated so far, then the
// frame (node offset, argument index) of the node to return to. Every
// descent first makes room for the child's argument count + 7 words, so the
// pushes below need no checks. A loaded script's nodes were checked when it
// was read (scriptcheck.h): offsets lie in the code and argument counts suit
// the kinds.
//
// The steps work on a copy of the running instance's fields and of the
// stack top in local variables (Regs), which the compiler keeps in
// registers; the copy goes back (store) before anything outside the stepper
// runs - a command, a script start or end, a report - and is taken again
// (reload) afterwards, from whatever instance is then active. Everything
// that takes a Regs is inlined, so the copy never lives in memory.

namespace {

#define STEP [[gnu::always_inline]] inline

const std::string kIndirect = "indirect";  // the kind of a script call, in messages

std::string num(int64_t n) { return std::to_string(n); }

struct Regs {
    RunningScript* sc;
    const int32_t* code;
    const uint8_t* info;  // the code's node-info bytes
    const int32_t* node;  // current_command
    int32_t* sp;          // script_stack's top: the next word goes here
    int32_t* limit;       // the end of script_stack's room
    int32_t* locals;      // the instance's local 0 on script_heap
    int32_t argn;         // curargn
    int32_t depth;
    int32_t state;
};

enum class Step { go_on, leave };

STEP void push(Regs& r, int32_t v) { *r.sp++ = v; }
STEP int32_t pop(Regs& r) { return *--r.sp; }
STEP int32_t& peek(Regs& r, int32_t below_top) { return r.sp[-1 - below_top]; }
STEP void drop(Regs& r, int32_t n) { r.sp -= n; }
STEP int32_t depth_of(const Regs& r) { return static_cast<int32_t>(r.sp - script_stack.base); }

STEP void store(Regs& r) {
    RunningScript& sc = *r.sc;
    sc.cur_node = static_cast<int32_t>(r.node - r.code);
    sc.curargn = r.argn;
    sc.depth = r.depth;
    sc.state = r.state;
    current_command = r.node;
    script_stack.top = depth_of(r);
}

// The active instance, refetched when the cache evicted it; false when no
// script is left.
STEP bool reload(Regs& r) {
    if (active_script < 0) return false;
    RunningScript* sc = &running_scripts[static_cast<size_t>(active_script)];
    if (!sc->loaded) {
        fetch_script_data(*sc, false);
        if (active_script < 0) return false;
    }
    r.sc = sc;
    r.code = sc->code;
    r.info = sc->node_info;
    r.node = r.code + sc->cur_node;
    current_command = r.node;
    r.argn = sc->curargn;
    r.depth = sc->depth;
    r.state = sc->state;
    r.locals = &script_heap[static_cast<size_t>(sc->heap_base)];
    r.sp = script_stack.base + script_stack.top;
    r.limit = script_stack.base + script_stack.capacity;
    return true;
}

STEP Step reload_step(Regs& r) { return reload(r) ? Step::go_on : Step::leave; }

STEP void make_room(Regs& r, int32_t words) {
    if (r.limit - r.sp > words) return;
    const int32_t top = depth_of(r);
    script_stack.top = top;
    grow_word_stack(script_stack, words);
    r.sp = script_stack.base + top;
    r.limit = script_stack.base + script_stack.capacity;
}

// The messages are put together out of line, away from the steps.
[[gnu::cold, gnu::noinline]] void report_text(const char* text, int level) { scripterr(text, level); }
[[gnu::cold, gnu::noinline]] void report_number(const char* text, int64_t n, int level) {
    scripterr(text + num(n), level);
}
[[gnu::cold, gnu::noinline]] void report_noop(int32_t id, int64_t at) {
    scripterr("stnext encountered noop " + num(id) + " at " + num(at) + " in " + num(active_script), 6);
}
[[gnu::cold, gnu::noinline]] void report_illegal_kind(int32_t kind, int32_t id) {
    scripterr("illegal kind " + num(kind) + " " + num(id) + " in stnext", 6);
}

// A report that leaves the state as it is (or as set before it).
STEP Step report(Regs& r, const char* text, int64_t n, int level) {
    store(r);
    report_number(text, n, level);
    return reload_step(r);
}

// A fault of the tree: every script is killed, so that it is not stepped again.
STEP Step kill_after_report() {
    kill_all_scripts();
    return Step::leave;
}
STEP Step fault_and_kill(Regs& r, const char* text, int level) {
    store(r);
    report_text(text, level);
    return kill_after_report();
}
STEP Step fault_and_kill(Regs& r, const char* text, int64_t n, int level) {
    store(r);
    report_number(text, n, level);
    return kill_after_report();
}

STEP Step debugger_step(Regs& r, int reason) {
    if (!script_entries.debugger_step_check) return Step::go_on;
    store(r);
    script_entries.debugger_step_check(script_debug_flags, reason);
    return reload_step(r);
}

// The stuck-script check of loop iterations: go_on with changed false when
// the loop goes on; changed when the dialog altered the scripts.
STEP Step interrupt_check(Regs& r, bool& changed) {
    changed = false;
    if (--script_interrupt_countdown > 0) return Step::go_on;
    store(r);
    changed = check_script_interrupt_now();
    return reload_step(r);
}

// Nodes that decide between their arguments, in the step "next": if, the
// loops, switch and the rest of the flow ids from 7, && and ||.
STEP bool decides_between_args(const int32_t* node) {
    return (node[0] == kindFlow && (node[1] >= flowFor || node[1] == flowIf)) ||
           (node[0] == kindMath && node[1] >= mathLogicalAnd);
}

STEP bool is_loop(const int32_t* node) {
    return node[0] == kindFlow && (node[1] == flowFor || node[1] == flowWhile);
}

STEP int32_t read_var(Regs& r, int32_t ref) {
    if (const int32_t* v = script_var_slot(ref, r.sc->heap_base, r.sc->vars)) return *v;
    store(r);
    return read_script_var(ref);  // reports it
}

STEP void write_var(Regs& r, int32_t ref, int32_t value) {
    if (int32_t* v = script_var_slot(ref, r.sc->heap_base, r.sc->vars)) {
        *v = value;
        return;
    }
    store(r);
    write_script_var(ref, value);  // reports it
}

// Math on the popped arguments, in place when it cannot fail.
STEP Step math(Regs& r, int32_t a, int32_t b) {
    script_args[0] = a;
    script_args[1] = b;
    if (fast_script_math(r.node[1], a, b, script_command_result, r.sc->heap_base, r.sc->vars)) return Step::go_on;
    store(r);
    script_math();
    return reload_step(r);
}

// The node has its value: drop its arguments' values.
STEP void finish_node(Regs& r) {
    drop(r, r.argn);
    script_command_result = 0;
    r.state = ssReturn;
}

// Gives the finished node's value to its parent.
STEP void return_to_parent_node(Regs& r) {
    if (--r.depth < 0) {
        r.state = ssDone;
        return;
    }
    r.argn = pop(r);
    r.node = r.code + pop(r);
    push(r, script_command_result);
    const int32_t n = ++r.argn;
    r.state = n < r.node[2] && !decides_between_args(r.node) ? ssDoArg : ssNext;
}

// Evaluates arguments of the current node from curargn on (walk with
// pushed false), or takes the value just pushed for it by a node that
// returned (pushed true). Numbers and variables are pushed in place, and
// flow, math, command and call nodes are descended into. A node that then
// has every value and whose step "next" would only work it out - math, a
// block, then, else, if, a return, which takes the value - is worked out
// here and returns in turn, as on-the-spot math does; unless the debugger
// stops at every step, when only math on plain values is.
STEP Step walk(Regs& r, bool pushed) {
    const bool fuse = !(script_debug_flags & kDebugStepNodes);
    r.state = ssNext;
    for (;;) {
        if (!pushed) {
            const int32_t at = r.node[3 + r.argn];
            const int32_t* arg = r.code + at;
            switch (r.info[at] & niClass) {
            case niDescend:
                r.depth += 1;
                make_room(r, arg[2] + 7);
                push(r, static_cast<int32_t>(r.node - r.code));
                push(r, r.argn);
                r.node = arg;
                r.argn = 0;
                script_command_result = 0;
                if (arg[2] == 0) return Step::go_on;
                continue;
            case niNumber: push(r, arg[1]); break;
            case niLocal: push(r, r.locals[arg[1]]); break;
            case niGlobal: {
                const int32_t id = arg[1];
                if (id < 0 || id > kMaxGlobal) [[unlikely]] {
                    r.state = ssStop;
                    return report(r, "Illegal global variable id ", id, 5);
                }
                push(r, globals[static_cast<size_t>(id)]);
                break;
            }
            default:
                r.state = ssStop;
                return report(r, "Illegal statement type ", arg[0], 6);
            }
        }

        // A value was pushed for the current node.
        const bool returned = pushed;  // it came back from a node the stepper finished
        pushed = false;
        for (;;) {
            const int32_t* node = r.node;
            const uint8_t info = r.info[node - r.code];
            const int32_t n = ++r.argn;
            if (n < node[2]) {
                if (!(info & niDecides)) break;  // on to the next argument
                // An if whose then-branch just ran is finished; others decide.
                if (!fuse || !(info & niIf) || n != 2) return Step::go_on;
                drop(r, n);
                script_command_result = 0;
            } else if (info & niMath) {
                if (returned && !fuse) return Step::go_on;
                const int32_t b = node[2] == 2 ? pop(r) : script_args[1];
                const int32_t a = pop(r);
                if (math(r, a, b) == Step::leave) return Step::leave;
            } else if (!fuse || !(info & (niFinishes | niReturn))) {
                return Step::go_on;
            } else if (info & niReturn) {
                r.sc->ret = pop(r);
            } else {
                drop(r, n);
                script_command_result = 0;
            }
            // The node has its value: back to its parent.
            if (--r.depth < 0) {
                r.state = ssDone;
                return Step::go_on;
            }
            // (A parent math node takes this value on the spot too; when
            // stepping, only math ever gets here.)
            r.argn = pop(r);
            r.node = r.code + pop(r);
            push(r, script_command_result);
        }
    }
}

// Back out of n enclosing do blocks (loop and case bodies are do blocks),
// then return to the parent of the last one.
STEP void unwind_script_nodes(Regs& r, int32_t n) {
    while (n > 0) {
        if (--r.depth < 0) {
            // More blocks than the script has: it ends, leaving the stack as
            // it found it for whoever continues.
            r.state = ssDone;
            r.sp = script_stack.base + r.sc->stack_base;
            return;
        }
        r.argn = pop(r);
        r.node = r.code + pop(r);
        if (r.node[0] == kindFlow && r.node[1] == flowSwitch) {
            // The switch value and the match flag, once the value is known;
            // while the value itself is worked out it holds nothing yet.
            if (r.argn > 0) drop(r, 2);
            continue;
        }
        if (r.node[0] == kindFlow && is_do_flow(r.node[1])) n -= 1;
        drop(r, r.argn);
    }
    return_to_parent_node(r);
}

STEP Step read_script_root(Regs& r) {
    script_command_result = 0;
    r.state = ssNext;
    r.sc->stack_base = depth_of(r);
    if (r.node[0] != kindFlow) {
        r.state = ssStop;
        return report(r, "Root script command not flow, but ", r.node[0], 6);
    }
    make_room(r, r.node[2] + 5);
    return Step::go_on;
}

STEP void exit_script(Regs& r) {
    r.sp = script_stack.base + r.sc->stack_base;
    r.state = ssDone;
}

// The switch step, after a case value or a body: with flag 0 a case value
// was compared, 1 the matching body ran, 2 a continue moves on to the next
// body.
STEP void switch_step(Regs& r) {
    const int32_t v = pop(r);
    int32_t flag = pop(r);
    if (flag == 0) {
        if (v == peek(r, 0)) flag = 1;
    } else if (flag == 1) {
        drop(r, 1);
        script_command_result = 0;
        r.state = ssReturn;
        return;
    } else {
        flag = 1;
    }
    const int32_t argc = r.node[2];
    for (; r.argn < argc; ++r.argn) {
        const bool flow = r.code[r.node[3 + r.argn]] == kindFlow;
        if ((flag == 1 && flow) || (flag == 0 && (!flow || r.argn == argc - 1))) {
            push(r, flag);
            r.state = ssDoArg;
            return;
        }
    }
    drop(r, 1);
    script_command_result = 0;
    r.state = ssReturn;
}

// A for loop with its variable, start, end and step: the body runs again,
// or the loop ends, when the variable has passed the end in the step's
// direction.
STEP void for_test(Regs& r) {
    const int32_t value = read_var(r, peek(r, 3)), end = peek(r, 1), step = peek(r, 0);
    if ((step > 0 && value > end) || (step < 0 && value < end)) {
        drop(r, 4);
        script_command_result = 0;
        r.state = ssReturn;
    } else {
        r.state = ssDoArg;
    }
}

// The step "next" on a node with arguments left to evaluate.
STEP Step decide_next_arg(Regs& r) {
    const int32_t* node = r.node;
    const int32_t n = r.argn;
    if (node[0] == kindFlow) {
        switch (node[1]) {
        case flowIf:
            if (n == 1) {
                if (peek(r, 0) == 0) {
                    r.argn = 2;
                    push(r, 0);  // the value of the skipped branch
                }
                r.state = ssDoArg;
            } else if (n == 2) {
                finish_node(r);
            } else {
                return fault_and_kill(r, "if statement overstepped bounds", 7);
            }
            return Step::go_on;
        case flowWhile:
            if (n != 1) return fault_and_kill(r, "while statement has jumped the curb", 7);
            if (peek(r, 0) != 0) {
                r.state = ssDoArg;
            } else {
                drop(r, 1);
                script_command_result = 0;
                r.state = ssReturn;
            }
            return Step::go_on;
        case flowFor:
            if (n == 1 || n == 3) {
                r.state = ssDoArg;
            } else if (n == 2) {
                r.state = ssDoArg;
                write_var(r, peek(r, 1), peek(r, 0));
            } else if (n == 4) {
                if ((script_debug_flags & kDebugStepForLoops) && debugger_step(r, 5) == Step::leave)
                    return Step::leave;
                for_test(r);
            } else {
                return fault_and_kill(r, "for statement is being difficult", 7);
            }
            return Step::go_on;
        case flowSwitch:
            if (n == 1) {
                push(r, 0);
                r.state = ssDoArg;
            } else {
                switch_step(r);
            }
            return Step::go_on;
        default: r.state = ssDoArg; return Step::go_on;
        }
    }
    if (node[0] == kindMath && node[1] == mathLogicalAnd && peek(r, 0) == 0) {
        drop(r, n);
        script_command_result = 0;
        r.state = ssReturn;
        return Step::go_on;
    }
    if (node[0] == kindMath && node[1] == mathLogicalOr && peek(r, 0) != 0) {
        drop(r, n);
        script_command_result = 1;
        r.state = ssReturn;
        return Step::go_on;
    }
    r.state = ssDoArg;
    return Step::go_on;
}

// The step "next" on a flow node whose arguments are all evaluated.
STEP Step finish_flow(Regs& r) {
    const int32_t n = r.argn;
    bool changed = false;
    switch (r.node[1]) {
    case flowWhile:
        if (n != 2) return fault_and_kill(r, "while fell out of bounds, landed on ", n, 7);
        if (interrupt_check(r, changed) == Step::leave) return Step::leave;
        if (changed) return Step::go_on;
        drop(r, 2);
        r.argn = 0;  // the condition again; the step "next" would evaluate it
        if (!script_debug_flags) r.state = ssDoArg;
        return Step::go_on;
    case flowFor: {
        if (n != 5) return fault_and_kill(r, "for fell out of bounds, landed on ", n, 7);
        if (interrupt_check(r, changed) == Step::leave) return Step::leave;
        if (changed) return Step::go_on;
        drop(r, 1);
        const int32_t ref = peek(r, 3), step = peek(r, 0);
        r.argn = 4;
        write_var(r, ref, static_cast<int32_t>(uint32_t(read_var(r, ref)) + uint32_t(step)));
        // The step "next" would test the variable; unless the debugger
        // stops there, test it now.
        if (!script_debug_flags) for_test(r);
        return Step::go_on;
    }
    case flowReturn:
        r.sc->ret = pop(r);
        r.state = ssReturn;
        return Step::go_on;
    case flowBreak:
        unwind_script_nodes(r, pop(r));
        if (r.state != ssDone && is_loop(r.node)) finish_node(r);
        return Step::go_on;
    case flowContinue: {
        if (interrupt_check(r, changed) == Step::leave) return Step::leave;
        if (changed) return Step::go_on;
        unwind_script_nodes(r, pop(r));
        if (r.state == ssDone) return Step::go_on;
        if (r.node[0] == kindFlow && r.node[1] == flowSwitch) {
            // From a case or a body: the match flag says go on to the next
            // body. From the switch value, the value stands.
            if (r.argn >= 2) {
                peek(r, 1) = 2;
                peek(r, 0) = 0;
            }
        } else if (!is_loop(r.node)) {
            drop(r, 1);  // the block just left runs again
            r.argn -= 1;
        }
        return Step::go_on;
    }
    case flowExit: exit_script(r); return Step::go_on;
    case flowExitReturn:
        r.sc->ret = pop(r);
        exit_script(r);
        return Step::go_on;
    case flowSwitch:
        drop(r, 3);
        script_command_result = 0;
        r.state = ssReturn;
        return Step::go_on;
    default: finish_node(r); return Step::go_on;
    }
}

STEP Step call_script(Regs& r) {
    RunningScript& caller = *r.sc;
    const int32_t argc = r.node[2];
    store(r);
    if (start_script_instance(r.node[1], false, false, kIndirect, false) != kScriptStarted) {
        script_stack.top -= argc;
        script_command_result = 0;
        caller.state = ssReturn;
        return reload_step(r);
    }
    for (int32_t i = caller.saved_argc - 1; i >= 0; --i) set_script_arg(i, script_stack.base[--script_stack.top]);
    if (!reload(r)) return Step::leave;
    // The called script starts at once: its root is read, and its first
    // argument is next (the step "next" would say so).
    if (r.state != ssRead || (script_debug_flags & kDebugStepNodes)) return Step::go_on;
    if (read_script_root(r) == Step::leave) return Step::leave;
    if (r.state == ssNext && r.node[2] > 0) r.state = ssDoArg;
    return Step::go_on;
}

STEP Step step_next(Regs& r) {
    if ((script_debug_flags & kDebugStepNodes) && debugger_step(r, 1) == Step::leave) return Step::leave;
    const int32_t* node = r.node;
    if (r.argn < node[2]) {
        if (r.argn == 0) {
            r.state = ssDoArg;
            return Step::go_on;
        }
        return decide_next_arg(r);
    }
    const int32_t kind = node[0], id = node[1], argc = node[2];
    switch (kind) {
    case kindMath: {
        r.state = ssReturn;
        const int32_t b = argc == 2 ? pop(r) : script_args[1];
        const int32_t a = pop(r);
        return math(r, a, b);
    }
    case kindCommand:
        for (int32_t i = argc - 1; i >= 0; --i) script_args[static_cast<size_t>(i)] = pop(r);
        r.state = ssReturn;
        store(r);
        game_command_dispatch(id);
        return reload_step(r);
    case kindFlow: return finish_flow(r);
    case kindScriptCall: return call_script(r);
    case kindNoop:
        store(r);
        report_noop(id, r.node - r.code);
        return kill_after_report();
    default:
        store(r);
        report_illegal_kind(kind, id);
        return kill_after_report();
    }
}

}  // namespace

void stnext() {
    if (active_script < 0) return;
    RunningScript& first = running_scripts[static_cast<size_t>(active_script)];
    fetch_script_data(first, true);
    if (active_script < 0) return;
    first.log_started = true;
    arm_script_interrupt_check();
    Regs r;
    if (!reload(r)) return;
    Step step = Step::go_on;

    // Each step goes straight on to the next: the three states of walking a
    // tree are tested at the end of every step, so that each place has its
    // own branch to predict.
#define GO_ON_BY_STATE()                    \
    do {                                    \
        if (step == Step::leave) return;    \
        if (r.state == ssNext) goto next;   \
        if (r.state == ssDoArg) goto doarg; \
        if (r.state == ssReturn) goto back; \
        goto other;                         \
    } while (0)

    GO_ON_BY_STATE();
next:
    step = step_next(r);
    GO_ON_BY_STATE();
doarg:
    step = walk(r, false);
    GO_ON_BY_STATE();
back:
    if (--r.depth < 0) {
        r.state = ssDone;
    } else {
        r.argn = pop(r);
        r.node = r.code + pop(r);
        push(r, script_command_result);
        step = walk(r, true);
    }
    GO_ON_BY_STATE();
other:
    switch (r.state) {
    case ssRead: step = read_script_root(r); break;
    case ssWait:
        store(r);
        r.sc->saved_kind = r.node[0];
        r.sc->saved_id = r.node[1];
        r.sc->saved_argc = r.node[2];
        return;
    case ssDone: {
        store(r);
        const int result = script_return();
        if (result == kNoScriptLeft) return;
        if (result == kResumedSuspended)
            script_rerun = running_scripts[static_cast<size_t>(active_script)].state == ssWait ? -1 : -2;
        if (!reload(r)) return;
        if (script_debug_flags & kDebugStepNodes) step = debugger_step(r, 2);
        break;
    }
    case ssLogPending:
        store(r);
        if (script_entries.log_pending_trigger) script_entries.log_pending_trigger();
        r.sc->log_started = true;
        r.sc->state = ssRead;
        step = reload_step(r);
        break;
    case ssStop:
        store(r);
        kill_all_scripts();
        return;
    default:  // killed, or a state stnext is not given
        store(r);
        return;
    }
    GO_ON_BY_STATE();
#undef GO_ON_BY_STATE
}

int32_t read_script_var(int32_t ref) {
    const bool running = active_script >= 0;
    const RunningScript& sc = running_scripts[static_cast<size_t>(running ? active_script : 0)];
    if (const int32_t* v = script_var_slot(ref, sc.heap_base, running ? sc.vars : 0)) return *v;
    if (ref < 0)
        scripterr("Cannot read local " + num(-(int64_t(ref) + 1)) + ". Out of range", 5);
    else
        scripterr("Cannot read global " + num(ref) + ". Out of range", 5);
    return 0;
}

void write_script_var(int32_t ref, int32_t value) {
    const bool running = active_script >= 0;
    const RunningScript& sc = running_scripts[static_cast<size_t>(running ? active_script : 0)];
    if (int32_t* v = script_var_slot(ref, sc.heap_base, running ? sc.vars : 0)) {
        *v = value;
        return;
    }
    if (ref < 0)
        scripterr("Cannot write local " + num(-(int64_t(ref) + 1)) + ". Out of range", 5);
    else
        scripterr("Cannot write global " + num(ref) + ". Out of range", 5);
}
