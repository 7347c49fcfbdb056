// filelayer.h - the one way the program opens files: every open passes the
// open hook, and each open file carries a table of operations that a hook can
// re-route (the open-file registry does, for files in the editor's folder).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum FileAccess {
    ACCESS_UNSPECIFIED = 0,  // read-write when possible, else read-only
    ACCESS_READ = 1,
    ACCESS_WRITE = 2,
    ACCESS_READ_WRITE = 3,
};

// Flags for open_file.
enum : unsigned {
    FILE_CREATE = 1,    // create the file when missing
    FILE_TRUNCATE = 2,  // empty it when it exists
    FILE_APPEND = 4,    // every write goes to the end
    FILE_EXCLUSIVE = 8, // with FILE_CREATE: fail with EEXIST when the name exists
};

struct File;

struct FileOps {
    int64_t (*read)(File* f, void* buf, int64_t count);         // bytes read, -1 on error
    int64_t (*write)(File* f, const void* buf, int64_t count);  // bytes written, -1 on error
    bool (*seek)(File* f, int64_t offset);                      // absolute, 0-based
    int64_t (*tell)(File* f);
    int (*close)(File* f);                                      // 0 on success
};

struct File {
    int fd = -1;
    std::string name;   // as passed to open_file
    FileAccess access = ACCESS_UNSPECIFIED;  // the access actually granted
    unsigned flags = 0;
    const FileOps* ops = nullptr;
};

// Performs the actual open of f->name with f->access and f->flags; 0 or errno.
using OpenRoutine = int (*)(File* f);
// Called before every open; may replace *routine. Returns 0 to go on.
using OpenHook = int (*)(const std::string& name, FileAccess access, OpenRoutine* routine);

// The plain disk operations and open routine, for hooks that wrap them.
extern const FileOps disk_file_ops;
int disk_open(File* f);

void set_open_hook(OpenHook hook);  // null removes it
OpenHook get_open_hook();

// A count that moves on whenever this process may have changed what a
// folder holds or what a file says: a file opened for writing (and closed
// again), an entry created, renamed or removed, the current folder changed;
// and when another process is known to have done so. What is kept from
// files in memory (folder listings, small bookkeeping lumps) is good only
// while the count stands still.
uint64_t file_change_count();
void note_file_change();

// Opens path; null on failure with errno set (nothing is logged here).
// A file whose owner write bit is clear is read-only for everyone, root
// included: opening it for writing fails with EACCES (unspecified access
// falls back to read-only).
File* open_file(const std::string& path, FileAccess access, unsigned flags = 0);
// Closes and frees f (null is fine); 0 on success.
int close_file(File* f);

int64_t file_read(File* f, void* buf, int64_t count);
int64_t file_write(File* f, const void* buf, int64_t count);
bool file_seek(File* f, int64_t offset);
int64_t file_tell(File* f);
int64_t file_length(File* f);  // -1 on error; the position is kept
// Puts what was written to f on the disk: true when done, and for files
// that cannot be synced (not on disk); false with errno set on failure.
bool file_sync(File* f);

// Whole-file helpers built on the above.
bool read_file_bytes(const std::string& path, std::string& out);
bool write_file_bytes(const std::string& path, const std::string& data);

// Replacing a file safely. The new contents go to path + ".tmp" first; once
// they are written and synced, that file is renamed over path in one step,
// so path always holds either the old contents or the new, never a part.
// Whatever was left under the ".tmp" name goes first (a link is removed, not
// followed) and the new one is created exclusively, so a link planted there
// cannot send the contents elsewhere. A file whose owner write bit is clear
// is read-only for everyone here (as open_file says) and is never replaced.
//
// A file of the run's temporary folder (tmpdir) is not synced, and its old
// name is removed just before the rename: it never outlives the run, and
// later reads in the run see it whole without that care.
bool replacement_needs_sync(const std::string& path);
// Opens path + ".tmp" for writing; null with errno set. The open hook is
// asked about path itself first, so a guard on the target still refuses.
File* open_replacement_file(const std::string& path);
// Renames path + ".tmp" over path: 0, or the errno of the failure (EACCES
// for a read-only target). On failure the ".tmp" file stays, holding the
// new contents, and path is untouched.
int commit_replacement_file(const std::string& path);
// The whole replacement of path by data. A failure is logged with who in
// front ("could not write" the ".tmp", which is then removed, or "could not
// rename" it over path) and leaves path as it was. True when path holds data.
// The editor is told of the change when the open-file registry tracks path.
bool replace_file_bytes(const std::string& path, const std::string& data, const std::string& who);
// The same with the new contents given as runs written one after another,
// so large contents need not be copied together first; a run whose data is
// null writes that many zero bytes.
struct FileRun {
    const void* data;
    size_t size;
};
bool replace_file_runs(const std::string& path, std::span<const FileRun> runs, const std::string& who);

// The part of path after its last "/" or backslash (a pointer into path; "" for null).
const char* file_name_part_c(const char* path);

// Copies source over destination; when the open-file registry tracks the
// destination, the editor is told it changed. Callers check the copy themselves.
// These two live in the open-file registry (foundation/openfileregistry.h).
void copy_file_notify(const std::string& source, const std::string& destination);
// Tells the editor that path changed: "M " + its file name. Nothing happens
// while no editor channel is attached.
void send_file_modified(const std::string& path);

// Test support: the n-th disk write (or close) from now fails with EIO
// (n = 1 is the next one); 0 switches the failure off. A failed close still
// releases the file.
void fail_nth_file_write(int n);
void fail_nth_file_close(int n);
