// editorchannel.h - the link to the editor that started us to test its game:
// the three handshake lines at start-up, the version checks, the pump that
// handles the editor's later lines, and the way out when the link is lost
//
// master_channel and editor_version are in field/runstate.h; running_as_slave
// is in foundation/gamestate.h.
#pragma once
#include <string>

#include "foundation/buildversion.h"  // kPlayerVersionText

// Lump file names the editor reported changed, each at most once, oldest
// first (a typed vector, made at the first report; null before; freed by
// the exit).
extern std::string* changed_lumps;
// Set while process_master_messages runs (the dialogs it opens read input,
// which would run it again).
extern bool master_pump_busy;

// Reads "V ...", "G " + game, "W " + folder from master_channel, setting
// editor_version, gamefile and workingdir, then switches the open-file
// registry on with game_file_write_filter. Every fault is a fatal error.
void handshake_with_master();
// How long the handshake waits for each line, in milliseconds.
void set_handshake_wait_ms(int ms);
// The fatal error naming both versions (fills the field's hook slot).
void field_fatal_editor_version_mismatch();
// A notice when editor_version is not exactly ours.
void check_editor_version();
// Handles every line waiting on master_channel; when the channel is gone
// afterwards, asks whether to save and ends the program (never returns then).
void process_master_messages();
// A lump name the editor may name: a plain file name of the working folder.
bool plain_lump_file_name(const std::string& name);
