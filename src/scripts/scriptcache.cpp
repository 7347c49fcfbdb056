// scriptcache.cpp
#include "scripts/scriptcache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/lumpfiles.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "scripts/scriptcheck.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"

// Loads compiled scripts from disk, checks them and keeps them in a hash table of linked chains,
// so that running scripts can share one copy. fetch_script_data is the way in for a running
// script: it calls load_script, which reads the file on a miss, and read_script_file first evicts
// others when the word or script limit would be passed. Eviction may free a script that is in use;
// its running instances lose their pointers and fetch it again later, when hash and variable count
// must still match. The statistics must follow each link and unlink, as eviction relies on them.
ScriptCacheStats script_cache_stats{};
// Counts uses, not time: fetch_script_data moves it on by one when it gives a script a new stamp.
int32_t script_use_stamp = 0;

namespace {

std::array<LoadedScript*, kScriptCacheBuckets> script_cache{};

// The mask picks the bucket, which needs a power of two as bucket count. It also gives a valid
// index for a negative id.
LoadedScript*& bucket_of(int32_t id) { return script_cache[static_cast<size_t>(id & (kScriptCacheBuckets - 1))]; }

constexpr int kMinFileBytes = 10;
constexpr int kMinHeader = 4;
constexpr int kLastFormat = 2;
// A use stamp this close to the current one counts as recent: a script
// used again that soon leaves the stamp alone.
constexpr int32_t kRecentStamps = 10;

std::string num(int64_t n) { return std::to_string(n); }

// Low byte first and sign-extended: the bytes FF FF give -1, which the header checks then refuse
// or clamp.
int32_t word16(const unsigned char* p) { return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8))); }

// The first of the temporary folder's "id.vlz" and "id.vlx" and the game
// folder's "id.vlx" that exists; "" when none does.
std::string find_script_file(int32_t id) {
    // The id is written unsigned, so -1 looks for 4294967295.vlz.
    const std::string name = std::to_string(static_cast<uint32_t>(id));
    for (const char* ext : {".vlz", ".vlx"}) {
        const std::string path = tmpdir + name + ext;
        if (file_exists(path)) return path;
    }
    return find_file_anycase(join_path(workingdir, name + ".vlx"));
}

