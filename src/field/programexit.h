// programexit.h - the one way out of the program, and the clean-up of the
// temporary files on the way
#pragma once

// Empties the working folder and the temporary folder of their files (the
// folder "playing.tmp" inside stays). Only a temporary folder this run made
// is touched, and a working folder only inside it; a game played in place
// loses only its ".tmp" files, and the editor's folder nothing. Nothing is
// done for a path still empty.
void cleanup_temp_files();

// Fades out when asked (and graphics run), closes sound and music, deletes
// the temporary files, "playing.tmp" (not the editor's folder) and the
// temporary folder, closes graphics, and with error level 0 finishes the
// debug log (deleted unless an error was logged; any other level keeps it);
// then ends the process with the error level.
[[noreturn]] void field_exit_program(bool fade, int code);
