// lumpindex.cpp
#include "foundation/lumpindex.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "foundation/randomgen.h"

// Builds an index over a lumped file or a folder and gives both kinds of lump the same operations.
// Adding a lump links it twice, into a hash chain for lookup by name and into one list that keeps
// insertion order and drives destruction. The general lump calls pick a row of this table by the
// lump's kind. Lumps inside a lumped file share the index's single file handle, so they can be
// read only while the index keeps it open; a file lump has its own handle and must be opened
// before reading. The reader adds a clamped position on top of those reads.
LumpOps lump_type_methods[2];

namespace {

constexpr int kIndexNameLimit = 50;      // a name of 50 characters is refused here
constexpr int64_t kWriteChunk = 32768;   // bytes per piece when a lump is written out
constexpr int kTempNameTries = 100;      // random names tried for a temporary file

// The byte distance from the start of a Lump to its links, measured on a real object. The list is
// handed Lump pointers and needs this offset to reach the links inside them.
const int32_t kListOffset = [] {
    Lump probe;
    return static_cast<int32_t>(reinterpret_cast<char*>(&probe.listlinks) - reinterpret_cast<char*>(&probe));
}();

// Gives 0 to 511. Adding, finding and checking all go through here, so a lump's name must not
// change while it is in an index, or it would sit in the wrong chain.
uint32_t bucket_of(const std::string& name) { return hash_string(name) % uint32_t(kLumpIndexBuckets); }

// An empty folder stays empty, so joined names remain relative instead of turning into paths from
// the root: "games" gives "games/", "" gives "".
std::string with_separator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

// Lumps are made here with new as their own kind, so they are freed as it.
void free_lump(Lump* lump) {
    // Lump has no virtual destructor, so the delete must name the type the object was made as;
    // kind has to agree with it.
    if (lump->kind == kFileLump)
        delete static_cast<FileLump*>(lump);
    else
        delete static_cast<LumpedFileLump*>(lump);
}

// Fills the table on first use: a null destruct slot in row 0 means it has not been set up yet.
const LumpOps& methods_of(const Lump* lump) {
    if (lump_type_methods[0].destruct == nullptr) init_lump_type_methods();
    return lump_type_methods[lump->kind == kFileLump ? 1 : 0];
}

void destroy_lump(Lump* lump) {
    if (auto destruct_slot = methods_of(lump).destruct) destruct_slot(lump);
    free_lump(lump);
}

// An explicit filename wins. Otherwise the folder index's name, which ends in "/", is put in
// front: "game/" and "a.txt" give "game/a.txt".
std::string file_lump_path(const FileLump* lump) {
    if (!lump->filename.empty()) return lump->filename;
    return (lump->index ? lump->index->name : std::string()) + lump->name;
}

// Writes the lump's data to path, which is created (exclusively when asked).
// -1 when done, 0 when the file could not be made; errno says why.
int write_lump_to(Lump* lump, const std::string& path, bool exclusive) {
    const LumpOps& m = methods_of(lump);
    File* out = open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_TRUNCATE | (exclusive ? unsigned(FILE_EXCLUSIVE) : 0u));
    if (!out) return 0;
    // Positions for writing are 1-based, so 1 is the start of the new file.
    m.writetofile(lump, out, 1);
    close_file(out);
    return -1;
}

// Compares the files themselves, not the spelling of their paths. With the error code overload a
// path that does not exist gives false instead of an exception.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

void init_lump_type_methods() {
    // Values follow the slot order of LumpOps: destruct, open, close, writetofile, unused, read.
    // The null open and close slots make lump_open and lump_close merely count openers, as such a
    // lump has no file of its own.
    lump_type_methods[kLumpedFileLump] = {LumpedFileLump_destruct, nullptr, nullptr, LumpedFileLump_writetofile,
                                          nullptr, LumpedFileLump_read};
    lump_type_methods[kFileLump] = {FileLump_destruct, FileLump_open, FileLump_close, FileLump_writetofile, nullptr,
                                    FileLump_read};
}

// ---- Index -------------------------------------------------------------------

