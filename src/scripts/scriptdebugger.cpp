// scriptdebugger.cpp
#include "scripts/scriptdebugger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "presentation/drawing.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"
#include "ui/helpviewer.h"

// Shows running scripts in a keyboard-driven debugger, renders their current statement as text,
// and decides when a requested step has arrived. debugger_step_check compares the active instance
// with the limits in debug_step; once they are met it opens script_debugger, which draws the
// chosen panel and waits for a key. A step key records the next step in debug_step, adds its bits
// to script_debug_flags and ends the loop, so the scripts can run on. The statement text is made
// from copies of the instances, by reading script_stack from its top down.
DebugStepState debug_step;
DebuggerDisplay debugger_display;

namespace {

// Masks the display mode, 0 to 3. The bits of the step commands all lie above these two, so ANDing
// with this drops a finished step and keeps the mode: 58 (mode 2 with the next-script bits)
// becomes 2.
constexpr int32_t kDisplayBits = 3;
constexpr int32_t kModeOverlay = 1;
constexpr int32_t kModeScreen = 2;
constexpr int32_t kModeSingleTick = 3;
// The bits each step command adds to script_debug_flags.
constexpr int32_t kStepIntoBits = 76;
constexpr int32_t kStepOverBits = 72;
constexpr int32_t kNextScriptBits = 56;
// This bit is part of every step command's value; stepping out and running to a script add it
// alone.
constexpr int32_t kStepBits = 8;

constexpr int32_t kPanelStatement = 0, kPanelLocals = 1, kPanelGlobals = 2, kPanelStrings = 3, kPanelTimers = 4;
constexpr int32_t kLastPanel = 4;

// Scancodes of the letter keys the screen reads.
constexpr int kScF = 33, kScN = 49, kScP = 25, kScS = 31, kScU = 22, kScV = 47, kScW = 17;

constexpr int32_t kBottomRow = 191;  // panels are drawn from here upward
constexpr int32_t kRowHeight = 9;
constexpr int32_t kStatementTop = 155;
constexpr int32_t kStatementLines = 5, kStatementWidth = 40;
// Five lines of 40 hold 200 characters. A longer text keeps its last 197 behind three dots, which
// makes 200 again.
constexpr size_t kStatementMax = 200, kStatementTail = 197;
constexpr int32_t kColumnWidth = 96;
constexpr int32_t kGlobalRows = 20;
// A page is 20 rows of 3, so the last global on it is top + 59: 16324 + 59 = 16383.
constexpr int32_t kGlobalsTopMax = 16324;  // the last page ends at global 16383
constexpr int32_t kStringRows = 20;
// With the three-character prefix a line is 40 characters, the full 320 pixels at 8 pixels each.
constexpr int32_t kStringRun = 37;
constexpr int32_t kTimerRows = 19;
// Fifteen rows of 9 pixels run from y 137 down to 11; a sixteenth would be at 2, below the lowest
// allowed.
constexpr int32_t kListHeadingY = 146, kListFirstY = 137, kListLowestY = 6, kListRows = 15;

constexpr int kUiBackground = 0, kUiSelected = 3, kUiHeapBar = 4, kUiLabel = 13, kUiValue = 15;

constexpr int32_t kScriptWordsBar = 65536;  // words of loaded scripts a full bar stands for

// No range check: n has to be a valid slot. Callers test against active_script first, except the
// memory bars, which read the slot just above it.
RunningScript& instance(int32_t n) { return running_scripts[size_t(n)]; }
int colour(int ui) { return ui_colour(ui); }
std::string num(int64_t n) { return std::to_string(n); }

// ---- Names ------------------------------------------------------------------

const char* const kFlowNames[] = {"do",  "",      "",         "return", "if",         "then",  "else",  "for",
                                  "",    "",      "while",    "break",  "continue",   "exit",  "exitreturn",
                                  "switch"};
// Indexed by math id, so the order has to follow the ids. The same holds for the flow names, whose
// empty entries make describe_node leave that node out of the text.
const char* const kMathNames[] = {"random", "exponent", "mod", "divide", "multiply", "subtract", "add", "xor",
                                  "or",     "and",      "equal", "!equal", "<<",     ">>",       "<=",  ">=",
                                  "setvar", "inc",      "dec",   "not",    "&&",     "||",       "^^",  "abs",
                                  "sign",   "sqrt"};

std::string flow_name(int32_t id) {
    if (id >= 0 && size_t(id) < std::size(kFlowNames)) return kFlowNames[id];
    return "flow" + num(id);
}

std::string math_name(int32_t id) {
    if (id >= 0 && size_t(id) < std::size(kMathNames)) return kMathNames[id];
    return "math" + num(id);
}

std::string first_chars(const std::string& text, size_t n) { return text.substr(0, std::min(n, text.size())); }
// Pads and cuts to exactly n characters, which keeps table columns aligned: a width of 3 turns "7"
// into "7" and two spaces, and "1234" into "123".
std::string padded(const std::string& text, size_t n) { return first_chars(text + std::string(n, ' '), n); }

// ---- Statement text ---------------------------------------------------------

// The walk down the value stack, from its top towards its bottom (word 0).
struct StackWalk {
    const WordStack* stack;
    int32_t p;          // words above it belong to nodes already walked
    std::string text;
    bool failed = false;
};

// Reads one word of the live stack and returns false for a position below 0, at or above top, or
// without a stack, so a damaged script state ends in a report instead of a stray read.
bool stack_word(const StackWalk& w, int64_t at, int32_t& out) {
    if (at < 0 || at >= w.stack->top || !w.stack->base) return false;
    out = w.stack->base[at];
    return true;
}

// Setting failed ends both loops of script_statement_text and skips its check for leftover words,
// so one text gives at most one report.
void report_read_failure(StackWalk& w, FrameReadResult why) {
    w.failed = true;
    scripterr(std::string("script debugger failed to read script state: ") +
                  (why == frameUnderflow ? "stack underflow " : "stack garbage ") + num(w.p),
              1);
}

bool is_block_flow(int32_t id) { return is_do_flow(id) || id == flowThen || id == flowElse; }

// Words a node holds on the stack while one of its arguments is evaluated.
int32_t node_values(const RunningScript& s) {
    // A switch does not keep one word per argument: it holds none while its value is evaluated,
    // two while a later argument runs, and three once curargn reaches the count. Other nodes hold
    // curargn words.
    if (s.saved_kind == kindFlow && s.saved_id == flowSwitch) {
        if (s.curargn >= s.saved_argc) return 3;
        return s.curargn > 0 ? 2 : 0;
    }
    return s.curargn;
}

// How a name joins the text already built for the nodes inside it: word puts a space between,
// joined puts nothing, call opens a bracket with the evaluated values, and block shows its
// progress. none leaves the text as it is.
enum class Layout { none, word, call, block, joined };

// One node of the walk into the text. values: its evaluated arguments lie
// on the stack from w.p up; as_word: shown by its name alone.
void describe_node(StackWalk& w, const RunningScript& s, int32_t depth, bool values, bool as_word,
                   int32_t inner_kind, int32_t inner_id) {
    const int32_t kind = s.saved_kind, id = s.saved_id, argc = s.saved_argc, argn = s.curargn;
    const int32_t args = s.loaded ? s.loaded->args : kArgsNotGiven;
    std::string n;
    Layout layout = Layout::none;
    switch (kind) {
    case kindNumber: w.text = num(id); return;
    case kindGlobal: w.text = "global" + num(id); return;
    case kindLocal: w.text = local_variable_name(id, args); return;
    case kindMath: n = math_name(id); layout = Layout::call; break;
    case kindCommand: n = command_name(id); layout = Layout::call; break;
    case kindScriptCall: n = script_display_name(id); layout = Layout::call; break;
    case kindFlow: {
        // The root flow of an instance stands for the script itself, so it appears under the
        // script's name.
        n = depth == 0 ? script_display_name(s.id) : flow_name(id);
        layout = Layout::block;
        if (s.state == ssRead) {
            layout = Layout::word;
        } else if (is_block_flow(id) && argc == 0) {
            n += "()";
            layout = Layout::word;
        } else if (id == flowReturn || id == flowBreak || id == flowContinue || id == flowExit ||
                   id == flowExitReturn) {
            layout = Layout::call;
        } else if (id == flowFor || id == flowWhile) {
            layout = id == flowWhile && argn == 0 ? Layout::word : Layout::call;
        } else if (id == flowIf) {
            // Once the condition is in, "()" is added, and the text that follows belongs to the
            // branch being run. Before that the text inside is the condition itself.
            layout = Layout::word;
            if (argn > 0 && argn < argc) n += "()";
        } else if (id == flowSwitch) {
            layout = Layout::word;
            if (argn == 0) {
                n += ":";
            } else {
                int32_t value = 0;
                // The switch's value is the lowest of its words, which is where w.p points after
                // the caller has stepped below them.
                if (values && !stack_word(w, w.p, value)) return report_read_failure(w, frameUnderflow);
                n += "(" + num(value) + ")";
                // The last argument of a switch is its else part. The two characters cut off are
                // the "do" of the inner flow, so "do:2/3" reads as "else:2/3".
                if (argn + 1 == argc) {
                    n += " else";
                    if (w.text.size() > 1) w.text = w.text.substr(2);
                    layout = Layout::joined;
                } else if (argn < argc) {
                    n += inner_kind == kindFlow && is_do_flow(inner_id) ? " case()" : " case:";
                }
            }
        }
        break;
    }
    default: n = "kind" + num(kind); layout = Layout::call; break;
    }
    if (as_word && (kind == kindMath || kind == kindCommand || kind == kindScriptCall)) layout = Layout::word;
    // An unnamed flow adds nothing, and the text of the nodes inside it stands unchanged.
    if (n.empty()) return;

    switch (layout) {
    case Layout::word: w.text = n + " " + w.text; break;
    case Layout::joined: w.text = n + w.text; break;
    case Layout::block:
        // Progress counts from one: with one of three arguments finished a do reads "do:2/3", and
        // with all finished "do()". A single argument still to run needs no count and gives "do:".
        if (argn >= argc) w.text = n + "() " + w.text;
        else if (argc == 1 && argn == 0) w.text = n + ": " + w.text;
        else w.text = n + ":" + num(argn + 1) + "/" + num(argc) + " " + w.text;
        break;
    case Layout::call: {
        // A for lists its first four arguments and a while its first; later ones show up as the
        // text inside. Once that many are in, the bracket closes before the inner text.
        const int32_t shown = kind == kindFlow && id == flowFor ? 4 : kind == kindFlow && id == flowWhile ? 1 : argc;
        // setvar, inc, dec and for take a variable reference as their first argument, so it is
        // shown by name: a reference of -1 in a script with two arguments reads "arg0", not "-1".
        const bool variable_first =
            (kind == kindMath && id >= mathSetVar && id <= mathDecrement) || (kind == kindFlow && id == flowFor);
        std::string out = n + "(";
        const int32_t evaluated = values ? std::min(argn, shown) : 0;
        for (int32_t k = 1; k <= evaluated; ++k) {
            int32_t v = 0;
            // The first argument lies lowest, at w.p, and the later ones above it, so counting k
            // upward lists them in the order they were written.
            if (!stack_word(w, int64_t(w.p) + k - 1, v)) return report_read_failure(w, frameGarbage);
            out += k == 1 && variable_first ? script_variable_name(v, args) : num(v);
            if (k != shown) out += ",";
        }
        if (argn >= shown) out += ")";
        w.text = out + w.text;
        break;
    }
    case Layout::none: break;
    }
}

// A copy of an instance whose saved kind, id and argument count name its
// current node; false when its script cannot be fetched.
bool instance_copy(int32_t i, RunningScript& out) {
    // A failed fetch can kill every script, so active_script is tested again before the instance
    // is read. The caller gets a copy because the walk overwrites the node fields with those of
    // parent nodes, which must not reach the running instance.
    fetch_script_data(instance(i), false);
    if (active_script < 0 || i > active_script) return false;
    out = instance(i);
    return out.loaded != nullptr;
}

bool node_in_code(const RunningScript& s, int32_t node) {
    // A node's kind, id and argument count take three words, so node + 2 must lie inside the code;
    // 64-bit addition keeps a garbage offset from the stack from overflowing.
    return s.code && s.loaded && node >= 0 && int64_t(node) + 2 < s.loaded->size;
}

}  // namespace

