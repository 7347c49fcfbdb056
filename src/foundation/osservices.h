// osservices.h - the thin layer over the operating system that the file
// routines need besides plain opens: error texts, drives, the read-only bit,
// a checked file copy, and whole-file locks with a time-out.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

struct File;

// The system's message for an error number (errno), without a line break;
// empty for a code without a message.
std::string win_error_text(int code);

// Drives are mount points here: the root, the home folder, and the user's
// removable media mounts. Stores their roots (ending in "/") from element 0
// up, growing the array when needed, and returns how many there are.
int list_drives(StrArray& drives);
// The mount's base name ("" for the root), or "<not ready>" when it cannot be read.
std::string drive_label(const std::string& drive);
// -1 for a mount below the user's media folders, else 0.
int drive_is_removable(const std::string& drive);
// Non-zero when the mount can be read.
int drive_has_media(const std::string& drive);

// Sets the owner write bit, keeping the other permission bits; logs failures.
void clear_readonly_attribute(const std::string& path);
// Copies source over destination; -1 on success, 0 on failure. A failed copy
// leaves no partial destination behind.
int filecopy_succeeded(const std::string& source, const std::string& destination);

// Whole-file advisory locks (open-file-description locks, so two opens of one
// file in this process exclude each other). -1 when locked, 0 on failure or time-out.
int lock_file_for_write(File* f, int timeout_ms);
int lock_file_for_read(File* f, int timeout_ms);
int lock_file_with_timeout(File* f, int timeout_ms, bool exclusive, const std::string& context);
void unlock_file(File* f);
// Lock counts are not kept: always 0.
int file_lock_count(File* f);

// Ends the process with the exit code: every end of the program comes here
// last. Tests put their own routine in, so that an end they did not expect
// fails them; null restores std::exit.
[[noreturn]] void end_process(int code);
using ProcessEndRoutine = void (*)(int code);
void set_process_end_routine(ProcessEndRoutine routine);

// The monotonic millisecond clock the lock deadline is measured on; tests
// inject their own. Null restores the system clock.
using MillisecondClock = int64_t (*)();
void set_lock_clock(MillisecondClock clock);