// The header and code of the file, or null after reporting.
LoadedScript* read_script_file(int32_t id, const std::string& path) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        scripterr("script " + num(id) + " could not be read", 6);
        return nullptr;
    }
    auto fail = [&](const std::string& message) -> LoadedScript* {
        close_file(f);
        scripterr(message, 6);
        return nullptr;
    };
    const int64_t length = file_length(f);
    // Zeroed because a file of 10 or 11 bytes fills just the first ten.
    unsigned char header[12] = {};
    if (length < kMinFileBytes || file_read(f, header, kMinFileBytes) != kMinFileBytes)
        return fail("script " + num(id) + " corrupt (" + num(length < 0 ? 0 : length) + " bytes)");
    if (length >= int64_t(sizeof header)) file_read(f, header + kMinFileBytes, sizeof header - kMinFileBytes);

    const int32_t headerlen = word16(header);
    if (headerlen < kMinHeader || headerlen > length)
        return fail("script " + num(id) + " is corrupt (header length " + num(headerlen) + ")");
    const int32_t vars = std::clamp(word16(header + 2), 0, kMaxScriptVars);
    // The header's own length tells which fields it has: 4 bytes hold the length and the variable
    // count, 6 add the arguments, 8 the format, 10 a 16-bit string table offset and 12 a 32-bit
    // one. Arguments are clamped to the variables.
    const int32_t args = headerlen >= 6 ? std::clamp(word16(header + 4), 0, vars) : kArgsNotGiven;
    const int32_t format = headerlen >= 8 ? word16(header + 6) : 0;
    if (format < 0 || format > kLastFormat) return fail("script " + num(id) + " is in an unsupported format");
    int64_t strtable_bytes = 0;
    if (headerlen >= 12)
        strtable_bytes = int32_t(uint32_t(header[8]) | uint32_t(header[9]) << 8 | uint32_t(header[10]) << 16 |
                                 uint32_t(header[11]) << 24);
    else if (headerlen == 10)
        strtable_bytes = word16(header + 8);

    const int wordsize = format == 0 ? 2 : 4;
    // The string table offset counts bytes from the start of the file and becomes an index into
    // the code words. With a file of 100 bytes, a header of 12 and 4-byte words, size is 22, and
    // an offset of 52 becomes (52 - 12) / 4 = 10. Trailing bytes short of a word are dropped.
    const int64_t size = (length - headerlen) / wordsize;
    if (size > kMaxScriptWords)
        return fail("Script " + num(id) + " exceeds maximum size by " + num(size * 100 / kMaxScriptWords - 99) + "%");
    const int64_t strtable = strtable_bytes ? (strtable_bytes - headerlen) / wordsize : 0;
    if (strtable < 0 || strtable > size) return fail("Script " + num(id) + " corrupt; bad string table offset");

    // Room is made before this script is linked in, so eviction cannot pick it. The target is what
    // the others may keep for the sum to stay within kMaxScriptWords.
    if (script_cache_stats.words + size > kMaxScriptWords || script_cache_stats.scripts >= kMaxCachedScripts)
        evict_scripts(static_cast<int32_t>(kMaxScriptWords - size));

    auto* script = static_cast<LoadedScript*>(std::calloc(1, sizeof(LoadedScript)));
    // The code words, then a node-info byte for each.
    auto* code = static_cast<int32_t*>(std::malloc(static_cast<size_t>(size > 0 ? size : 1) * (sizeof(int32_t) + 1)));
    if (!script || !code) {
        std::free(script);
        std::free(code);
        return fail("Could not allocate memory to load script");
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size * wordsize));
    file_seek(f, headerlen);
    const int64_t got = bytes.empty() ? 0 : file_read(f, bytes.data(), int64_t(bytes.size()));
    close_file(f);
    if (got != int64_t(bytes.size())) {
        std::free(script);
        std::free(code);
        scripterr("script " + num(id) + " corrupt (" + num(length) + " bytes)", 6);
        return nullptr;
    }
    for (int64_t i = 0; i < size; ++i) {
        const unsigned char* p = bytes.data() + i * wordsize;
        code[i] = wordsize == 2 ? word16(p)
                                : int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                          uint32_t(p[3]) << 24);
    }
    auto* info = reinterpret_cast<uint8_t*>(code + size);
    // Nodes start out as illegal before the check gets the array.
    std::memset(info, niIllegal, static_cast<size_t>(size));
    const std::string fault = script_code_fault(code, static_cast<int32_t>(size), vars, info);
    if (!fault.empty()) {
        std::free(script);
        std::free(code);
        scripterr("script " + num(id) + " is corrupt (" + fault + ")", 6);
        return nullptr;
    }

    script->id = id;
    script->code = code;
    script->node_info = info;
    script->size = static_cast<int32_t>(size);
    script->vars = vars;
    script->args = args;
    script->strtable = static_cast<int32_t>(strtable);
    // Taken over the widened words rather than the file's bytes; fetch_script_data compares it to
    // tell whether a reloaded script is still the same code.
    script->hash = hash_bytes(code, static_cast<size_t>(size) * sizeof(int32_t));
    return script;
}

}  // namespace

LoadedScript* load_script(int32_t id) {
    // A reference to the bucket, not a copy of its head: reading the file may evict scripts from
    // this same chain, and the link below must see the chain as it is then.
    LoadedScript*& head = bucket_of(id);
    for (LoadedScript* s = head; s; s = s->next)
        if (s->id == id) return s;

    const std::string path = find_script_file(id);
    if (path.empty()) {
        scripterr("script id " + num(id) + " does not exist", 6);
        return nullptr;
    }
    LoadedScript* script = read_script_file(id, path);
    if (!script) return nullptr;

    script_cache_stats.scripts += 1;
    script_cache_stats.words += script->size;
    script->next = head;
    // pprev points at whichever pointer leads to this script, the bucket or the previous script's
    // next. free_script_data can so unlink it without walking the chain.
    script->pprev = &head;
    if (head) head->pprev = &script->next;
    head = script;
    return script;
}

void free_script_data(LoadedScript* script) {
    if (!script) return;
    script_cache_stats.words -= script->size;
    script_cache_stats.scripts -= 1;
    std::free(script->code);
    if (script->next) script->next->pprev = script->pprev;
    *script->pprev = script->next;
    // Running instances point into the block just freed. Clearing their three pointers makes
    // fetch_script_data load the script again before they go on.
    if (script->refcount != 0) {
        for (int i = 0; i <= active_script; ++i) {
            RunningScript& sc = running_scripts[static_cast<size_t>(i)];
            if (sc.loaded == script) {
                sc.loaded = nullptr;
                sc.code = nullptr;
                sc.node_info = nullptr;
            }
        }
    }
    std::free(script);
}