// Arguments come first among the locals. With argc 2, index 0 is "arg0", 1 is "arg1" and 3 is
// "var1". When the header gave no count the two cannot be told apart, so the neutral "local" is
// used.
std::string local_variable_name(int32_t i, int32_t argc) {
    if (argc == kArgsNotGiven) return "local" + num(i);
    if (i < argc) return "arg" + num(i);
    return "var" + num(int64_t(i) - argc);
}

// Zero and up are globals; negative references are locals counted from -1, so -1 is local 0 and -3
// is local 2.
std::string script_variable_name(int32_t ref, int32_t argc) {
    if (ref >= 0) return "global" + num(ref);
    return local_variable_name(int32_t(-(int64_t(ref) + 1)), argc);
}

// Undoes one saved frame: the node's offset with its argument number above it. From position 10 it
// takes argn from word 9 and the node from word 8, and leaves position at 8. Both failures return
// before anything is written, so copy and position keep their values for the message.
FrameReadResult restore_script_frame(RunningScript& copy, const WordStack& stack, int32_t& position) {
    if (position < 2 || position > stack.top || !stack.base) return frameUnderflow;
    const int32_t argn = stack.base[position - 1], node = stack.base[position - 2];
    if (!node_in_code(copy, node)) return frameGarbage;
    copy.curargn = argn;
    copy.cur_node = node;
    copy.saved_kind = copy.code[node];
    copy.saved_id = copy.code[node + 1];
    copy.saved_argc = copy.code[node + 2];
    position -= 2;
    return frameRead;
}