void LumpIndex_construct(LumpIndex& index) {
    index.tablesize = kLumpIndexBuckets;
    // The trailing parentheses set every chain head to null, which lookups and adds rely on to
    // recognise an empty bucket.
    index.table = new Lump*[kLumpIndexBuckets]();
    index.tails = new Lump*[kLumpIndexBuckets]();
    dlist_construct(index.lumps, kListOffset);
    index.fh = nullptr;
    index.name.clear();
}

void LumpIndex_destruct(LumpIndex& index) {
    if (index.fh) {
        close_file(index.fh);
        index.fh = nullptr;
    }
    Lump* lump = static_cast<Lump*>(index.lumps.first);
    while (lump) {
        // The next link lives inside the lump, so it is fetched before the lump is freed.
        Lump* next = static_cast<Lump*>(lump->listlinks.next);
        lump->index = nullptr;
        destroy_lump(lump);
        lump = next;
    }
    dlist_construct(index.lumps, kListOffset);
    delete[] index.table;
    delete[] index.tails;
    // With a null table LumpIndex_find returns null instead of searching freed memory.
    index.table = nullptr;
    index.tails = nullptr;
    index.tablesize = 0;
}

// The lump goes to the end of its chain, so of two lumps with the same name LumpIndex_find returns
// the one added first. The index takes ownership and will free the lump.
void LumpIndex_add(LumpIndex& index, Lump* lump) {
    lump->hashnext = nullptr;
    const uint32_t b = bucket_of(lump->name);
    // The stored tail counts only when the bucket has a head.
    Lump* last = index.table[b] ? index.tails[b] : nullptr;
    if (index.table[b] && !last)  // a chain set up by hand: find its end once
        for (last = index.table[b]; last->hashnext; last = last->hashnext) {}
    if (last)
        last->hashnext = lump;
    else
        index.table[b] = lump;
    index.tails[b] = lump;
    lump->index = &index;
    // Inserting before null appends, which keeps the list in insertion order.
    dlist_insert_before(index.lumps, nullptr, lump);
}

// The comparison is case-sensitive, so lumps of a lumped file are found only by their lower-case
// names.
Lump* LumpIndex_find(const LumpIndex& index, const std::string& name) {
    if (!index.table) return nullptr;
    for (Lump* lump = index.table[bucket_of(name)]; lump; lump = lump->hashnext)
        if (lump->name == name) return lump;
    return nullptr;
}

// Counts the lumps once through the buckets and once through the list, and compares both with the
// recorded count, so a lump missing from either structure shows up in the log.
void LumpIndex_debug(const LumpIndex& index) {
    debug_info("===LumpIndex_debug===");
    int in_table = 0;
    for (int b = 0; b < index.tablesize; ++b) {
        for (Lump* lump = index.table[b]; lump; lump = lump->hashnext) {
            if (bucket_of(lump->name) != uint32_t(b)) debug("LumpIndex_debug error: lump in wrong bucket");
            ++in_table;
        }
    }
    if (in_table != index.lumps.count)
        debug("error: " + std::to_string(in_table) + " lumps in table, " + std::to_string(index.lumps.count) +
              " recorded");
    int chained = 0;
    const Lump* last = nullptr;
    for (const Lump* lump = static_cast<const Lump*>(index.lumps.first); lump;
         lump = static_cast<const Lump*>(lump->listlinks.next)) {
        if (lump->kind == kLumpedFileLump)
            debug_info(lump->name + "  at " + std::to_string(static_cast<const LumpedFileLump*>(lump)->offset) +
                       " len " + std::to_string(lump->length));
        else
            debug_info(lump->name + "  in " + index.name);
        last = lump;
        ++chained;
    }
    if (last != index.lumps.last) debug("error: ->last corrupt");
    if (chained != index.lumps.count)
        debug("error: " + std::to_string(chained) + " lumps chained, " + std::to_string(index.lumps.count) +
              " recorded");
    debug_info(std::string(21, '='));
}

void delete_lump_index(LumpIndex*& index) {
    if (!index) return;
    LumpIndex_destruct(*index);
    delete index;
    index = nullptr;
}

