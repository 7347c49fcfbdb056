// fuzzharness.cpp
#include "support/fuzzharness.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "battle/start.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/osservices.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "scripts/scriptentries.h"
#include "support/testgame.h"

namespace {

// Thrown by the process-end routine and caught around the body, so that an
// input which ends the program ends only itself. Nothing in the program
// catches it: every frame between the end and the body unwinds.
struct ProgramEnded {
    int code;
};

std::string private_folder;  // this process's folder, ending in "/"
std::string game_folder, tmp_folder, scratch_folder, log_folder;
int last_exit_code = -1;

[[noreturn]] void throw_program_end(int code) { throw ProgramEnded{code}; }
void end_routine(int code) { throw_program_end(code); }

// Every screen is answered at once with a key that is not Escape, so a
// non-fatal one carries on and a fatal one ends (the input).
int answer_error_screen(const std::string&, bool) { return 0; }
void no_message(const std::string&, int, int) {}
void no_message_wait(const std::string&) {}
void no_startup_screen(const std::string&) {}
int any_key() { return 0; }
bool a_terminal() { return true; }

void answer_screens() {
    reset_message_screens();
    message_screen_hooks.draw_centered_message = no_message;
    message_screen_hooks.show_message_wait = no_message_wait;
    message_screen_hooks.error_screen = answer_error_screen;
    message_screen_hooks.startup_error_screen = no_startup_screen;
    set_console_key_reader(any_key);
    set_terminal_check(a_terminal);
    // The script error, stuck-script and debugger screens wait for keys no
    // input gives: a script's reports are only logged, as in the tests.
    script_entries.error_dialog = nullptr;
    script_entries.interrupt_dialog = nullptr;
    script_entries.debugger_step_check = nullptr;
}

// The debug log is written as the program writes it, line by line, but
// into a sink: an input that logs thousands of lines (the loaders log what
// they drop) would otherwise spend its time opening the log file.
int64_t sink_read(File*, void*, int64_t) { return 0; }
int64_t sink_write(File*, const void*, int64_t count) { return count; }
bool sink_seek(File*, int64_t) { return true; }
int64_t sink_tell(File*) { return 0; }
int sink_close(File*) { return 0; }
const FileOps sink_ops = {sink_read, sink_write, sink_seek, sink_tell, sink_close};
int open_sink(File* f) {
    f->ops = &sink_ops;
    return 0;
}
int log_into_sink(const std::string& name, FileAccess, OpenRoutine* routine) {
    if (name.compare(0, log_folder.size(), log_folder) == 0) *routine = open_sink;
    return 0;
}

void make_empty_folder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
}

// Empties a folder without removing it: one listing when it is empty already.
void empty_folder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        make_empty_folder(folder);
        return;
    }
    for (const auto& entry : it) std::filesystem::remove_all(entry.path(), ec);
}

void remove_private_folder() {
    if (private_folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(private_folder, ec);
}

}  // namespace

void fuzz_reset() {
    empty_folder(game_folder);
    empty_folder(tmp_folder);
    empty_folder(scratch_folder);
    log_dir = log_folder;  // an input may have moved it (the command line's -log)
    debug_log_errors = false;
    debug_log_full = false;
    workingdir = game_folder.substr(0, game_folder.size() - 1);
    tmpdir = tmp_folder;
    fuzz_set_lumpbase();
    answer_screens();
}

void fuzz_setup() {
    if (!private_folder.empty()) return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/torvanel-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror(("fuzz harness: cannot make " + pattern).c_str());
        std::abort();
    }
    private_folder = pattern + "/";
    std::atexit(remove_private_folder);
    game_folder = private_folder + "game/";
    tmp_folder = private_folder + "tmp/";
    scratch_folder = private_folder + "scratch/";
    log_folder = private_folder + "log/";
    for (const std::string* f : {&game_folder, &tmp_folder, &scratch_folder, &log_folder}) make_empty_folder(*f);
    // The settings folder lands in the private folder; nothing draws or
    // sounds. (The current folder stays: the fuzzer names its files from it.)
    ::setenv("XDG_CONFIG_HOME", (private_folder + "config").c_str(), 1);
    ::unsetenv("APPDATA");
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    log_dir = log_folder;
    set_open_hook(log_into_sink);
    set_process_end_routine(end_routine);

    static char program[] = "torvanel-fuzz";
    static char* argv[] = {program, nullptr};
    start_every_layer(1, argv);
    fuzz_reset();
}