// Builds the text from the innermost node outward, each outer name going in front. Stack frames
// carry no owner, so the walk has to begin at the top instance even when index names a lower one.
// Mode 0 stops after the top instance, 1 at an instance with a negative state, 2 goes on past
// index, and 3 stops once it is below index.
std::string script_statement_text(int32_t index, int32_t mode) {
    if (active_script < 0) return "";
    if (mode == -1) mode = index >= 0 ? 3 : 2;
    const int32_t top_instance = active_script;
    RunningScript s;
    if (!instance_copy(top_instance, s)) return "";
    // current_command is the active instance's current node.
    if (node_in_code(s, s.cur_node)) {
        s.saved_kind = s.code[s.cur_node];
        s.saved_id = s.code[s.cur_node + 1];
        s.saved_argc = s.code[s.cur_node + 2];
    }

    StackWalk w{&script_stack, script_stack.top, ""};
    int32_t at = top_instance;
    bool below_all = false;
    // The first node: its evaluated values are on the stack only while it
    // evaluates them; a node that returned, waits or has not started holds none.
    const bool has_values = s.state == ssDoArg || s.state == ssNext;
    // Steps below the node's own values, so that w.p points at the first of them and the saved
    // frame of its parent lies right under it. With top 12 and two values w.p becomes 10, and the
    // frame is words 8 and 9.
    if (s.state == ssDoArg) w.p -= node_values(s);
    else if (s.state == ssNext) w.p -= s.curargn;
    const bool as_word = (s.state == ssNext || s.state == ssReturn || s.state == ssWait) && s.curargn == 0;
    if (s.curargn < 0 || w.p < 0) {
        report_read_failure(w, frameUnderflow);
    } else {
        describe_node(w, s, s.depth, has_values, as_word, -1, -1);
    }

    while (!w.failed) {
        // Up through the frames to the root of this instance.
        int32_t depth = s.depth - 1;
        while (!w.failed && depth >= 0) {
            // Kept before the restore overwrites them: a switch needs to know what kind of node it
            // is running to word its case.
            const int32_t inner_kind = s.saved_kind, inner_id = s.saved_id;
            const FrameReadResult r = restore_script_frame(s, script_stack, w.p);
            if (r != frameRead) {
                report_read_failure(w, r);
                break;
            }
            const int32_t values = node_values(s);
            // A negative count or one larger than what is left means the stack does not match the
            // code. Subtracting first puts the resulting position in the message: 5 values with 3
            // words left report -2.
            if (values < 0 || values > w.p) {
                w.p -= values;
                report_read_failure(w, frameUnderflow);
                break;
            }
            w.p -= values;
            describe_node(w, s, depth, true, false, inner_kind, inner_id);
            depth -= 1;
        }
        if (w.failed || mode == 0) break;
        // On to the instance below.
        at -= 1;
        // The instances above index had to be walked to consume their stack words; their text is
        // dropped only now.
        if (at == index) w.text.clear();
        if (at < 0) {
            below_all = true;
            break;
        }
        if (at < index && mode != 2) break;
        // A script that cannot be fetched ends the walk without a failure, and the text gathered
        // so far is returned.
        if (!instance_copy(at, s)) break;
        if (s.state < 0 && mode == 1) break;
        // The node is described without values and w.p stays put; the next pass of the outer loop
        // reads this instance's frames from there.
        describe_node(w, s, s.depth, false, false, -1, -1);
    }

    // Walking every instance to the bottom should use up the whole stack, so words left over mean
    // that frames and code disagree.
    if (!w.failed && below_all && w.p > 0) {
        w.failed = true;
        scripterr("script debugger failed to read script state: stack garbage " + num(w.p), 1);
    }
    // The walk may have fetched several other scripts, so the active instance's record and code
    // are made sure of again; this fetch counts as a use.
    if (active_script >= 0) fetch_script_data(instance(active_script), true);
    // The word and block layouts leave a space after the innermost name, which is trimmed here. A
    // text of nothing but spaces becomes empty.
    const size_t first = w.text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const size_t last = w.text.find_last_not_of(' ');
    return w.text.substr(first, last - first + 1);
}

