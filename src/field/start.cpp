// start.cpp
#include "field/start.h"

#include "field/playeroptions.h"
#include "field/programexit.h"
#include "field/tempcopies.h"
#include "foundation/services.h"

void start_field() {
    field_hooks.exit_program = field_exit_program;
    field_hooks.game_setoption = player_setoption;
    field_hooks.copy_battle_lumps_to_temp = copy_battle_lumps_to_tmpdir;
}
