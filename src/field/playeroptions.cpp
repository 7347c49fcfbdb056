// playeroptions.cpp
#include "field/playeroptions.h"

#include "field/runstate.h"
#include "foundation/channels.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/textutil.h"
#include "presentation/frametiming.h"

// Matches one option word and answers how many command-line words it used up, which lets the
// caller find the next option. An argument is checked before anything changes: an unusable one
// gives 1, so that word is left to be read on its own. An unknown option falls through the whole
// chain to 0.
int player_setoption(const std::string& option, const std::string& value) {
    if (option == "errlvl") {
        if (!is_integer_text(value)) return 1;  // the word after it is left for the game paths
        errlvl = text_to_int(value, errlvl);
        return 2;
    }
    if (option == "autotest") {
        debug("Autotesting mode enabled!");
        autotesting = true;
        set_speed_control(false);
        return 1;
    }
    if (option == "runfast") {
        debug_info("Running without speed control");
        set_speed_control(false);
        return 1;
    }
    if (option == "autosnap") {
        if (!is_integer_text(value)) {
            debug("WARNING: autosnap argument was ignored because it should be followed by an integer");
            return 1;
        }
        // Zero or a negative number is accepted here and uses up its word, but update_play_time
        // then takes no checkpoints.
        autosnap = text_to_int(value, 0);
        debug("Autosnap mode enabled every " + std::to_string(autosnap) + " ticks");
        return 2;
    }
    if (option == "slave") {
        if (value.empty()) {
            debug("-slave option ignored because channel not specified");
            return 1;
        }
        if (!channel_open_client(&master_channel, value)) {
            // The editor waits for our exit code: ending with 0 would tell it
            // the test run went well.
            fatal_startup_error("Failed to open channel '" + value + "'");
        }
        // Set only once the channel is open; from then on the exit clean-up leaves the working
        // folder alone.
        running_as_slave = true;
        debug_info("Reading commands from master channel '" + value + "'");
        return 2;
    }
    return 0;
}