// ---- Panels -----------------------------------------------------------------

std::vector<std::string> statement_panel_lines(const std::string& text) {
    std::string t = text;
    // The end is kept because the innermost nodes, the ones being run, stand last in the text.
    if (t.size() > kStatementMax) t = "..." + t.substr(t.size() - kStatementTail);
    std::vector<std::string> lines;
    for (int32_t k = 0; k < kStatementLines; ++k) {
        const size_t from = size_t(k * kStatementWidth);
        lines.push_back(from < t.size() ? t.substr(from, kStatementWidth) : "");
    }
    return lines;
}

std::vector<std::string> script_string_lines() {
    std::vector<std::string> lines;
    for (size_t i = 0; i < plotstrings.size(); ++i) {
        // The label is cut to three characters to fit its column: "5: " fits whole, "12: " becomes
        // "12:".
        std::string prefix = first_chars(num(int64_t(i)) + ": ", 3);
        const std::string& text = plotstrings[i].text;
        size_t run_start = 0;
        int32_t n = 0;
        for (size_t c = 0; c < text.size(); ++c) {
            n += 1;
            // A break needs a character after it, so a string that ends in a newline, or is
            // exactly 37 long, gets no empty line behind it. The newline stays at the end of its
            // own line.
            if ((n >= kStringRun || text[c] == '\n') && c + 1 < text.size()) {
                lines.push_back(prefix + text.substr(run_start, c + 1 - run_start));
                // Continuation lines start with spaces; draw_strings_panel looks at the first
                // character to tell them from lines that have a label.
                prefix = "   ";
                run_start = c + 1;
                n = 0;
            }
        }
        // Runs for empty strings too, so each plotstring has at least its labelled line.
        lines.push_back(prefix + text.substr(run_start));
    }
    return lines;
}

int32_t scroll_timers_top(int32_t top, int32_t by, int32_t last_index) {
    // With a last index of 30 the top stops at 12, where the 19 rows show 12 to 30. Without timers
    // last_index is -1 and the top is 0.
    return std::clamp(top + by, 0, std::max(0, last_index - (kTimerRows - 1)));
}

