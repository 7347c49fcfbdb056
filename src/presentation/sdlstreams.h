// sdlstreams.h - SDL file streams over the file layer and over lumps, and
// the registry of safe streams, which closes each registered stream once
#pragma once
#include <string>

struct SDL_RWops;
struct Lump;

// A read-only stream over a file opened through the file layer; its close
// closes the file and frees the stream. Null when the file cannot be opened.
SDL_RWops* file_RWops(const std::string& path);
// A read-only stream over one lump, read through a lump reader (no writes);
// its close closes the reader and frees the stream. Null when the lump is
// null or the stream cannot be allocated.
SDL_RWops* lump_RWops(Lump* lump);

// Registers the stream with its own close routine and makes
// safe_RW_close_hook its close routine; returns the stream.
SDL_RWops* safe_RWops(SDL_RWops* stream);
// Closes a registered stream through its hook; an unregistered one is left alone.
void safe_RW_close(SDL_RWops* stream);
// The close routine of every safe stream: runs the stream's own close and
// forgets it; a stream no longer registered is only reported. The stream
// pointer is compared, never read, so a stale one is safe to pass.
int safe_RW_close_hook(SDL_RWops* stream);
// Number of registered streams, for the tests.
int safe_RWops_count();
