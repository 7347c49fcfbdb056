// openfileregistry.cpp
#include "foundation/openfileregistry.h"

#include "foundation/channels.h"
#include "foundation/debugprint.h"
#include "foundation/messagescreens.h"
#include "foundation/osservices.h"

// Puts itself between the file layer and the disk for the files a filter picks, and reports the
// written ones over a channel when they close. open_hook redirects such an open to registry_open,
// which opens through disk_open and then swaps the file's operation table, so later calls arrive
// here and are passed on to the disk table. A file stays in this map from registry_open to
// registry_close, and the mark set by a write in between decides whether a notice goes out.
// Nothing is tracked until install_open_hook has supplied the filter.
std::map<const File*, OpenFileInfo> openfiles;

namespace {

constexpr int kLockTimeoutMs = 1000;

WriteFilter filter = nullptr;
bool writes_allowed = true;
bool locking_on = false;
// Points at the owner's channel variable, not at the channel, so each send sees whether the
// channel is still there.
IPCChannel** channel_var = nullptr;
bool copying = false;  // copy_file_notify announces its destination itself

const FileOps registry_file_ops = {registry_read, registry_write, registry_seek, registry_tell, registry_close};

// The map must match the file layer's calls; anything else is a bug of ours.
// The failure names the module as "filelayer", the registry's module name.
void check(bool ok, const char* text, int line) {
    if (!ok) fatal_error("Failed check (" + std::string(text) + ") on line " + std::to_string(line) + " in filelayer");
}

bool access_writes(FileAccess access) { return access == ACCESS_WRITE || access == ACCESS_READ_WRITE; }

}  // namespace

void install_open_hook(WriteFilter write_filter, bool allow_writes, IPCChannel** channel) {
    filter = write_filter;
    writes_allowed = allow_writes;
    channel_var = channel;
    set_open_hook(open_hook);
}

// The map is left alone because files still open keep registry_file_ops, and their writes and
// close look themselves up in it. With the channel variable gone, those closes send nothing.
void remove_open_hook() {
    set_open_hook(nullptr);
    filter = nullptr;
    locking_on = false;
    writes_allowed = true;
    channel_var = nullptr;
}

void set_open_file_locking(bool on) { locking_on = on; }

int open_hook(const std::string& name, FileAccess access, OpenRoutine* routine) {
    // When the filter declines, *routine keeps the value the caller gave it.
    if (!copying && filter && filter(name, access_writes(access))) *routine = registry_open;
    return 0;
}

int registry_open(File* f) {
    int err = disk_open(f);
    if (err != 0) return err;
    // The table is swapped only after disk_open has succeeded, so a failed open leaves no entry to
    // clean up.
    f->ops = &registry_file_ops;
    check(openfiles.count(f) == 0, "openfiles.count(handle) == 0", __LINE__);
    openfiles[f] = OpenFileInfo{f->name, false};
    if (locking_on) {
        // disk_open has settled unspecified access to what was granted.
        if (access_writes(f->access))
            lock_file_for_write(f, kLockTimeoutMs);
        else
            lock_file_for_read(f, kLockTimeoutMs);
    }
    return 0;
}

int64_t registry_read(File* f, void* buf, int64_t count) { return disk_file_ops.read(f, buf, count); }

int64_t registry_write(File* f, const void* buf, int64_t count) {
    auto it = openfiles.find(f);
    check(it != openfiles.end(), "openfiles.count(handle)", __LINE__);
    // The mark is set before the write is tried, so a write that fails still counts as a
    // modification at close.
    it->second.written = true;
    return disk_file_ops.write(f, buf, count);
}

bool registry_seek(File* f, int64_t offset) { return disk_file_ops.seek(f, offset); }
int64_t registry_tell(File* f) { return disk_file_ops.tell(f); }

int registry_close(File* f) {
    auto it = openfiles.find(f);
    check(it != openfiles.end(), "openfiles.count(handle)", __LINE__);
    if (it->second.written) {
        if (!writes_allowed)
            debug_printf(3, nullptr, 0, "ENGINE BUG: illegally wrote to %s", it->second.name.c_str());
        send_file_modified(it->second.name);
    }
    // The lock is released while the descriptor is still open. The entry goes last because erasing
    // it invalidates the iterator whose name the notice needed.
    unlock_file(f);
    openfiles.erase(f);
    return disk_file_ops.close(f);
}

void send_file_modified(const std::string& path) {
    if (!channel_var || !*channel_var) return;
    std::string message = std::string("M ") + file_name_part_c(path.c_str()) + "\n";
    channel_write(channel_var, message.data(), static_cast<int>(message.size()));
    // A lost editor takes the registry with it.
    if (!*channel_var) remove_open_hook();
}

void copy_file_notify(const std::string& source, const std::string& destination) {
    // Asking the filter first lets it refuse a forbidden copy before any byte is written.
    bool notify = filter && filter(destination, true);
    // The copy opens its files through the file layer. While this flag is set open_hook leaves
    // them untracked, so the destination is announced once, below, and only if the copy succeeded.
    copying = true;
    int copied = filecopy_succeeded(source, destination);
    copying = false;
    if (copied && notify) send_file_modified(destination);
}

void dump_open_files() {
    debug_printf(2, nullptr, 0, "%d open files:", static_cast<int>(openfiles.size()));
    for (const auto& [file, info] : openfiles) {
        debug_printf(2, nullptr, 0, " %p (%s)", static_cast<const void*>(file), info.name.c_str());
        if (locking_on)
            debug_printf(2, nullptr, 0, "   read-lock:%d write-lock:%d", file_lock_count(const_cast<File*>(file)),
                         file_lock_count(const_cast<File*>(file)));
    }
}
