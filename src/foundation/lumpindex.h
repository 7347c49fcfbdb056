// lumpindex.h - an in-memory index of the lumps of a lumped file, or of the
// files of a folder, with lump objects that can be read at any offset,
// written out, or turned into a temporary file, and a stream-style reader
// over one lump for the media layer
#pragma once
#include <cstdint>
#include <string>

#include "foundation/dlist.h"

struct File;
struct LumpIndex;

enum LumpKind {
    kLumpedFileLump = 0,  // data inside the index's lumped file
    kFileLump = 1,        // a file of its own
};

// The part common to every lump.
struct Lump {
    int kind = kLumpedFileLump;  // selects the row of lump_type_methods
    std::string name;            // lower case for lumped files, as listed for folders
    int64_t length = 0;          // data length in bytes
    Lump* hashnext = nullptr;    // next lump in the bucket
    DListItem listlinks{nullptr, nullptr};
    LumpIndex* index = nullptr;  // the owner; null once the index is being destroyed
    int opencount = 0;
};

struct LumpedFileLump : Lump {
    int64_t offset = 0;  // 1-based position of the first data byte in the lumped file
};

enum : int { kFileLumpTemporary = 1 };  // the file is deleted with the lump

struct FileLump : Lump {
    File* fh = nullptr;    // open while the lump is open
    std::string filename;  // empty: the owner's name followed by the lump name
    int flags = 0;
};

constexpr int kLumpIndexBuckets = 512;

struct LumpIndex {
    int tablesize = 0;
    Lump** table = nullptr;  // hash chains: bucket = hash_string(name) mod 512
    Lump** tails = nullptr;  // the last lump of each chain, so adds keep the order without a walk
    DoubleList lumps{};      // every lump in insertion order
    File* fh = nullptr;      // the lumped file, when the index keeps it open
    std::string name;        // the lumped file's path, or the folder's (ending in "/")
};

// One row per kind; an empty slot is null. The fifth slot is filled by no kind.
struct LumpOps {
    void (*destruct)(Lump* lump);
    void (*open)(Lump* lump);
    void (*close)(Lump* lump);
    void (*writetofile)(Lump* lump, File* out, int64_t position);
    void (*unused)(Lump* lump);
    int64_t (*read)(Lump* lump, int64_t offset, void* buf, int64_t count);
};
extern LumpOps lump_type_methods[2];
void init_lump_type_methods();

// ---- Index -------------------------------------------------------------------

void LumpIndex_construct(LumpIndex& index);
// Closes the file and destroys and frees every lump.
void LumpIndex_destruct(LumpIndex& index);
void LumpIndex_add(LumpIndex& index, Lump* lump);
Lump* LumpIndex_find(const LumpIndex& index, const std::string& name);  // exact name, or null
void LumpIndex_debug(const LumpIndex& index);
// Destructs and frees an index made by the two routines below; sets it null.
void delete_lump_index(LumpIndex*& index);

// A new index of a lumped file's lumps (names lower-cased, at most 49
// characters), or null when the file is unreadable or corrupt (logged).
// With keepopen the index keeps the file open, so its lumps can be read.
LumpIndex* indexlumpfile(const std::string& path, bool keepopen);
// A new index with one FileLump per file of the folder (hidden files left
// out), in listing order, each with the file's size as its length.
LumpIndex* index_folder_as_lumps(const std::string& folder);

// ---- Lumps -------------------------------------------------------------------

void lump_open(Lump* lump);
void lump_close(Lump* lump);
// Bytes read from the 0-based offset.
int64_t lump_read(Lump* lump, int64_t offset, void* buf, int64_t count);
// Writes the lump to folder + its name: -1 when done, 0 on failure (logged).
// A name the unpacker would refuse (lump_name_unpackable) is not extracted.
int lump_extract_to_folder(Lump* lump, const std::string& folder);
// A FileLump holding the lump's data in a file of its own, with one opener
// for the caller: a FileLump itself, or a new temporary one in tmpdir under
// a fresh random name (deleted on its last close). Null on failure.
FileLump* lump_to_temp_file(Lump* lump);

void LumpedFileLump_destruct(Lump* lump);
int64_t LumpedFileLump_read(Lump* lump, int64_t offset, void* buf, int64_t count);
void LumpedFileLump_writetofile(Lump* lump, File* out, int64_t position);
void FileLump_destruct(Lump* lump);
void FileLump_open(Lump* lump);   // read-only
void FileLump_close(Lump* lump);
int64_t FileLump_read(Lump* lump, int64_t offset, void* buf, int64_t count);
void FileLump_writetofile(Lump* lump, File* out, int64_t position);

// ---- Reader ------------------------------------------------------------------

struct LumpReader {
    Lump* lump = nullptr;
    int64_t position = 0;  // 0-based, kept within 0..length
};

LumpReader* lump_reader_open(Lump* lump);
void lump_reader_close(LumpReader*& reader);  // frees it; sets it null
// Origin 0 the start, 1 the current position, 2 the end; the new position,
// clamped to 0..length.
int64_t lump_reader_seek(LumpReader* reader, int64_t offset, int origin);
// The number of whole items read; the position moves by the bytes read.
int64_t lump_reader_read(LumpReader* reader, void* buf, int64_t itemsize, int64_t itemcount);
