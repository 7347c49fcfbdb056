// triggerlog.cpp
#include "scripts/triggerlog.h"

#include <cstdlib>

#include "field/debugkeys.h"
#include "field/gameopen.h"
#include "field/playstate.h"
#include "field/runstate.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttriggers.h"
#include "ui/filebrowser.h"

namespace {

// Keeps a text log of when scripts are triggered, started, waiting and finished. Entries begin
// with a line break instead of ending in one, so a later event can still add to the last line;
// last_logged tells whose line that is. The columns come from the log flags in running_scripts.
// begin_script_trigger_log must run first, since it resets this state and turns logging on, and a
// file that cannot be opened, written or closed turns it off again.
constexpr int kNoInstance = -1;
constexpr int kEntryIndent = 11;  // the width of "tick " and its 6-character number
constexpr int kTickDigits = 5;
constexpr int kTickWidth = 6;
constexpr int kShownRepeats = 3;  // an unchanged wait is logged this often, the last as "..."

int last_logged = kNoInstance;  // the instance whose line is the file's last
bool written = false;           // something was written since the last tick line
std::string last_wait_text;
int repeat_count = 0;

const char* const kHeader[] = {
    "",
    "Solid lines '|' show triggered scripts which have already started running but are",
    "waiting or paused due to either another script which was triggered (line to the right)",
    "or while waiting for a script they called (not shown).",
    "Dotted lines ':' show triggered scripts which have no even had a chance to start.",
    "",
    " Symbols in front of script names:",
    "+ -- A script was triggered (queued), possibly also started, possibly also finished",
    "! -- As above, but triggered as a side effect of something the script above it did,",
    "     such as running \"close menu\", interrupting that script.",
    "     (Note: ! is used only if the command didn't cause an implicit 'wait')",
    "* -- A queued script was started, possibly also finished",
    "- -- A previously started script finished",
    "",
};

RunningScript& instance(int n) { return running_scripts[size_t(n)]; }

File* open_log() { return open_file(script_log_path, ACCESS_WRITE, FILE_CREATE | FILE_APPEND); }

// A short write counts as a failure.
bool write_all(File* f, const std::string& bytes) {
    return file_write(f, bytes.data(), int64_t(bytes.size())) == int64_t(bytes.size());
}

// Expects bare line feeds; text already holding "\r\n" would get a second "\r". The header has its
// own line ends and so bypasses this.
std::string crlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string game_name_for_log() {
    // The slash has to go first, or a folder's last path part would be empty.
    return game_display_name(path_file_part(without_trailing_slash(gamefile)));
}

// Passing -1 stops below the active script, whose own mark takes the next column.
std::string entry_columns() { return script_log_indent(-1, kEntryIndent); }

}  // namespace

void begin_script_trigger_log() {
    script_logging = true;
    last_logged = kNoInstance;
    written = false;
    last_wait_text.clear();
    repeat_count = 0;
    // open_log appends, so an earlier log has to be removed for this one to start empty.
    remove_file(script_log_path);
    File* f = open_log();
    if (!f) {
        show_message_wait("Could not open " + script_log_path + ". Script logging disabled.");
        script_logging = false;
        return;
    }
    std::string header = "Script trigger log for " + game_name_for_log() + ", " + date_and_time_text() + "\r\n";
    for (const char* line : kHeader) header += std::string(line) + "\r\n";
    const bool ok = write_all(f, header);
    // The close comes first in the test so that it happens even after a failed write; its own
    // error also ends logging.
    if (close_file(f) != 0 || !ok) script_logging = false;
}

void script_log_out(const std::string& text) {
    if (!script_logging) return;
    File* f = open_log();
    if (!f) {
        script_logging = false;
        return;
    }
    const bool ok = write_all(f, crlf(text));
    if (close_file(f) != 0 || !ok) script_logging = false;
    written = true;
}