void evict_scripts(int32_t target) {
    struct Scored {
        LoadedScript* script;
        int32_t score;
    };
    // The scripts are gathered before any is freed, because freeing changes the chains being
    // walked.
    std::vector<Scored> order;
    order.reserve(static_cast<size_t>(std::max(script_cache_stats.scripts, 0)));
    for (LoadedScript* head : script_cache) {
        for (LoadedScript* s = head; s; s = s->next) {
            // Low scores go first. Age is zero or negative and stops at -400; usage counts fully
            // up to 99, then a sixteenth, and stops at 200; each 64 words cost a point. A script
            // last used 50 stamps ago, with 260 uses and 640 words, scores -50 + 110 - 10 = 50.
            const int32_t age = std::max(s->lastuse - script_use_stamp, -400);
            const int32_t usage = s->totaluse < 100 ? s->totaluse : s->totaluse < 1700 ? s->totaluse / 16 + 94 : 200;
            order.push_back({s, age + usage - s->size / 64});
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Scored& a, const Scored& b) { return a.score < b.score; });

    // Above half the limit, free down to about three quarters of it, so the
    // next loads do not evict again at once.
    int32_t t = target;
    // The factor is 1 at half the limit and falls to 0.75 at the full limit.
    if (target > kMaxScriptWords / 2)
        t = static_cast<int32_t>(
            std::nearbyint(target * (1.0 - (target - kMaxScriptWords / 2) * 0.5 / kMaxScriptWords)));

    bool freed = false;
    for (const Scored& s : order) {
        // Both the words and the number of scripts must be low enough before it stops, so many
        // small scripts can be freed even when words are plentiful.
        if (script_cache_stats.words <= t && script_cache_stats.scripts <= kCachedScriptsAfterEviction) break;
        free_script_data(s.script);
        freed = true;
    }
    // Counts passes that freed something, not scripts.
    if (freed) script_cache_stats.evictions += 1;
}

void fetch_script_data(RunningScript& sc, bool count_use) {
    if (!sc.loaded) {
        LoadedScript* script = load_script(sc.id);
        // An instance needs its code_hash and vars set before it comes here unloaded, or it is
        // taken for a changed script.
        if (script && (script->hash != sc.code_hash || script->vars != sc.vars)) {
            // Its positions, stack frames and locals belong to the script it
            // started as.
            scripterr("script " + num(sc.id) + " changed while it was running", 6);
            script = nullptr;
        }
        if (!script) {
            // The failure stops all scripts, not just this one, and sc gets no code, so a caller
            // cannot take a return as proof that the script is loaded.
            kill_all_scripts();
            return;
        }
        sc.loaded = script;
        sc.code = script->code;
        sc.node_info = script->node_info;
        script->refcount += 1;
        if (count_use) script->totaluse += 1;
    }
    // At stamp 25 a script last stamped 15 gets 26, while one stamped 16 keeps its own. A script
    // in steady use therefore does not push the count up at each fetch.
    if (count_use && sc.loaded->lastuse <= script_use_stamp - kRecentStamps) {
        script_use_stamp += 1;
        sc.loaded->lastuse = script_use_stamp;
    }
}

void reload_scripts() {
    const std::string package = find_file_anycase(lumpbase + ".vlp");
    // Unpacked before the cache is emptied, into the folder find_script_file searches first, so
    // later loads find the new files.
    if (!package.empty()) unlump_all(package, tmpdir, false);
    int kept = 0;
    for (LoadedScript*& head : script_cache) {
        LoadedScript* s = head;
        while (s) {
            // Read before the script is freed, as its memory is gone afterwards.
            LoadedScript* next = s->next;
            if (s->refcount == 0) {
                free_script_data(s);
            } else {
                // A script in use stays cached with its old code, and load_script keeps returning
                // that copy until it is freed.
                debug_info("not reloading script " + scriptname(s->id) +
                           " because it's in use: refcount=" + num(s->refcount));
                kept += 1;
            }
            s = next;
        }
    }
    if (kept > 0) show_message_wait(num(kept) + " scripts are in use and couldn't be freed (see g_debug.txt for details)");
}