namespace {

// Counts rows upward from the bottom one: 0 is y 191, 1 is 182, 20 is 11.
int32_t row_y(int32_t rows_up) { return kBottomRow - kRowHeight * rows_up; }

void draw_statement_panel(int32_t page) {
    if (active_script < 0) {
        print_outlined("Extended script debug mode: no scripts", 0, kBottomRow, colour(kUiValue), page, false);
        return;
    }
    const std::vector<std::string> lines =
        statement_panel_lines(script_statement_text(debugger_display.selected, -1));
    for (int32_t k = 0; k < kStatementLines; ++k)
        print_outlined(lines[size_t(k)], 0, kStatementTop + kRowHeight * k, colour(kUiValue), page, false);
}

void draw_locals_panel(int32_t page) {
    const int32_t sel = debugger_display.selected;
    if (sel < 0 || sel > active_script) return;
    fetch_script_data(instance(sel), false);
    // The fetch can end with every script killed, so the instance is tested again before its
    // record is used.
    if (active_script < 0 || !instance(sel).loaded) return;
    const RunningScript& sc = instance(sel);
    const int32_t vars = sc.loaded->vars, args = sc.loaded->args;
    if (vars == 0) {
        print_outlined("Has no variables", 0, kBottomRow, colour(kUiLabel), page, false);
        return;
    }
    const int32_t top = debugger_display.locals_top;
    // At most three rows of three are shown, and fewer when the variables run out: five variables
    // from top 0 give last_row 1. The rows sit on the bottom of the screen and the headings move
    // up or down with their number.
    const int32_t last_row = std::max(0, std::min(2, (vars - top - 1) / 3));
    for (int32_t r = last_row; r >= 0; --r) {
        const int32_t y = row_y(last_row - r);
        for (int32_t c = 2; c >= 0; --c) {
            const int32_t i = 3 * r + top + c;
            if (i >= vars) continue;
            const std::string name = local_variable_name(i, args) + "=";
            const int64_t slot = int64_t(sc.heap_base) + i;
            // A slot outside the script heap is shown as 0 instead of being read.
            const int32_t value = slot >= 0 && slot <= kScriptHeapTop ? script_heap[size_t(slot)] : 0;
            print_outlined(name, kColumnWidth * c, y, colour(kUiLabel), page, false);
            print_outlined(num(value), kColumnWidth * c + 8 * int32_t(name.size()), y, colour(kUiValue), page, false);
        }
    }
    const int32_t heading_y = row_y(last_row + 1);
    const std::string heading = args == kArgsNotGiven
                                    ? num(vars) + " local variables and arguments:"
                                    : num(args) + " arguments and " + num(int64_t(vars) - args) + " local variables:";
    print_outlined(heading, 0, heading_y, colour(kUiLabel), page, false);
    print_outlined("Return value = ", 0, heading_y - kRowHeight, colour(kUiLabel), page, false);
    // 120 is the width of the 15-character label at 8 pixels each.
    print_outlined(num(sc.ret), 120, heading_y - kRowHeight, colour(kUiValue), page, false);
}

void draw_globals_panel(int32_t page) {
    for (int32_t r = kGlobalRows - 1; r >= 0; --r) {
        const int32_t y = row_y(kGlobalRows - 1 - r);
        for (int32_t c = 2; c >= 0; --c) {
            const int32_t g = 3 * r + debugger_display.globals_top + c;
            if (g < 0 || g > kMaxGlobal) continue;
            const std::string name = num(g) + "=";
            print_outlined(name, kColumnWidth * c, y, colour(kUiLabel), page, false);
            print_outlined(num(globals[size_t(g)]), kColumnWidth * c + 8 * int32_t(name.size()), y, colour(kUiValue),
                           page, false);
        }
    }
    print_outlined("Global variables:", 0, row_y(kGlobalRows), colour(kUiLabel), page, false);
}

void draw_strings_panel(const std::vector<std::string>& lines, int32_t page) {
    for (int32_t r = kStringRows - 1; r >= 0; --r) {
        const int64_t at = int64_t(debugger_display.strings_top) + r;
        if (at < 0 || at >= int64_t(lines.size())) continue;
        const std::string& line = lines[size_t(at)];
        const int32_t y = row_y(kStringRows - 1 - r);
        if (!line.empty() && line[0] != ' ')
            print_outlined(first_chars(line, 3), 0, y, colour(kUiLabel), page, false);
        if (line.size() > 3) {
            set_text_color(colour(kUiLabel), colour(kUiValue));
            // x 24 lies just past the three-character label.
            print_plain(line.substr(3), 24, y, page, false);
        }
    }
    print_outlined("Plotstrings:", 0, row_y(kStringRows), colour(kUiLabel), page, false);
}

std::string timer_row(int32_t j) {
    // The widths 3, 6, 6, 6 and 4 match the heading that draw_timers_panel prints, so both have to
    // change together.
    const PlotTimer& t = timers[size_t(j)];
    std::string row = padded(num(j), 3);
    // A negative speed marks a timer that has ended: "Trigg" during the very tick it finished,
    // "Done" afterwards. The speed column drops the sign, in 64 bits so that the lowest 32-bit
    // value has an absolute value too.
    if (t.speed < 0) row += t.finish_tick == tick_count ? "Trigg " : "Done  ";
    else row += padded(num(t.count), 6);
    row += padded(num(std::abs(int64_t(t.speed))), 6);
    row += padded(std::string(t.paused ? "P " : "") + num(t.flags), 6);
    row += padded(num(t.plotstring), 4);
    // Other negative triggers leave the column blank.
    if (t.trigger == kTimerGameOver) row += "Game Over";
    else if (t.trigger >= 0) row += script_display_name(t.trigger);
    return row;
}

void draw_timers_panel(int32_t page) {
    const int32_t last = int32_t(timers.size()) - 1;
    // Scrolling by 0 only clamps: the top is brought back into range if there are fewer timers
    // than when it was set.
    debugger_display.timers_top = scroll_timers_top(debugger_display.timers_top, 0, last);
    print_outlined("ID Count Speed Flags Str Trigger", 0, kBottomRow, colour(kUiLabel), page, false);
    // Without timers this is -1: the loop draws no row and the title moves down to the row right
    // above the column heading.
    const int32_t last_row = std::min(kTimerRows - 1, last);
    set_text_color(colour(kUiLabel), 0);
    for (int32_t r = last_row; r >= 0; --r) {
        const int32_t j = debugger_display.timers_top + r;
        if (j > last) continue;
        print_plain(timer_row(j), 0, row_y(1 + last_row - r), page, false);
    }
    print_outlined("Timers:", 0, row_y(last_row + 2), colour(kUiLabel), page, false);
}

std::string instance_state_text(int32_t i, int32_t& x_kind, int32_t& x_id) {
    const RunningScript& sc = instance(i);
    // -1 tells the caller not to print kind and id; they are set only for the plain numeric state
    // at the end, to the x of the CmdKn and CmdID headings (columns 29 and 35 of 8 pixels).
    x_kind = x_id = -1;
    if (sc.state < 0) return sc.log_started ? "Suspended" : "Queued (not started)";
    if (sc.state == ssWait) {
        std::string text = command_name(sc.saved_id);
        switch (sc.saved_id) {
        case 1: case 3: case 4: case 9: case 244: text += "(" + num(sc.wait_arg) + ")"; break;
        default: break;
        }
        return text;
    }
    // An instance below the active one whose node has all its arguments is waiting for the script
    // it started, which occupies the next slot up.
    const bool calling = sc.state == ssNext && sc.curargn >= sc.saved_argc && i != active_script;
    if (calling && sc.saved_kind == kindScriptCall) return "Called #" + num(i + 1);
    if (calling && sc.saved_kind == kindCommand && sc.saved_id == 176) return "Called #" + num(i + 1) + " by ID";
    x_kind = 232;
    x_id = 280;
    return num(sc.state);
}

void draw_instance_list(int32_t page) {
    print_outlined("# Name           Depth State CmdKn CmdID", 0, kListHeadingY, colour(kUiLabel), page, false);
    DebuggerDisplay& d = debugger_display;
    // These two lines keep the selected instance inside the 15 rows: selecting 20 with the list at
    // 0 moves its top to 6, so 6 to 20 show. With no script running the selection is -1, which is
    // why the loop starts from at least 0.
    d.list_top = std::min(d.list_top, d.selected);
    d.list_top = std::max(d.list_top, d.selected - (kListRows - 1));
    int32_t y = kListFirstY;
    for (int32_t i = std::max(0, d.list_top); i <= active_script && y >= kListLowestY; ++i, y -= kRowHeight) {
        const RunningScript& sc = instance(i);
        const int c = colour(i == d.selected ? kUiSelected : kUiLabel);
        print_outlined(num(i), 0, y, c, page, false);
        // Seventeen characters from x 16 end at 152, clear of the depth column at 160.
        print_outlined(first_chars(script_display_name(sc.id), 17), 16, y, c, page, false);
        print_outlined(num(sc.depth), 160, y, c, page, false);
        int32_t x_kind = -1, x_id = -1;
        print_outlined(instance_state_text(i, x_kind, x_id), 184, y, c, page, false);
        if (x_kind >= 0) {
            print_outlined(num(sc.saved_kind), x_kind, y, c, page, false);
            print_outlined(num(sc.saved_id), x_id, y, c, page, false);
        }
    }
}

void draw_memory_bars(int32_t page) {
    rectangle_page(0, 0, 320, 4, colour(kUiBackground), page);
    // Scaled to the 320-pixel width: 32768 loaded words fill 160 pixels.
    const int32_t words_bar = int32_t(std::lround(double(script_cache_stats.words) * 320 / kScriptWordsBar));
    rectangle_page(0, 0, words_bar, 2, colour(kUiSelected), page);
    // The heap base of the slot above the active instance is used as the amount of heap taken.
    // With active_script at -1 this reads slot 0.
    const int32_t heap_used = instance(active_script + 1).heap_base;
    const int32_t heap_bar = int32_t(std::lround(double(heap_used) * 320 / kScriptHeapTop));
    rectangle_page(0, 2, heap_bar, 2, colour(kUiHeapBar), page);
}

void draw_debugger(int32_t page, const std::vector<std::string>& string_lines) {
    DebuggerDisplay& d = debugger_display;
    // The keys move the selection without a range check; this clamp runs before any panel uses it
    // as an index.
    d.selected = active_script < 0 ? -1 : std::clamp(d.selected, 0, active_script);
    // A selection that was on the active instance follows it: when the active one goes from 3 to
    // 5, a selected 3 becomes 5, while a selected 1 stays where it was.
    if (d.selected == d.last_active) d.selected = active_script;
    d.last_active = active_script;
    draw_memory_bars(page);
    if (script_debug_flags <= 1) return;
    switch (d.panel) {
    case kPanelStatement: draw_statement_panel(page); break;
    case kPanelLocals: draw_locals_panel(page); break;
    case kPanelGlobals: draw_globals_panel(page); break;
    case kPanelStrings: draw_strings_panel(string_lines, page); break;
    case kPanelTimers: draw_timers_panel(page); break;
    default: break;
    }
    // Only these two panels depend on which instance is selected, so only they get the list.
    if (d.panel == kPanelStatement || d.panel == kPanelLocals) draw_instance_list(page);
}

// The scroll keys on the panels that scroll; false on the statement panel.
bool scroll_panel(int32_t direction, int32_t string_line_count) {
    DebuggerDisplay& d = debugger_display;
    switch (d.panel) {
    case kPanelLocals: {
        int32_t vars = 0;
        if (d.selected >= 0 && d.selected <= active_script && instance(d.selected).loaded)
            vars = instance(d.selected).loaded->vars;
        // Moves by one row of three, while the panel shows up to nine variables.
        d.locals_top = direction < 0 ? std::max(0, d.locals_top - 3) : std::min(d.locals_top + 3, std::max(0, vars - 8));
        return true;
    }
    case kPanelGlobals:
        d.globals_top = direction < 0 ? std::max(0, d.globals_top - 21) : std::min(d.globals_top + 21, kGlobalsTopMax);
        return true;
    case kPanelStrings:
        d.strings_top = direction < 0 ? std::max(0, d.strings_top - 1)
                                      : std::max(0, std::min(d.strings_top + 1, string_line_count - kStringRows - 1));
        return true;
    case kPanelTimers:
        d.timers_top = scroll_timers_top(d.timers_top, direction < 0 ? -4 : 4, int32_t(timers.size()) - 1);
        return true;
    default: return false;
    }
}

int32_t active_depth() { return active_script >= 0 ? instance(active_script).depth : 0; }

bool value_node(int32_t kind) { return kind == kindNumber || kind == kindGlobal || kind == kindLocal; }

// The loop in script_debugger goes on after redraw and ends at leave. unhandled ends it unless the
// mode is exactly the plain screen. Step keys return unhandled on purpose: their bits have changed
// the flags, so the loop ends and the scripts run.
enum class KeyResult { redraw, unhandled, leave };

KeyResult act_on_key(int key, int32_t string_line_count) {
    int32_t& flags = script_debug_flags;
    DebuggerDisplay& d = debugger_display;
    switch (key) {
    case kScEsc:
    case kScF10:
        // Zero flags switch the debugger off. Both keys are cleared so that this press is not
        // taken again by whatever reads the keyboard next.
        flags = 0;
        clearkey(kScEsc);
        clearkey(kScF10);
        clearpage(vpage);
        present_page(vpage);
        return KeyResult::leave;
    case kScV: d.panel = wrap_add(d.panel, 0, kLastPanel, 1); return KeyResult::redraw;
    case kScPageUp:
        d.selected += 1;
        d.locals_top = 0;
        return KeyResult::redraw;
    case kScPageDown:
        d.selected -= 1;
        d.locals_top = 0;
        return KeyResult::redraw;
    case kScMinus:
    case kScNumpadMinus: return scroll_panel(-1, string_line_count) ? KeyResult::redraw : KeyResult::unhandled;
    case kScEquals:
    case kScNumpadPlus: return scroll_panel(+1, string_line_count) ? KeyResult::redraw : KeyResult::unhandled;
    case kScF1: show_help("game_script_debugger"); return KeyResult::redraw;
    // Switches between staying on the screen and the single-tick mode, in which any key without a
    // meaning here leaves the loop.
    case kScP: flags = flags == kModeScreen ? kModeSingleTick : kModeScreen; return KeyResult::redraw;
    case kScN:
        flags |= kNextScriptBits;
        debug_step.mode = stepNextScript;
        // Remembers the instance active now; the step check passes over it until another slot is
        // active.
        debug_step.target = active_script;
        return KeyResult::unhandled;
    case kScU:
        flags |= kStepBits;
        debug_step.mode = stepOut;
        // The limit is the parent's depth, so the rest of the current node and its siblings run
        // without a stop: from depth 4 the limit is 3.
        debug_step.depth = active_depth() - 1;
        debug_step.script = active_script;
        return KeyResult::unhandled;
    case kScW:
        flags |= kStepBits;
        debug_step.script = d.selected;
        debug_step.mode = stepRunToScript;
        return KeyResult::unhandled;
    case kScS:
        flags |= kStepIntoBits;
        debug_step.mode = stepInto;
        // Without an instance limit the step check skips its depth test, so the step may also end
        // inside a script that is called.
        debug_step.script = kNoStepScript;
        return KeyResult::unhandled;
    case kScF: {
        flags |= kStepOverBits;
        debug_step.mode = stepOver;
        debug_step.script = active_script;
        int32_t depth = d.selected >= 0 && d.selected <= active_script ? instance(d.selected).depth : 0;
        // A plain value has nothing to step over. Lowering the limit by one goes on to the parent
        // instead of stopping at each sibling: from a number at depth 3 the limit is 2.
        if (active_script >= 0 && value_node(instance(active_script).saved_kind)) depth -= 1;
        debug_step.depth = depth;
        return KeyResult::unhandled;
    }
    default: return KeyResult::unhandled;
    }
}

void clear_step_state() {
    debug_step.mode = stepNone;
    debug_step.script = kNoStepScript;
    debug_step.depth = kNoStepScript;
}

}  // namespace

