// interpreter.cpp
#include "scripts/interpreter.h"

#include <string>

#include "scripts/commandtable.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptmath.h"
#include "scripts/scriptstate.h"

// The value stack holds, for each node on the way from the root to the
// current node, the values of its arguments evaluated so far, then the
// frame (node offset, argument index) of the node to return to. Every
// descent first makes room for the child's argument count + 7 words, so the
// pushes below need no checks. A loaded script's nodes were checked when it
// was read (scriptcheck.h): offsets lie in the code and argument counts suit
// the kinds.

namespace {

std::string num(int64_t n) { return std::to_string(n); }

inline void push(int32_t v) { script_stack.base[script_stack.top++] = v; }
inline int32_t pop() { return script_stack.base[--script_stack.top]; }
inline int32_t& peek(int32_t below_top) { return script_stack.base[script_stack.top - 1 - below_top]; }
inline void drop(int32_t n) { script_stack.top -= n; }

// Nodes that decide between their arguments, in the step "next": if, the
// loops, switch and the rest of the flow ids from 7, && and ||.
inline bool decides_between_args(const int32_t* node) {
    return (node[0] == kindFlow && (node[1] >= flowFor || node[1] == flowIf)) ||
           (node[0] == kindMath && node[1] >= mathLogicalAnd);
}

inline bool is_loop(const int32_t* node) {
    return node[0] == kindFlow && (node[1] == flowFor || node[1] == flowWhile);
}

void debugger_step(int reason) {
    if (script_entries.debugger_step_check) script_entries.debugger_step_check(script_debug_flags, reason);
}

// What the stepper does after a step.
enum class Step { go_on, reread, leave };

// The active instance, refetched when the cache evicted it, and its current
// node: a command or a script start may have evicted or replaced it.
bool reread(RunningScript*& sc) {
    if (active_script < 0) return false;
    sc = &running_scripts[static_cast<size_t>(active_script)];
    if (!sc->loaded) {
        fetch_script_data(*sc, false);
        if (active_script < 0) return false;
    }
    current_command = sc->code + sc->cur_node;
    return true;
}

Step fault_and_kill(const std::string& message, int level) {
    scripterr(message, level);
    kill_all_scripts();
    return Step::leave;
}

// The node has its value: drop its arguments' values.
inline void finish_node(RunningScript& sc) {
    drop(sc.curargn);
    script_command_result = 0;
    sc.state = ssReturn;
}

inline void return_to_parent_node(RunningScript& sc) {
    if (--sc.depth < 0) {
        sc.state = ssDone;
        return;
    }
    sc.curargn = pop();
    sc.cur_node = pop();
    const int32_t* node = sc.code + sc.cur_node;
    current_command = node;
    push(script_command_result);
    const int32_t n = ++sc.curargn;
    sc.state = n < node[2] && !decides_between_args(node) ? ssDoArg : ssNext;
}

// Evaluates arguments of the current node from curargn on: numbers and
// variables are pushed in place, math on plain values is worked out on the
// spot, and flow, math, command and call nodes are descended into.
inline void eval_next_arg(RunningScript& sc) {
    sc.state = ssNext;
    const int32_t* code = sc.code;
    for (;;) {
        const int32_t* node = current_command;
        const int32_t at = node[3 + sc.curargn];
        const int32_t* arg = code + at;
        const int32_t kind = arg[0];
        if (kind == kindNumber) {
            push(arg[1]);
        } else if (kind == kindLocal) {
            push(script_heap[static_cast<size_t>(sc.heap_base + arg[1])]);
        } else if (kind == kindGlobal) {
            const int32_t id = arg[1];
            if (id < 0 || id > kMaxGlobal) {
                scripterr("Illegal global variable id " + num(id), 5);
                sc.state = ssStop;
                return;
            }
            push(globals[static_cast<size_t>(id)]);
        } else if (kind == kindFlow || kind >= kindMath) {
            sc.depth += 1;
            reserve_word_stack(script_stack, arg[2] + 7);
            push(sc.cur_node);
            push(sc.curargn);
            current_command = arg;
            sc.cur_node = at;
            sc.curargn = 0;
            script_command_result = 0;
            if (arg[2] == 0) return;
            continue;
        } else {
            scripterr("Illegal statement type " + num(kind), 6);
            sc.state = ssStop;
            return;
        }

        // A value was pushed for the current node.
        for (;;) {
            const int32_t* cur = current_command;
            const int32_t n = ++sc.curargn;
            if (n < cur[2]) {
                if (decides_between_args(cur)) return;
                break;  // on to the next argument
            }
            if (cur[0] != kindMath) return;
            if (cur[2] == 2) script_args[1] = pop();
            script_args[0] = pop();
            script_math();
            sc.depth -= 1;
            sc.curargn = pop();
            sc.cur_node = pop();
            current_command = code + sc.cur_node;
            push(script_command_result);
        }
    }
}

// Back out of n enclosing do blocks (loop and case bodies are do blocks),
// then return to the parent of the last one.
void unwind_script_nodes(RunningScript& sc, int32_t n) {
    while (n > 0) {
        if (--sc.depth < 0) {
            // More blocks than the script has: it ends, leaving the stack as
            // it found it for whoever continues.
            sc.state = ssDone;
            script_stack.top = sc.stack_base;
            return;
        }
        sc.curargn = pop();
        sc.cur_node = pop();
        const int32_t* node = sc.code + sc.cur_node;
        current_command = node;
        if (node[0] == kindFlow && node[1] == flowSwitch) {
            // The switch value and the match flag, once the value is known;
            // while the value itself is worked out it holds nothing yet.
            if (sc.curargn > 0) drop(2);
            continue;
        }
        if (node[0] == kindFlow && is_do_flow(node[1])) n -= 1;
        drop(sc.curargn);
    }
    return_to_parent_node(sc);
}

void read_script_root(RunningScript& sc) {
    const int32_t* node = sc.code + sc.cur_node;
    current_command = node;
    script_command_result = 0;
    sc.state = ssNext;
    sc.stack_base = script_stack.top;
    if (node[0] != kindFlow) {
        scripterr("Root script command not flow, but " + num(node[0]), 6);
        sc.state = ssStop;
        return;
    }
    reserve_word_stack(script_stack, node[2] + 5);
}

void exit_script(RunningScript& sc) {
    setstackposition(script_stack, sc.stack_base);
    sc.state = ssDone;
}

// The switch step, after a case value or a body: with flag 0 a case value
// was compared, 1 the matching body ran, 2 a continue moves on to the next
// body.
void switch_step(RunningScript& sc, const int32_t* node) {
    const int32_t v = pop();
    int32_t flag = pop();
    if (flag == 0) {
        if (v == peek(0)) flag = 1;
    } else if (flag == 1) {
        drop(1);
        script_command_result = 0;
        sc.state = ssReturn;
        return;
    } else {
        flag = 1;
    }
    const int32_t argc = node[2];
    const int32_t* code = sc.code;
    for (; sc.curargn < argc; ++sc.curargn) {
        const bool flow = code[node[3 + sc.curargn]] == kindFlow;
        if ((flag == 1 && flow) || (flag == 0 && (!flow || sc.curargn == argc - 1))) {
            push(flag);
            sc.state = ssDoArg;
            return;
        }
    }
    drop(1);
    script_command_result = 0;
    sc.state = ssReturn;
}

// The step "next" on a node with arguments left to evaluate.
Step decide_next_arg(RunningScript& sc, const int32_t* node) {
    const int32_t n = sc.curargn;
    if (node[0] == kindFlow) {
        switch (node[1]) {
        case flowIf:
            if (n == 1) {
                if (peek(0) == 0) {
                    sc.curargn = 2;
                    push(0);  // the value of the skipped branch
                }
                sc.state = ssDoArg;
            } else if (n == 2) {
                finish_node(sc);
            } else {
                return fault_and_kill("if statement overstepped bounds", 7);
            }
            return Step::go_on;
        case flowWhile:
            if (n != 1) return fault_and_kill("while statement has jumped the curb", 7);
            if (peek(0) != 0) {
                sc.state = ssDoArg;
            } else {
                drop(1);
                script_command_result = 0;
                sc.state = ssReturn;
            }
            return Step::go_on;
        case flowFor:
            if (n == 1 || n == 3) {
                sc.state = ssDoArg;
            } else if (n == 2) {
                write_script_var(peek(1), peek(0));
                sc.state = ssDoArg;
            } else if (n == 4) {
                if (script_debug_flags & kDebugStepForLoops) debugger_step(5);
                const int32_t value = read_script_var(peek(3)), end = peek(1), step = peek(0);
                if ((step > 0 && value > end) || (step < 0 && value < end)) {
                    drop(4);
                    script_command_result = 0;
                    sc.state = ssReturn;
                } else {
                    sc.state = ssDoArg;
                }
            } else {
                return fault_and_kill("for statement is being difficult", 7);
            }
            return Step::go_on;
        case flowSwitch:
            if (n == 1) {
                push(0);
                sc.state = ssDoArg;
            } else {
                switch_step(sc, node);
            }
            return Step::go_on;
        default: sc.state = ssDoArg; return Step::go_on;
        }
    }
    if (node[0] == kindMath && node[1] == mathLogicalAnd && peek(0) == 0) {
        drop(n);
        script_command_result = 0;
        sc.state = ssReturn;
        return Step::go_on;
    }
    if (node[0] == kindMath && node[1] == mathLogicalOr && peek(0) != 0) {
        drop(n);
        script_command_result = 1;
        sc.state = ssReturn;
        return Step::go_on;
    }
    sc.state = ssDoArg;
    return Step::go_on;
}

// The step "next" on a flow node whose arguments are all evaluated.
Step finish_flow(RunningScript& sc, const int32_t* node) {
    const int32_t n = sc.curargn;
    switch (node[1]) {
    case flowWhile:
        if (n != 2) return fault_and_kill("while fell out of bounds, landed on " + num(n), 7);
        if (check_script_interrupt()) return Step::reread;
        drop(2);
        sc.curargn = 0;  // the condition again
        return Step::go_on;
    case flowFor: {
        if (n != 5) return fault_and_kill("for fell out of bounds, landed on " + num(n), 7);
        if (check_script_interrupt()) return Step::reread;
        drop(1);
        const int32_t ref = peek(3), step = peek(0);
        write_script_var(ref, static_cast<int32_t>(uint32_t(read_script_var(ref)) + uint32_t(step)));
        sc.curargn = 4;
        return Step::go_on;
    }
    case flowReturn:
        sc.ret = pop();
        sc.state = ssReturn;
        return Step::go_on;
    case flowBreak:
        unwind_script_nodes(sc, pop());
        if (sc.state != ssDone && is_loop(current_command)) finish_node(sc);
        return Step::go_on;
    case flowContinue: {
        if (check_script_interrupt()) return Step::reread;
        unwind_script_nodes(sc, pop());
        if (sc.state == ssDone) return Step::go_on;
        const int32_t* at = current_command;
        if (at[0] == kindFlow && at[1] == flowSwitch) {
            // From a case or a body: the match flag says go on to the next
            // body. From the switch value, the value stands.
            if (sc.curargn >= 2) {
                peek(1) = 2;
                peek(0) = 0;
            }
        } else if (!is_loop(at)) {
            drop(1);  // the block just left runs again
            sc.curargn -= 1;
        }
        return Step::go_on;
    }
    case flowExit: exit_script(sc); return Step::go_on;
    case flowExitReturn:
        sc.ret = pop();
        exit_script(sc);
        return Step::go_on;
    case flowSwitch:
        drop(3);
        script_command_result = 0;
        sc.state = ssReturn;
        return Step::go_on;
    default: finish_node(sc); return Step::go_on;
    }
}

Step call_script(RunningScript& sc, const int32_t* node) {
    const int32_t argc = node[2];
    if (start_script_instance(node[1], false, false, "indirect", false) == kScriptStarted) {
        const int32_t passed = sc.saved_argc;
        for (int32_t i = passed - 1; i >= 0; --i) set_script_arg(i, pop());
    } else {
        drop(argc);
        script_command_result = 0;
        sc.state = ssReturn;
    }
    return Step::reread;
}

Step step_next(RunningScript& sc) {
    if (script_debug_flags & kDebugStepNodes) debugger_step(1);
    const int32_t* node = current_command;
    if (sc.curargn < node[2]) {
        if (sc.curargn == 0) {
            sc.state = ssDoArg;
            return Step::go_on;
        }
        return decide_next_arg(sc, node);
    }
    const int32_t kind = node[0], id = node[1], argc = node[2];
    switch (kind) {
    case kindMath:
        for (int32_t i = argc - 1; i >= 0; --i) script_args[static_cast<size_t>(i)] = pop();
        sc.state = ssReturn;
        script_math();
        return Step::go_on;
    case kindCommand:
        for (int32_t i = argc - 1; i >= 0; --i) script_args[static_cast<size_t>(i)] = pop();
        sc.state = ssReturn;
        game_command_dispatch(id);
        return Step::reread;
    case kindFlow: return finish_flow(sc, node);
    case kindScriptCall: return call_script(sc, node);
    case kindNoop:
        return fault_and_kill(
            "stnext encountered noop " + num(id) + " at " + num(sc.cur_node) + " in " + num(active_script), 6);
    default: return fault_and_kill("illegal kind " + num(kind) + " " + num(id) + " in stnext", 6);
    }
}

}  // namespace

