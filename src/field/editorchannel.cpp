// editorchannel.cpp
#include "field/editorchannel.h"

#include <vector>

#include "field/fieldhooks.h"
#include "field/runstate.h"
#include "foundation/channels.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/openfileregistry.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "foundation/typedvectors.h"
#include "presentation/music_sdl.h"
#include "presentation/palette16.h"
#include "ui/dialogs.h"

std::string* changed_lumps = nullptr;
bool master_pump_busy = false;

namespace {

// The editor writes its three lines before we read them, but on a socket
// they may still be on the way.
constexpr int kDefaultHandshakeWaitMs = 5000;
int handshake_wait_ms = kDefaultHandshakeWaitMs;

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> split_commas(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

std::string handshake_line() {
    std::string line;
    if (!channel_wait_for_msg(&master_channel, "", line, handshake_wait_ms)) {
        debug_info("handshake_with_master: no message on channel");
        fatal_error("Could not communicate with Vantor");
    }
    debug_info("Received message from Vantor: " + line);
    return line;
}

void read_version_line() {
    const std::vector<std::string> fields = split_commas(handshake_line());
    if (fields[0] != "V TORVANEL") fatal_error("Could not communicate with Vantor");
    editor_version = fields.size() >= 4 ? fields[3] + " r" + fields[2] : "<unknown>";
    // A line without a protocol field cannot be protocol 4 either.
    if (fields.size() < 2 || fields[1] != "4") fatal_editor_version_mismatch();
}

// The text after a two-character command, or the fatal error.
std::string handshake_argument(const char* prefix) {
    const std::string line = handshake_line();
    if (!starts_with(line, prefix)) fatal_error("Unexpected command from Vantor");
    return line.substr(2);
}

void not_understood(const std::string& line) { debug("Did not understand message from Vantor: " + line); }

void queue_changed_lump(const std::string& line) {
    const std::string name = line.substr(2);
    // The name is later looked up in the working folder: nothing may lead out of it.
    if (!plain_lump_file_name(name)) {
        not_understood(line);
        return;
    }
    if (!changed_lumps) new_string_vector(&changed_lumps, 0);
    if (array_find(changed_lumps, &name) < 0) array_append(&changed_lumps, &name);
}

void song_file_replaced(const std::string& line) {
    // The song stays current, so that it starts again once its new file is in.
    if (text_to_int(line.substr(3), 0) == current_song) music_stop();
    channel_write_line(&master_channel, line);
}

void editor_quits() {
    music_stop();
    // No folder search is ever left open here, so none needs ending first.
    channel_write_line(&master_channel, "Q ");
    channel_close(&master_channel);
}

[[noreturn]] void editor_link_lost() {
    if (yes_no_question("Lost connection to Vantor; the game has to be closed. Do you want to save the game "
                        "first? (WARNING: resulting save might be corrupt)")) {
        const int32_t slot = save_slot_menu(0);
        if (slot >= 0) save_game_to_slot(slot);
    }
    exit_program(true, 0);
}

std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

void set_handshake_wait_ms(int ms) { handshake_wait_ms = ms; }

void handshake_with_master() {
    read_version_line();
    gamefile = handshake_argument("G ");
    const std::string folder = handshake_argument("W ");
    workingdir = folder;
    if (!folder_exists(folder))
        fatal_error("Communication error with Vantor:\n" + folder + "\ndoes not exist");
    install_open_hook(game_file_write_filter, false, nullptr);
}

void field_fatal_editor_version_mismatch() { fatal_error(editor_version_mismatch_text(editor_version)); }

void check_editor_version() {
    if (editor_version == kPlayerVersionText) return;
    show_notification(
        "Warning: This version of Game is not exactly identical to the version of Vantor that spawned it. No "
        "differences in file format were detected, but this is a bad idea. There's no chance of corrupting "
        "your game, but something might go haywire.\nGame is version " +
        std::string(kPlayerVersionText) + "\nVantor is version " + editor_version);
}

bool plain_lump_file_name(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

void process_master_messages() {
    if (master_pump_busy || !running_as_slave) return;
    master_pump_busy = true;
    std::string line;
    while (channel_read_line(&master_channel, line)) {
        note_file_change();  // the editor writes the game's files before it tells us
        debug_info("msg from Vantor: " + without_trailing_blanks(line));
        if (starts_with(line, "M ")) {
            queue_changed_lump(line);
        } else if (starts_with(line, "CM ")) {
            song_file_replaced(line);
        } else if (starts_with(line, "PAL ")) {
            palette16_reload(lumpbase + ".pal", text_to_int(line.substr(4), 0));
        } else if (starts_with(line, "Q")) {
            editor_quits();
            break;
        } else if (!starts_with(line, "P ")) {
            not_understood(line);
        }
    }
    // The dialogs of the way out read input too: the flag stays set.
    if (!master_channel) editor_link_lost();
    master_pump_busy = false;
}