void script_debugger(bool draw_only) {
    int32_t& flags = script_debug_flags;
    // Decided once on entry: a key can set the flags to 0 inside the loop, and the palette still
    // has to be restored afterwards.
    const bool own_palette = flags >= kModeScreen;
    const MasterPalette saved = masterpal;
    if (own_palette) {
        MasterPalette pal;
        loadpalette(pal, current_palette);
        setpal(pal);
    }
    const std::vector<std::string> string_lines = script_string_lines();
    const int32_t line_count = int32_t(string_lines.size());
    debugger_display.strings_top = std::max(0, std::min(debugger_display.strings_top, line_count - kStringRows - 1));
    if (active_script >= 0 && current_command) {
        RunningScript& sc = instance(active_script);
        // Refreshes the saved node fields that the panels read, but only if current_command really
        // points at this instance's current node; otherwise it would copy another node's words.
        if (sc.code && current_command == sc.code + sc.cur_node && node_in_code(sc, sc.cur_node)) {
            sc.saved_kind = current_command[0];
            sc.saved_id = current_command[1];
            sc.saved_argc = current_command[2];
        }
    }
    // The overlay stops nowhere, so a step left pending is dropped.
    if (flags == kModeOverlay) clear_step_state();

    for (;;) {
        // The overlay draws straight onto the game's page when only drawing. The debugger screen
        // starts from a blank page, and the other cases from a copy of the game's page, which
        // itself stays untouched for the next redraw.
        int32_t page = vpage;
        if (draw_only && flags == kModeOverlay) page = dpage;
        else if (flags == kModeScreen) clearpage(vpage);
        else copypage(dpage, vpage);
        draw_debugger(page, string_lines);
        // Ends before the key wait, so the overlay and a draw-only call never block the game.
        if (flags <= kModeOverlay || draw_only) break;
        present_page(page);
        const KeyResult r = act_on_key(waitforanykey(), line_count);
        if (r == KeyResult::leave) break;
        if (r == KeyResult::unhandled && flags != kModeScreen) break;
    }
    // A draw-only call in these modes drew on vpage; the swap leaves the finished picture in
    // dpage, as the overlay case does.
    if (draw_only && flags > kModeOverlay) std::swap(dpage, vpage);

    // Panels may have fetched other instances' scripts, so the active one is made sure of before
    // control returns.
    if (active_script >= 0) fetch_script_data(instance(active_script), false);
    if (own_palette) setpal(saved);
    arm_script_interrupt_check();
}