void stnext() {
    if (active_script < 0) return;
    RunningScript* sc = &running_scripts[static_cast<size_t>(active_script)];
    fetch_script_data(*sc, true);
    if (active_script < 0) return;
    sc->log_started = true;
    arm_script_interrupt_check();
    if (!reread(sc)) return;

    for (;;) {
        switch (sc->state) {
        case ssNext: {
            const Step step = step_next(*sc);
            if (step == Step::leave) return;
            if (step == Step::reread && !reread(sc)) return;
            break;
        }
        case ssDoArg: eval_next_arg(*sc); break;
        case ssReturn: return_to_parent_node(*sc); break;
        case ssRead: read_script_root(*sc); break;
        case ssWait:
            sc->saved_kind = current_command[0];
            sc->saved_id = current_command[1];
            sc->saved_argc = current_command[2];
            return;
        case ssDone: {
            const int result = script_return();
            if (result == kNoScriptLeft) return;
            if (result == kResumedSuspended)
                script_rerun = running_scripts[static_cast<size_t>(active_script)].state == ssWait ? -1 : -2;
            if (script_debug_flags & kDebugStepNodes) debugger_step(2);
            if (!reread(sc)) return;
            break;
        }
        case ssLogPending:
            if (script_entries.log_pending_trigger) script_entries.log_pending_trigger();
            sc->log_started = true;
            sc->state = ssRead;
            break;
        case ssStop: kill_all_scripts(); return;
        default: return;  // killed, or a state stnext is not given
        }
    }
}