// An upto of -1 means the scripts below the active one. With script 0 active, or none, the loop
// then does not run and only the spaces remain.
std::string script_log_indent(int upto, int spaces) {
    std::string out(size_t(spaces > 0 ? spaces : 0), ' ');
    if (upto == -1) upto = active_script - 1;
    if (upto >= kMaxRunningScripts) upto = kMaxRunningScripts - 1;
    for (int i = 0; i <= upto; ++i) {
        const RunningScript& sc = instance(i);
        // Instances that were not logged take up no column, so the depth in the log can be less
        // than the instance number.
        if (sc.log_shown) out += sc.log_started ? "| " : ": ";
    }
    return out;
}

void log_script_triggered(const QueuedTrigger& trigger) {
    if (!script_logging) return;
    if (active_script >= 0) instance(active_script).log_shown = true;
    // The previous line's script has not started yet and now has another trigger after it, so its
    // line is closed with " (queued)" while text can still be added to it.
    if (last_logged != kNoInstance && !instance(last_logged).log_started) script_log_out(" (queued)");
    std::string mark = "+";
    // Inside the interpreter the mark depends on the script below the active one: a negative state
    // gives "!", anything else "\". Outside it the mark stays "+".
    if (inside_interpreter) mark = active_script > 0 && instance(active_script - 1).state < 0 ? "!" : "\\";
    std::string line = "\n" + entry_columns() + mark + trigger.logtext + ") " + trigger.kind + " script";
    if (!trigger.reason.empty()) line += ", " + trigger.reason;
    script_log_out(line);
    last_logged = active_script >= 0 ? active_script : kNoInstance;
}

void log_pending_trigger() {
    if (!script_logging) return;
    if (const QueuedTrigger* t = last_trigger_record()) log_script_triggered(*t);
}

void log_script_started() {
    if (active_script < 0) return;
    RunningScript& sc = instance(active_script);
    // When the trigger line is still the last one, it already stands for the start, so no "*" line
    // is written.
    if (active_script != last_logged && !sc.log_started) {
        script_log_out("\n" + entry_columns() + "*" + script_display_name(sc.id) + " started");
        last_logged = active_script;
    }
    // Set even when logging is off or no line was written; later columns show "| " instead of ": "
    // because of it.
    sc.log_started = true;
}

void log_script_finished() {
    if (active_script < 0) return;
    // If nothing was logged in between, the ending joins the script's own line; otherwise it gets
    // a "-" line of its own.
    if (active_script == last_logged)
        script_log_out(" ... finished");
    else
        script_log_out("\n" + entry_columns() + "-" + script_display_name(instance(active_script).id) + " finished");
    last_logged = kNoInstance;
}

void log_script_tick() {
    if (!script_logging) return;
    std::string wait_text;
    if (active_script >= 0) {
        const RunningScript& sc = instance(active_script);
        wait_text = "waiting on " + command_name(sc.saved_id) + " in " + script_display_name(sc.id);
    }
    if (wait_text != last_wait_text) {
        last_wait_text = wait_text;
        repeat_count = 0;
    }
    repeat_count += 1;
    // With an unchanged wait and nothing else written, ticks 1 and 2 show the text, tick 3 shows
    // "..." and tick 4 onward is silent. Other output since the last tick line forces a new one,
    // with the full text again.
    if (!written && repeat_count > kShownRepeats) return;

    std::string tick = std::to_string(tick_count);
    // Keeps the last five digits, so tick 1234567 appears as 34567. Padding to six then lines the
    // columns up with the entries' indent.
    if (tick.size() > size_t(kTickDigits)) tick = tick.substr(tick.size() - kTickDigits);
    tick.resize(size_t(kTickWidth), ' ');
    std::string line = "\ntick " + tick + script_log_indent(active_script, 0);
    if (!wait_text.empty()) line += "     (" + (repeat_count == kShownRepeats ? std::string("...") : wait_text) + ")";
    script_log_out(line);
    // Must follow the write, because script_log_out sets the flag; otherwise each tick line would
    // count as news and repeats would never go silent.
    written = false;
    last_logged = kNoInstance;
}

// After this, the next start or finish gets a line of its own instead of joining the last one.
void forget_last_logged_script() { last_logged = kNoInstance; }