LumpIndex* indexlumpfile(const std::string& path, bool keepopen) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug("indexlumpfile: could not read " + path);
        return nullptr;
    }
    LumpIndex* index = new LumpIndex;
    LumpIndex_construct(*index);
    index->name = path;
    // Handed over before scanning, so that when the file proves corrupt, deleting the index also
    // closes it. Without keepopen it is closed after the loop instead; either way it is closed
    // once.
    if (keepopen) index->fh = f;
    LumpScan scan;
    lumpscan_begin(scan, f, 16384);
    std::string problem;
    std::string name;
    while (lumpscan_position(scan) < scan.length) {
        bool terminated = lumpscan_name(scan, kIndexNameLimit, name);
        // A full-length name without its 0 byte is reported as too long; a shorter one means the
        // file ended inside the name.
        if (!terminated && int(name.size()) == kIndexNameLimit) {
            problem = "indexlumpfile: corrupt lump file " + path + " : lump name too long: '" + name + "'";
            break;
        }
        uint32_t size = 0;
        if (!terminated || !lumpscan_size(scan, size)) {
            problem = "indexlumpfile: corrupt lump file " + path + " : garbage";
            break;
        }
        int64_t data_at = lumpscan_position(scan);
        // Compared with the bytes left, in 64 bits so a huge size cannot wrap. In a 100-byte file
        // with data starting at 90, a size of 10 passes and 11 is corrupt.
        if (int64_t(size) > scan.length - data_at) {
            problem = path + ": corrupt lump size " + std::to_string(size) + " exceeds source size " +
                      std::to_string(scan.length);
            break;
        }
        LumpedFileLump* lump = new LumpedFileLump;
        lump->kind = kLumpedFileLump;
        lump->name = lump_name_lower(name);
        // A first lump named "a.txt" has 5 name bytes, a 0 byte and 4 size bytes, so its data is
        // at 0-based 10 and the offset stored is 11.
        lump->offset = data_at + 1;
        lump->length = size;
        LumpIndex_add(*index, lump);
        lumpscan_skip(scan, size);
    }
    if (!keepopen) close_file(f);
    if (!problem.empty()) {
        debug(problem);
        // Throws away the lumps indexed so far and sets index to null, which is then the result.
        delete_lump_index(index);
    }
    return index;
}

LumpIndex* index_folder_as_lumps(const std::string& folder) {
    LumpIndex* index = new LumpIndex;
    LumpIndex_construct(*index);
    index->name = with_separator(folder);
    StrArray names;
    list_folder(folder, "*.*", true, false, names);
    for (int i = 0; i <= names.ubound(); ++i) {
        FileLump* lump = new FileLump;
        lump->kind = kFileLump;
        lump->name = names[i];
        // The length lets a reader over the lump clamp its position.
        lump->length = static_cast<uint32_t>(file_length(index->name + names[i]));
        LumpIndex_add(*index, lump);
    }
    return index;
}

// ---- Lumps -------------------------------------------------------------------

void lump_open(Lump* lump) {
    if (!lump) return;
    if (auto open_slot = methods_of(lump).open)
        open_slot(lump);
    else
        ++lump->opencount;
}

// The last close of a temporary lump frees the object, so the pointer must not be used after that.
void lump_close(Lump* lump) {
    if (!lump) return;
    if (auto close_slot = methods_of(lump).close)
        close_slot(lump);
    else if (lump->opencount > 0)
        --lump->opencount;
}

int64_t lump_read(Lump* lump, int64_t offset, void* buf, int64_t count) {
    if (!lump) {
        debug("Null lump error");
        return 0;
    }
    return methods_of(lump).read(lump, offset, buf, count);
}

int lump_extract_to_folder(Lump* lump, const std::string& folder) {
    if (!lump) {
        debug("Null lump error");
        return 0;
    }
    if (!methods_of(lump).writetofile) {
        debug("lump writetofile method not supported");
        return 0;
    }
    // The name comes from the lumped file: it must not lead out of the folder.
    if (!lump_name_unpackable(lump->name)) {
        debug("lump_extract_to_folder: unallowable lump name '" + lump->name + "', not extracted");
        return 0;
    }
    const std::string path = with_separator(folder) + lump->name;
    if (lump->kind == kFileLump && same_file(path, file_lump_path(static_cast<FileLump*>(lump))))
        return -1;  // already there; opening it for writing would empty it
    if (!can_write_file(path) || !write_lump_to(lump, path, false)) {
        debug("Could not unlump to " + path);
        return 0;
    }
    return -1;
}