int32_t read_script_var(int32_t ref) {
    if (ref < 0) {
        const int32_t k = -(ref + 1);
        if (active_script >= 0) {
            const RunningScript& sc = running_scripts[static_cast<size_t>(active_script)];
            if (k < sc.vars) return script_heap[static_cast<size_t>(sc.heap_base + k)];
        }
        scripterr("Cannot read local " + num(k) + ". Out of range", 5);
        return 0;
    }
    if (ref <= kMaxGlobal) return globals[static_cast<size_t>(ref)];
    scripterr("Cannot read global " + num(ref) + ". Out of range", 5);
    return 0;
}

void write_script_var(int32_t ref, int32_t value) {
    if (ref < 0) {
        const int32_t k = -(ref + 1);
        if (active_script >= 0) {
            const RunningScript& sc = running_scripts[static_cast<size_t>(active_script)];
            if (k < sc.vars) {
                script_heap[static_cast<size_t>(sc.heap_base + k)] = value;
                return;
            }
        }
        scripterr("Cannot write local " + num(k) + ". Out of range", 5);
        return;
    }
    if (ref <= kMaxGlobal) {
        globals[static_cast<size_t>(ref)] = value;
        return;
    }
    scripterr("Cannot write global " + num(ref) + ". Out of range", 5);
}
