// commandline.cpp
#include "gamedata/commandline.h"

#include <sys/utsname.h>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "presentation/audio.h"
#include "presentation/gfxbackend.h"
#include "presentation/inputrecording.h"
#include "presentation/textinput.h"

// The three notice lines of the version text are settings of the build (see
// this folder's CMakeLists.txt).
#ifndef TORVANEL_LICENCE_NOTICE
#define TORVANEL_LICENCE_NOTICE "The TORVANEL game player may be used and shared under the terms of its licence."
#endif
#ifndef TORVANEL_SOURCE_NOTICE
#define TORVANEL_SOURCE_NOTICE "Its source code is published at https://torvanel.invalid/source"
#endif
#ifndef TORVANEL_GAMEDATA_NOTICE
#define TORVANEL_GAMEDATA_NOTICE "The terms of use of each game's own data are set by its authors and vary."
#endif

// Element 0 exists from the start and stays empty; process_command_line appends after it, so the
// first stored argument is element 1.
StrArray cmdline_args(0, 0);
bool time_upgrade = false;
bool full_upgrade = false;

namespace {

const char kCRLF[] = "\r\n";

std::string compiler_banner() {
#if defined(__clang__)
    return std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
    return std::string("GCC ") + __VERSION__;
#else
    return "unknown compiler";
#endif
}

// The system and machine, where the version line of a Windows build says "Win32".
std::string system_name() {
    struct utsname u;
    if (::uname(&u) != 0) return "unknown system";
    return std::string(u.sysname) + " " + u.machine;
}

// The backends' names in try order, each followed by sep.
std::string backend_names(const std::string& sep, bool trailing) {
    // With backends a and b, the separator "+" and no trailing one give "a+b" for the version
    // line, while " " with a trailing one gives "a b " for the help text, where more words follow.
    std::string out;
    const auto& order = backend_try_order();
    for (size_t i = 0; i < order.size(); ++i) {
        out += order[i]->name;
        if (trailing || i + 1 < order.size()) out += sep;
    }
    return out;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// "-recordinput" and "-replayinput": the file, made absolute against the
// start-up folder, must pass the test, else the program ends.
int use_input_file(const std::string& value, int (*usable)(const std::string&), void (*start)(const std::string&),
                   const std::string& error, const std::string& reason) {
    // The file is tested before start is called, so an unusable one is reported at start-up and
    // recording or replaying never begins with it. The 2 returned tells process_command_line to
    // step over both the switch and its file name.
    std::string file = absolute_path_from_start_dir(value, false);
    if (!usable(file)) fatal_startup_error(error + quoted(file) + reason + kCRLF);
    start(file);
    return 2;
}

// Whether a recording can be written there. The check creates the file, so
// one that was not there before goes again: the recorder must not take it
// for an old recording it replaces.
int can_record_to(const std::string& file) {
    // This must be asked before can_write_file, which creates the file and would make the answer
    // true every time.
    const bool existed = file_exists(file);
    const int usable = can_write_file(file);
    if (usable && !existed) remove_file(file);
    return usable;
}

// Offers a switch to the handlers in turn and stops at the first that returns non-zero, so an
// earlier handler hides a later one's switch of the same name. The result is the number of
// arguments used up: 1 for the switch alone, 2 with its value, 0 when no handler knows it.
int offer_switch(const std::string& name, const std::string& value) {
    if (int n = parse_gfx_option(name, value)) return n;
    // The slot can be empty, in which case the backend is passed over. It takes C strings, unlike
    // the other handlers.
    if (gfx_backend_slots.gfx_setoption)
        if (int n = gfx_backend_slots.gfx_setoption(name.c_str(), value.c_str())) return n;
    if (int n = handle_global_option(name, value)) return n;
    if (int n = handle_common_option(name, value)) return n;
    return game_setoption(name, value);
}

}  // namespace

std::string signed_number_text(int n) {
    // A number that is not negative gets a space where the minus sign would stand: 5 gives " 5", 0
    // gives " 0" and -5 gives "-5".
    std::string text(n >= 0 ? 1 : 0, ' ');
    text += std::to_string(n);
    return text;
}

int is_switch_arg(std::string& arg) {
    if (arg.empty() || arg[0] != '-') return 0;
    // One or two dashes are removed, so "-log" and "--log" both become "log". A lone "-" becomes
    // an empty name and still counts as a switch. An argument without a dash is returned unchanged
    // with 0.
    arg.erase(0, arg.size() > 1 && arg[1] == '-' ? 2 : 1);
    return -1;
}

void process_command_line(const std::vector<std::string>& args) {
    // Element 0 is the program's own name. The scan ends at the first empty argument, and whatever
    // follows it is ignored.
    size_t i = 1;
    while (i < args.size() && !args[i].empty()) {
        int n = 0;
        // Works on a copy, because is_switch_arg strips the dashes and an unclaimed switch is
        // stored below with them.
        std::string name = args[i];
        if (is_switch_arg(name)) {
            std::string value = i + 1 < args.size() ? args[i + 1] : "";
            // An argument that itself starts with a dash is not taken as a value: for "-f -w" the
            // handler of "f" gets an empty value. A negative number such as "-5" therefore cannot
            // be passed as a value either. The test runs on a copy so that a real value stays
            // whole.
            std::string probe = value;
            if (is_switch_arg(probe)) value.clear();
            n = offer_switch(name, value);
        }
        // Reached by plain arguments and by switches that no handler claimed. Setting n to 1 is
        // what moves the loop on; with 0 it would stay on this argument forever.
        if (n == 0) {
            cmdline_args.resize_upper(cmdline_args.ubound() + 1);
            cmdline_args[cmdline_args.ubound()] = args[i];
            n = 1;
        }
        // For "-log out game", the log switch returns 2, so "out" is stepped over and "game"
        // becomes the first argument stored in cmdline_args.
        i += static_cast<size_t>(n);
    }
}

void process_command_line(int argc, char** argv) {
    std::vector<std::string> args;
    // A null entry becomes an empty string, which ends the scan in the other overload.
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    process_command_line(args);
}

std::string version_line() {
    return "TORVANEL " + build_release_label() + " " + build_date() + "." + build_revision() + " gfx_" +
           backend_names("+", false) + "/music_" + musicbackend + " " + compiler_banner() + " " + system_name();
}

std::string version_text() {
    std::string text;
    for (const std::string& line : {version_line(), std::string(TORVANEL_LICENCE_NOTICE),
                                    std::string(TORVANEL_SOURCE_NOTICE), std::string(TORVANEL_GAMEDATA_NOTICE)})
        text += line + kCRLF;
    return text;
}

std::string help_text() {
    // Built on each call, since two of the lines contain the backend names as they are at that
    // moment.
    const std::string lines[] = {
        "-? -h -help         Display this help screen",
        "-v -version         Show version and build info",
        "-log foldername     Log debug messages to a specific folder",
        "-full-upgrade       Upgrade game data completely, as Vantor does",
        "-autosnap N         Automatically save a screen snapshot every N ticks",
        "-runfast            Run quickly (without speed control)",
        "-autotest           Run quickly and write screenshots on _checkpoints",
        "-recordinput file   Record keyboard input to a file",
        "-replayinput file   Replay keyboard input from a previously recorded file",
        "-gfx backendname    Select graphics backend. This build supports:",
        std::string(22, ' ') + backend_names(" ", true) + " (tried in that order)",
        "-no-native-kbd      Use US keyboard layout instead of OS-based text input",
        "-f -fullscreen      Start in full-screen mode if possible",
        "-w -windowed        Start in windowed mode (default)",
        " Backend-specific options for gfx_" + gfxbackend + ": (use -gfx to see others)",
    };
    std::string text;
    for (const std::string& line : lines) text += line + kCRLF;
    // Both the slot and the text it returns may be null, and a std::string must not be made from a
    // null pointer. Without options the help just ends in an empty line.
    const char* options = gfx_backend_slots.gfx_describe_options ? gfx_backend_slots.gfx_describe_options() : nullptr;
    text += std::string(options ? options : "") + kCRLF;
    return text;
}

int handle_global_option(const std::string& name, const std::string& value) {
    if (name == "v" || name == "version") show_startup_text(version_text());
    if (name == "?" || name == "h" || name == "help") show_startup_text(help_text());
    if (name == "no-native-kbd") {
        no_native_kbd = true;
        debug_info("Native text input disabled");
        return 1;
    }
    if (name == "log") {
        std::string folder = absolute_path_from_start_dir(value, true);
        // Both tests come before set_log_dir, so a mistyped folder stops the start-up instead of
        // being taken as the log folder.
        if (!folder_exists(folder) || !is_folder_writable(folder))
            fatal_startup_error("log dir " + quoted(folder) + " is not valid." + kCRLF +
                                "a valid argument to -log must be a writable folder that exists.");
        set_log_dir(folder);
        return 2;
    }
    return 0;
}

// The two upgrade switches only set their flags and ignore value. They return 1, so in
// "-full-upgrade game" the word "game" is still handled as an argument of its own.
int handle_common_option(const std::string& name, const std::string& value) {
    if (name == "time-upgrade") {
        time_upgrade = true;
        return 1;
    }
    if (name == "full-upgrade") {
        full_upgrade = true;
        return 1;
    }
    // Recording needs a file that can be written and replaying one that can be read. Each starts
    // right here, while the arguments after it are still to be processed.
    if (name == "recordinput")
        return use_input_file(value, can_record_to, start_recording_input, "input cannot be recorded to ",
                              " because the file is not writeable.");
    if (name == "replayinput")
        return use_input_file(value, can_read_file, start_replaying_input, "input cannot be replayed from ",
                              " because the file is not readable.");
    return 0;
}
