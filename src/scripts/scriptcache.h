// scriptcache.h - compiled scripts: reading them from their files, and the
// cache of loaded scripts with its bounded size
//
// A compiled script is the file id + ".vlz" (older: ".vlx"), unpacked from
// the game's script package into the temporary folder. Its header, 16-bit
// little-endian words: header length H in bytes (below 4 is corrupt), the
// variable count (0..256), the argument count when H >= 6 (else every
// argument is taken), the code format when H >= 8 (0: 16-bit code words,
// 1 or 2: 32-bit), and the string table's byte offset, 32 bits when H >= 12,
// 16 when H is 10. The code words follow from byte H to the end.
#pragma once
#include <cstdint>

struct RunningScript;

struct LoadedScript {
    int32_t id;
    int32_t refcount;  // running instances that use it
    int32_t totaluse;  // starts with it, reloads counted too
    int32_t lastuse;   // script_use_stamp when last used
    int32_t* code;     // signed 32-bit words, however the file stored them
    uint8_t* node_info;  // a NodeInfo byte per code word, after the code in its block
    int32_t size;      // code words, at most 65536
    int32_t vars;      // locals, arguments included
    int32_t args;      // arguments taken; 999 for headers without the field
    int32_t strtable;  // word offset of the string table in the code; 0 none
    uint32_t hash;     // of the code words
    LoadedScript* next;    // next in the same bucket
    LoadedScript** pprev;  // the link that points at this record
};

constexpr int32_t kMaxScriptWords = 65536;
constexpr int32_t kMaxScriptVars = 256;
constexpr int32_t kArgsNotGiven = 999;
constexpr int kScriptCacheBuckets = 256;  // bucket = id AND 255
constexpr int kMaxCachedScripts = 360;
constexpr int kCachedScriptsAfterEviction = 336;

struct ScriptCacheStats {
    int32_t scripts;     // loaded now
    int32_t words;       // their code words in all
    int32_t evictions;   // evict_scripts runs that freed something, since start
};
extern ScriptCacheStats script_cache_stats;
// Grows as scripts are used: the cache's coarse clock for eviction.
extern int32_t script_use_stamp;

// The cached record of id, else the script read from its file; null after
// a level-6 report. The code is checked on load: every node reachable from
// the root lies inside the code with an argument count its kind allows,
// takes no part in a cycle, and names locals the script has.
LoadedScript* load_script(int32_t id);
// Frees cached scripts, lowest score first (old, little used, large), until
// at most about target words and 336 scripts are left. Running instances
// lose theirs and reload it on their next step. Target 0 empties the cache.
void evict_scripts(int32_t target);
// Makes sure the instance has its record and code, reloading an evicted
// one; a reload that fails (or finds different code) kills every script.
// count_use counts a use for eviction.
void fetch_script_data(RunningScript& sc, bool count_use);
// Frees the record and detaches it from the instances that use it.
void free_script_data(LoadedScript* script);
// After the game's script package changed: unpacks it again and frees every
// cached script no instance uses; the others stay, and are reported.
void reload_scripts();