int run_fuzz_input(const uint8_t* data, size_t size, FuzzBody body) {
    fuzz_setup();
    last_exit_code = -1;
    try {
        body(data, size);
    } catch (const ProgramEnded& end) {
        last_exit_code = end.code;
    }
    fuzz_reset();
    return 0;
}

const std::string& fuzz_game_folder() { return game_folder; }
const std::string& fuzz_tmp_folder() { return tmp_folder; }
const std::string& fuzz_scratch_folder() { return scratch_folder; }
int fuzz_last_exit_code() { return last_exit_code; }

void fuzz_set_lumpbase(const std::string& archinym) {
    workingdir = game_folder.substr(0, game_folder.size() - 1);
    lumpbase = workingdir + "/" + archinym;
}

// The harness may use the standard streams: it sets up the files around
// the code under test.
std::string fuzz_write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string fuzz_read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string_view> fuzz_parts(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (parts.size() + 1 < count) {
        // memmem, so that the fuzzer learns the separator from the comparison.
        const void* hit = ::memmem(rest.data(), rest.size(), kFuzzPartSeparator.data(), kFuzzPartSeparator.size());
        if (!hit) break;
        size_t at = size_t(static_cast<const char*>(hit) - rest.data());
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kFuzzPartSeparator.size());
    }
    parts.push_back(rest);
    while (parts.size() < count) parts.emplace_back();
    return parts;
}

std::string fuzz_join_parts(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += kFuzzPartSeparator;
        out += parts[i];
    }
    return out;
}

int FuzzReader::take_byte() {
    if (rest.empty()) return 0;
    int b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
}

int FuzzReader::take_word() {
    int lo = take_byte();
    int hi = take_byte();
    return static_cast<int16_t>(lo | (hi << 8));
}

std::string_view FuzzReader::take(size_t n) {
    std::string_view out = rest.substr(0, n);
    rest.remove_prefix(out.size());
    return out;
}

std::string fuzz_words(const std::vector<int>& words) {
    std::string out;
    for (int w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>((w >> 8) & 0xFF);
    }
    return out;
}

void fuzz_set_gen(std::string_view words) {
    clear_gen();
    for (int i = 0; i <= kGenLastWord && size_t(2 * i + 1) < words.size(); ++i)
        gen[i] = static_cast<int16_t>(static_cast<uint8_t>(words[2 * i]) | static_cast<uint8_t>(words[2 * i + 1]) << 8);
}

void fuzz_write_binsize(std::string_view bytes) {
    if (!bytes.empty()) fuzz_write_file(game_folder + "binsize.bin", bytes);
}

std::string fuzz_gen_words() {
    std::vector<int> words;
    for (int i = 0; i <= kGenLastWord; ++i) words.push_back(gen[i]);
    return fuzz_words(words);
}

std::string fuzz_binsize_bytes() { return fuzz_read_file(game_lump_path("binsize.bin")); }

FuzzRecordInput fuzz_record_input(const uint8_t* data, size_t size, size_t lumps) {
    const auto parts = fuzz_parts(data, size, 3 + lumps);
    FuzzReader params{parts[0]};
    FuzzRecordInput in{params.take_word(), std::vector<std::string_view>(parts.begin() + 3, parts.end())};
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    return in;
}

std::string fuzz_record_seed(int record, std::vector<std::string> lumps) {
    std::vector<std::string> parts = {fuzz_words({record}), fuzz_gen_words(), fuzz_binsize_bytes()};
    for (std::string& lump : lumps) parts.push_back(std::move(lump));
    return fuzz_join_parts(parts);
}

void fuzz_seed_game(std::initializer_list<std::pair<int, int>> gen_words) {
    make_test_game(game_folder, "fuzzgame");
    for (const auto& [word, value] : gen_words) gen[word] = value;
}