void debugger_step_check(int32_t reason) {
    if (debug_step.mode == stepNone) {
        // Between ticks of the debugger's own modes no step is asked: stop.
    } else {
        // Without a running script the limits of a step cannot be met, so it is forgotten. Waiting
        // for the next script is the exception, since having no active script also counts as a
        // change from its target.
        if (active_script < 0 && debug_step.mode != stepNextScript) {
            clear_step_state();
            return;
        }
        if (debug_step.script != kNoStepScript && active_script >= 0) {
            // Instances started above the limit run through without a stop, which is what makes
            // stepping over a call work.
            if (active_script > debug_step.script) return;
            if (active_script < debug_step.script) {
                debug_step.script = debug_step.depth = kNoStepScript;
            } else if (debug_step.depth == kNoStepScript) {
                debug_step.script = kNoStepScript;
            }
            // Nodes deeper than the limit are passed over: with limit 3, one at depth 4 returns
            // here. At 3 or less the limits are dropped and the mode has its say.
            if (instance(active_script).depth > debug_step.depth) return;
            debug_step.script = debug_step.depth = kNoStepScript;
        }
        switch (debug_step.mode) {
        case stepRunToScript: break;
        case stepNextScript:
            if (active_script == debug_step.target) return;
            break;
        case stepInto:
        case stepOver:
        case stepOut:
            // For an if, for or while, stops only at the moment its deciding values are complete:
            // one for if and while, four for for. Other counts return with the mode still set, so
            // a later check tries again.
            if (reason == 1 && active_script >= 0 && current_command) {
                const int32_t* node = current_command;
                const int32_t argn = instance(active_script).curargn;
                if (node[0] == kindFlow && ((node[1] == flowIf && argn != 1) || (node[1] == flowFor && argn != 4) ||
                                            (node[1] == flowWhile && argn != 1)))
                    return;
            }
            break;
        default: return;
        }
    }
    script_debug_flags &= kDisplayBits;
    // Cleared before the debugger opens, because a key pressed there sets the next step and a
    // reset afterwards would erase it.
    debug_step.mode = stepNone;
    script_debugger(false);
}

