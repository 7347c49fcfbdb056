// openfileregistry.h - the open-file registry: while switched on, it watches
// every file the program opens that a filter picks (the editor's working
// folder), marks those written, and when a written one closes tells the
// editor "M " + its name over the channel, or logs the write as an engine bug
// when writing is not allowed.
//
// copy_file_notify and send_file_modified (foundation/filelayer.h) belong to
// this module.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "foundation/filelayer.h"

struct IPCChannel;

// Whether to track a file; write is true when it is opened for writing.
using WriteFilter = bool (*)(const std::string& filename, bool write);

struct OpenFileInfo {
    std::string name;  // as passed to the open
    bool written = false;
};

// The tracked files that are open, by their file layer record.
extern std::map<const File*, OpenFileInfo> openfiles;

// Switches the registry on: the filter, whether writes are allowed, and the
// variable holding the channel that notices go to (null: none).
void install_open_hook(WriteFilter filter, bool writes_allowed, IPCChannel** channel);
// Switches it off. Files already tracked stay tracked until they close.
void remove_open_hook();
// Locks tracked files while they are open; off by default, and nothing in
// the player switches it on.
void set_open_file_locking(bool on);

// The file layer's open hook: tracked files open through registry_open.
int open_hook(const std::string& name, FileAccess access, OpenRoutine* routine);

int registry_open(File* f);
int64_t registry_read(File* f, void* buf, int64_t count);
int64_t registry_write(File* f, const void* buf, int64_t count);
bool registry_seek(File* f, int64_t offset);
int64_t registry_tell(File* f);
int registry_close(File* f);

// Logs the tracked open files.
void dump_open_files();