FileLump* lump_to_temp_file(Lump* lump) {
    if (!lump) {
        debug("Null lump error");
        return nullptr;
    }
    if (lump->kind == kFileLump) {
        FileLump* fl = static_cast<FileLump*>(lump);
        // Stores the full path in the lump, so the caller can use filename directly.
        if (fl->filename.empty()) fl->filename = file_lump_path(fl);
        // Only counts the caller as an opener. The file itself is opened by a later FileLump_open,
        // if one comes.
        ++fl->opencount;
        return fl;
    }
    // Written straight to a fresh random name, created exclusively, so that
    // no file already in tmpdir is ever overwritten.
    std::string path;
    bool made = false;
    for (int attempt = 0; attempt < kTempNameTries && !made; ++attempt) {
        // Tmpdir is joined as it stands, so it must already end in a separator. A draw of 42 for
        // "a.txt" gives "42_a.txt", which keeps the extension.
        path = tmpdir + std::to_string(rand_below(100000000)) + "_" + lump->name;
        made = write_lump_to(lump, path, true) != 0;
        // Only a name already taken is worth another draw; other errors end the attempts.
        if (!made && errno != EEXIST) break;
    }
    if (!made) {
        debug("Could not unlump to " + path);
        return nullptr;
    }
    FileLump* temp = new FileLump;
    temp->kind = kFileLump;
    temp->name = lump->name;
    temp->length = lump->length;
    temp->filename = path;
    // The caller's opener. The temporary lump belongs to no index, so nothing but the matching
    // lump_close deletes it and its file.
    temp->opencount = 1;
    temp->flags = kFileLumpTemporary;
    return temp;
}

void LumpedFileLump_destruct(Lump* lump) {
    if (lump->opencount != 0)
        debug(lump->name + " at destruction had nonzero opencount " + std::to_string(lump->opencount));
}

int64_t LumpedFileLump_read(Lump* lump, int64_t offset, void* buf, int64_t count) {
    LumpedFileLump* l = static_cast<LumpedFileLump*>(lump);
    if (!l->index || !l->index->fh) {
        debug("lumped file not open");
        return 0;
    }
    // Cuts the request at the lump's end, so a read never runs into the next lump: with length 100
    // and offset 90, asking for 50 gives 10. At or past the end the count is 0 or less and nothing
    // is read.
    count = std::min(count, l->length - offset);
    if (offset < 0 || count <= 0) return 0;
    // Takes the 1-based start back to 0-based. Seeking on each read lets lumps share the handle in
    // any order.
    if (!file_seek(l->index->fh, l->offset - 1 + offset)) return 0;
    int64_t got = file_read(l->index->fh, buf, count);
    return std::max<int64_t>(got, 0);
}

void LumpedFileLump_writetofile(Lump* lump, File* out, int64_t position) {
    LumpedFileLump* l = static_cast<LumpedFileLump*>(lump);
    if (!l->index || !l->index->fh) {
        debug("lumped file not open");
        return;
    }
    if (!file_seek(out, position - 1)) return;
    // Sized to the lump up to the chunk limit, and at least one byte. A lump of 70000 bytes goes
    // out as 32768, 32768 and 4464.
    std::vector<char> piece(size_t(std::min<int64_t>(kWriteChunk, std::max<int64_t>(l->length, 1))));
    for (int64_t done = 0; done < l->length;) {
        int64_t want = std::min<int64_t>(int64_t(piece.size()), l->length - done);
        int64_t got = LumpedFileLump_read(lump, done, piece.data(), want);
        // A read of 0 bytes must leave the loop, since done would no longer advance.
        if (got <= 0 || file_write(out, piece.data(), got) != got) return;
        done += got;
    }
}

void FileLump_destruct(Lump* lump) {
    FileLump* fl = static_cast<FileLump*>(lump);
    if (fl->opencount != 0)
        debug(fl->name + " at destruction had nonzero opencount " + std::to_string(fl->opencount));
    if (fl->fh) {
        close_file(fl->fh);
        fl->fh = nullptr;
    }
    // Only temporary lumps lose their file. The path must be explicit; one put together from the
    // lump name is not deleted.
    if (fl->flags & kFileLumpTemporary) {
        if (fl->filename.empty())
            debug("FileLump without explicit filename marked temp");
        else
            remove_file(fl->filename);
    }
}

