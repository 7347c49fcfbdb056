// sdlstreams.cpp
#include "presentation/sdlstreams.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/lumpindex.h"

namespace {

using CloseRoutine = int(SDLCALL*)(SDL_RWops*);

// Registered streams, and at the same index each one's own close routine.
std::vector<SDL_RWops*> safe_streams;
// Both lists grow and shrink together; an insert or erase in just one would pair a stream with
// another's closer.
std::vector<CloseRoutine> safe_closers;

// SDL's seek: origin 0 the start, 1 the current position, 2 the end; the new
// position or -1.
int64_t seek_target(int64_t current, int64_t length, int offset, int whence) {
    // With length 100, offset -10 from the end gives 90; from position 5 it gives -5, which
    // file_seek_op refuses, as it does the -1 of an unknown origin.
    switch (whence) {
    case RW_SEEK_SET: return offset;
    case RW_SEEK_CUR: return current + offset;
    case RW_SEEK_END: return length + offset;
    default: return -1;
    }
}

int SDLCALL refuse_write(SDL_RWops*, const void*, int, int) {
    SDL_SetError("read-only stream");
    return -1;
}

// ---- Files ----

File* stream_file(SDL_RWops* rw) { return static_cast<File*>(rw->hidden.unknown.data1); }

int SDLCALL file_seek_op(SDL_RWops* rw, int offset, int whence) {
    File* f = stream_file(rw);
    int64_t target = seek_target(file_tell(f), file_length(f), offset, whence);
    // SDL's result is an int here, so a position above INT32_MAX is refused rather than cut short
    // by the cast.
    if (target < 0 || target > INT32_MAX || !file_seek(f, target)) {
        SDL_SetError("seek failed");
        return -1;
    }
    return static_cast<int>(target);
}

int SDLCALL file_read_op(SDL_RWops* rw, void* ptr, int size, int maxnum) {
    if (size <= 0 || maxnum <= 0) return 0;
    // The product is taken in 64 bits, since two large ints could overflow.
    int64_t got = file_read(stream_file(rw), ptr, int64_t{size} * maxnum);
    if (got < 0) {
        SDL_SetError("read failed");
        return -1;
    }
    // SDL counts whole items: 10 bytes read with size 4 count as 2.
    return static_cast<int>(got / size);
}

// Frees the stream even when close_file fails, so rw must not be used after either result.
int SDLCALL file_close_op(SDL_RWops* rw) {
    int result = close_file(stream_file(rw)) == 0 ? 0 : -1;
    SDL_FreeRW(rw);
    return result;
}

// ---- Lumps ----

LumpReader* stream_reader(SDL_RWops* rw) { return static_cast<LumpReader*>(rw->hidden.unknown.data1); }

int SDLCALL lump_seek_op(SDL_RWops* rw, int offset, int whence) {
    if (whence < RW_SEEK_SET || whence > RW_SEEK_END) {
        SDL_SetError("bad seek origin");
        return -1;
    }
    return static_cast<int>(lump_reader_seek(stream_reader(rw), offset, whence));
}

int SDLCALL lump_read_op(SDL_RWops* rw, void* ptr, int size, int maxnum) {
    if (size <= 0 || maxnum <= 0) return 0;
    return static_cast<int>(lump_reader_read(stream_reader(rw), ptr, size, maxnum));
}

int SDLCALL lump_close_op(SDL_RWops* rw) {
    LumpReader* reader = stream_reader(rw);
    // The lump is reached through the reader, so it has to be closed before the reader goes; this
    // answers the lump_open in lump_RWops.
    lump_close(reader->lump);
    lump_reader_close(reader);
    SDL_FreeRW(rw);
    return 0;
}

int registry_index(SDL_RWops* stream) {
    for (size_t i = 0; i < safe_streams.size(); ++i)
        if (safe_streams[i] == stream) return static_cast<int>(i);
    return -1;
}

int SDLCALL safe_close_op(SDL_RWops* stream) { return safe_RW_close_hook(stream); }

}  // namespace

SDL_RWops* file_RWops(const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        // Until data1 holds it, no close routine would reach the file, so it is closed here.
        close_file(f);
        return nullptr;
    }
    rw->seek = file_seek_op;
    rw->read = file_read_op;
    rw->write = refuse_write;
    rw->close = file_close_op;
    rw->hidden.unknown.data1 = f;
    return rw;
}

SDL_RWops* lump_RWops(Lump* lump) {
    if (!lump) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->seek = lump_seek_op;
    rw->read = lump_read_op;
    rw->write = refuse_write;
    rw->close = lump_close_op;
    lump_open(lump);  // a lump in a file of its own needs its file open to be read
    rw->hidden.unknown.data1 = lump_reader_open(lump);
    return rw;
}

// Register a stream once: a second call would save safe_close_op as the stream's own closer.
SDL_RWops* safe_RWops(SDL_RWops* stream) {
    if (!stream) return nullptr;
    safe_streams.push_back(stream);
    safe_closers.push_back(stream->close);
    stream->close = safe_close_op;
    return stream;
}

void safe_RW_close(SDL_RWops* stream) {
    // The lookup comes before the stream is read, so a pointer to an already closed stream is not
    // followed.
    if (stream && registry_index(stream) >= 0) stream->close(stream);
}

int safe_RW_close_hook(SDL_RWops* stream) {
    int i = registry_index(stream);
    if (i < 0) {
        debug("caught double-close of safe_SDL_RWops: maybe failed to use safe_RW_close?");
        return 0;
    }
    // The closer is copied before its slot is erased, and the entry goes before the call frees the
    // stream, so a second close finds no entry.
    CloseRoutine closer = safe_closers[i];
    safe_streams.erase(safe_streams.begin() + i);
    safe_closers.erase(safe_closers.begin() + i);
    return closer ? closer(stream) : 0;
}

int safe_RWops_count() { return static_cast<int>(safe_streams.size()); }