void script_state_dump(const std::string& caption) {
    if (active_script < 0) {
        debug("[" + caption + "] no script is running");
        return;
    }
    const RunningScript& sc = instance(active_script);
    // One space per level shows the nesting in the log; a negative depth appears as that many "<"
    // signs instead.
    const std::string indent = sc.depth >= 0 ? std::string(size_t(sc.depth), ' ')
                                             : std::string(size_t(-(int64_t(sc.depth))), '<');
    // Indexed by the state value, so the order has to follow it; values outside the table are
    // logged as illegal with their number.
    static const char* const kStateNames[] = {"none", "wait", "read", "return", "next", "doarg", "done", "error"};
    const std::string state = sc.state >= 0 && size_t(sc.state) < std::size(kStateNames)
                                  ? kStateNames[sc.state]
                                  : "illegal: " + num(sc.state);
    // Without a current node, kind, value and count are logged as 0.
    const int32_t kind = current_command ? current_command[0] : 0;
    const int32_t value = current_command ? current_command[1] : 0;
    const int32_t argc = current_command ? current_command[2] : 0;
    debug(indent + "[" + caption + "]");
    debug(indent + "script = " + num(active_script));
    debug(indent + "id     = " + num(sc.id) + " " + script_display_name(sc.id));
    debug(indent + "ptr    = " + num(sc.cur_node));
    debug(indent + "state  = " + state);
    debug(indent + "kind   = " + num(kind));
    debug(indent + "value  = " + num(value));
    debug(indent + "argn   = " + num(sc.curargn));
    debug(indent + "argc   = " + num(argc));
}