void FileLump_open(Lump* lump) {
    FileLump* fl = static_cast<FileLump*>(lump);
    ++fl->opencount;
    // Opened whenever it is not yet open: a temporary lump starts with one
    // opener and no open file.
    if (!fl->fh) {
        fl->fh = open_file(file_lump_path(fl), ACCESS_READ);
        if (!fl->fh) debug("FileLump_open: could not open " + file_lump_path(fl));
    }
}

void FileLump_close(Lump* lump) {
    FileLump* fl = static_cast<FileLump*>(lump);
    if (fl->opencount <= 0) return;
    // Earlier closers only lower the count; the last one closes the file.
    if (--fl->opencount > 0) return;
    if (fl->fh) {
        close_file(fl->fh);
        fl->fh = nullptr;
    }
    if (fl->flags & kFileLumpTemporary) {
        FileLump_destruct(fl);
        delete fl;
    }
}

// Unlike a lumped-file read, this does not clamp to the lump's length; the end of the file is the
// limit.
int64_t FileLump_read(Lump* lump, int64_t offset, void* buf, int64_t count) {
    FileLump* fl = static_cast<FileLump*>(lump);
    if (!fl->fh) {
        debug("open FileLump before read");
        return 0;
    }
    if (offset < 0 || count <= 0 || !file_seek(fl->fh, offset)) return 0;
    return std::max<int64_t>(file_read(fl->fh, buf, count), 0);
}

void FileLump_writetofile(Lump* lump, File* out, int64_t position) {
    // The data comes from the lump's own file, so that extracting a folder
    // lump copies it rather than leaving an empty file.
    FileLump* fl = static_cast<FileLump*>(lump);
    // A separate handle, so the lump need not be open and the position of its own handle is not
    // disturbed.
    File* in = open_file(file_lump_path(fl), ACCESS_READ);
    if (!in) {
        debug("FileLump_writetofile: could not open " + file_lump_path(fl));
        return;
    }
    if (file_seek(out, position - 1)) {
        std::vector<char> piece(static_cast<size_t>(kWriteChunk));
        int64_t got;
        while ((got = file_read(in, piece.data(), kWriteChunk)) > 0)
            if (file_write(out, piece.data(), got) != got) break;
    }
    close_file(in);
}

// ---- Reader ------------------------------------------------------------------

LumpReader* lump_reader_open(Lump* lump) {
    LumpReader* reader = new LumpReader;
    reader->lump = lump;
    reader->position = 0;
    return reader;
}

void lump_reader_close(LumpReader*& reader) {
    delete reader;
    reader = nullptr;
}

int64_t lump_reader_seek(LumpReader* reader, int64_t offset, int origin) {
    const int64_t length = reader->lump ? reader->lump->length : 0;
    // Any origin other than 1 or 2 counts from the start.
    int64_t base = origin == 1 ? reader->position : origin == 2 ? length : 0;
    // base is within 0..length, so clamping the offset first keeps the sum in range.
    offset = std::clamp<int64_t>(offset, -length - 1, length + 1);
    reader->position = std::clamp<int64_t>(base + offset, 0, length);
    return reader->position;
}

int64_t lump_reader_read(LumpReader* reader, void* buf, int64_t itemsize, int64_t itemcount) {
    if (itemsize <= 0 || itemcount <= 0) return 0;
    const int64_t length = reader->lump ? reader->lump->length : 0;
    // No more than what is left of the lump is asked for, which also keeps
    // size * count in range.
    int64_t left = length - reader->position;
    // Rounds up to one item more than fits, then cuts to what is left. With 10 bytes left, 5 items
    // of 4 become min(5, 3) * 4 = 12, then 10.
    int64_t want = std::min(std::min<int64_t>(itemcount, left / itemsize + 1) * itemsize, left);
    int64_t got = lump_read(reader->lump, reader->position, buf, want);
    reader->position = std::clamp<int64_t>(reader->position + got, 0, length);
    // A partial item is not counted though its bytes are consumed: 10 bytes read as items of 4
    // return 2 and move the position by 10.
    return got / itemsize;
}
