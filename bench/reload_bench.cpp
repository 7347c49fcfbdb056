// Tree documents: a 100,000-node document built and saved, the same loaded
// eagerly, and 10,000 searches by name among 1,000 children; then the goals:
// a 32 MiB, 2.4-million-node document loaded whole against reading its file,
// saved against writing, syncing and renaming the same bytes, and appending
// children of 16,384 distinct names against appending children of one name.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "foundation/arena.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"

namespace {

constexpr int kNodes = 100000;

std::string bench_path(const char* name = "torvanel_bench_doc.reld") {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// Groups of ten under the root, the way save games hold per-slot records.
ReloadDocument* build_document() {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "save");
    SetRootNode(doc, root);
    int made = 1;
    for (int g = 0; made < kNodes; ++g) {
        ReloadNode* group = AppendChildInt(root, "record", g);
        ++made;
        for (int i = 0; i < 9 && made < kNodes; ++i, ++made) {
            switch (i % 3) {
                case 0: AppendChildInt(group, "stat", g * 31 + i); break;
                case 1: AppendChildString(group, "name", "entry"); break;
                default: AppendChildFloat(group, "rate", g * 0.25); break;
            }
        }
    }
    return doc;
}

void BM_BuildAndSave100k(benchmark::State& state) {
    const std::string path = bench_path();
    for (auto _ : state) {
        ReloadDocument* doc = build_document();
        SerializeBin(path, doc);
        FreeDocument(doc);
    }
    std::remove(path.c_str());
}

void BM_LoadEager100k(benchmark::State& state) {
    const std::string path = bench_path();
    ReloadDocument* doc = build_document();
    SerializeBin(path, doc);
    FreeDocument(doc);
    for (auto _ : state) {
        ReloadDocument* loaded = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
        benchmark::DoNotOptimize(loaded);
        FreeDocument(loaded);
    }
    std::remove(path.c_str());
}

void BM_FindChildByName10kAmong1000(benchmark::State& state) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("child" + std::to_string(i));
        AppendChild(root, names.back().c_str());
    }
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(FindChildByName(root, names[(i * 7919) % 1000].c_str()));
    }
    FreeDocument(doc);
}

// ---- The large document --------------------------------------------------------

// 240,000 records of ten nodes (an int with three ints, three 12-byte
// strings and three floats below it): 14 bytes a node, 32 MiB in all.
constexpr int kLargeGroups = 240000;

ReloadDocument* build_large_document() {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "save");
    SetRootNode(doc, root);
    for (int g = 0; g < kLargeGroups; ++g) {
        ReloadNode* group = AppendChildInt(root, "record", 100000 + g);
        for (int i = 0; i < 9; ++i) {
            switch (i % 3) {
                case 0: AppendChildInt(group, "stat", (g + i) % 100); break;
                case 1: AppendChildString(group, "name", "entry-" + std::to_string(100000 + g)); break;
                default: AppendChildFloat(group, "rate", g * 0.25); break;
            }
        }
    }
    return doc;
}

const std::string& large_document_file() {
    static const std::string path = [] {
        const std::string p = bench_path("torvanel_bench_large.reld");
        ReloadDocument* doc = build_large_document();
        if (!SerializeBin(p, doc)) std::abort();
        FreeDocument(doc);
        std::atexit([] { std::remove(bench_path("torvanel_bench_large.reld").c_str()); });
        return p;
    }();
    return path;
}

// The yardstick of loading: the file read into a buffer of its own.
void read_whole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    char* buf = static_cast<char*>(std::malloc(size_t(size)));
    for (off_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, buf + done, size_t(size - done));
        if (n <= 0) std::abort();
        done += n;
    }
    benchmark::DoNotOptimize(buf);
    std::free(buf);
    ::close(fd);
}

void BM_LoadWhole32MiB(benchmark::State& state) {
    const std::string& path = large_document_file();
    ReloadDocument* loaded = nullptr;
    bench_ratio::against(
        state, 3.0, [&] { loaded = LoadDocument(path, LOAD_WHOLE_DOCUMENT); }, [&] { read_whole(path); },
        [&] {
            FreeDocument(loaded);
            loaded = nullptr;
        });
    if (!loaded) state.SkipWithError("the document did not load");
    FreeDocument(loaded);
}

// The floor of loading: the memory the tree needs, taken from a new heap
// and written once - a node record for each of the 2.4 million nodes and a
// block for each string value - with no file read at all. The records hold
// the fields a node must have (name, value, links to parent, children and
// siblings, its document, the deferred children's place in the file), so a
// whole tree is several times the size of its file, and new memory comes
// from the system cleared a page at a time.
void BM_LoadFloorNodeMemory(benchmark::State& state) {
    const std::string& path = large_document_file();
    Arena* heap = nullptr;
    constexpr int kAllNodes = kLargeGroups * 10 + 1;
    constexpr int kStrings = kLargeGroups * 3;
    bench_ratio::against(
        state, 3.0,
        [&] {
            heap = arena_create();
            for (int i = 0; i < kAllNodes; ++i) {
                void* mem = arena_alloc_sized(heap, sizeof(ReloadNode));
                benchmark::DoNotOptimize(new (mem) ReloadNode{});
            }
            for (int i = 0; i < kStrings; ++i) benchmark::DoNotOptimize(arena_alloc(heap, 13));
        },
        [&] { read_whole(path); },
        [&] {
            arena_destroy(heap);
            heap = nullptr;
        });
    arena_destroy(heap);
}

std::string file_bytes(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, size_t(n));
    ::close(fd);
    return bytes;
}

// The yardstick of saving: the same bytes written, synced and renamed.
void write_sync_rename(const std::string& bytes, const std::string& path) {
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += size_t(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), path.c_str());
}

void BM_SerializeBin32MiB(benchmark::State& state) {
    const std::string& path = large_document_file();
    ReloadDocument* doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    const std::string bytes = file_bytes(path);
    const std::string out = bench_path("torvanel_bench_saved.reld");
    const std::string copy = bench_path("torvanel_bench_copied.reld");
    bench_ratio::against(
        state, 2.0, [&] { SerializeBin(out, doc); }, [&] { write_sync_rename(bytes, copy); });
    FreeDocument(doc);
    std::remove(out.c_str());
    std::remove(copy.c_str());
}

// The floor of saving: the same bytes written, synced and renamed, after a
// walk that reads every node record of the tree in document order, as any
// writer must. The records of 2.4 million nodes lie in about 200 MB.
int64_t walk_tree(const ReloadNode* node) {
    int64_t sum = 0;
    for (; node; node = node->next_sibling)
        sum += node->name_index + node->kind + node->int_value + node->child_count + walk_tree(node->first_child);
    return sum;
}

void BM_SaveFloorTreeWalk(benchmark::State& state) {
    const std::string& path = large_document_file();
    ReloadDocument* doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    const std::string bytes = file_bytes(path);
    const std::string out = bench_path("torvanel_bench_walked.reld");
    const std::string copy = bench_path("torvanel_bench_copied.reld");
    bench_ratio::against(
        state, 2.0,
        [&] {
            benchmark::DoNotOptimize(walk_tree(doc->root));
            write_sync_rename(bytes, out);
        },
        [&] { write_sync_rename(bytes, copy); });
    FreeDocument(doc);
    std::remove(out.c_str());
    std::remove(copy.c_str());
}

// ---- Many names --------------------------------------------------------------------

constexpr int kDistinctNames = 16384;

const std::vector<std::string>& distinct_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kDistinctNames; ++i) v.push_back("field" + std::to_string(i));
        return v;
    }();
    return names;
}

// A new document and kDistinctNames children of it, named by name(i).
template <typename Name>
ReloadDocument* append_children(Name name) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "root");
    SetRootNode(doc, root);
    for (int i = 0; i < kDistinctNames; ++i) AppendChildInt(root, name(i), i);
    return doc;
}

void BM_AppendChildInt16kNames(benchmark::State& state) {
    const std::vector<std::string>& names = distinct_names();
    ReloadDocument* a = nullptr;
    ReloadDocument* b = nullptr;
    bench_ratio::against(
        state, 3.0, [&] { a = append_children([&](int i) { return names[size_t(i)].c_str(); }); },
        [&] { b = append_children([&](int) { return "field"; }); },
        [&] {
            FreeDocument(a);
            FreeDocument(b);
            a = b = nullptr;
        });
    FreeDocument(a);
    FreeDocument(b);
}

// The floor of the many-names case: before a new name is added, the name
// hash (65 chains, each kept in the order its names came) must be walked to
// the end of the name's chain to know it is new. This is that walk alone, for
// the same names, against the same one-name yardstick.
void BM_NameHashWalk16kNames(benchmark::State& state) {
    const std::vector<std::string>& names = distinct_names();
    ReloadDocument* b = nullptr;
    ReloadDocument* walked = nullptr;
    bench_ratio::against(
        state, 3.0,
        [&] {
            walked = CreateDocument();
            for (int i = 0; i < kDistinctNames; ++i) {
                benchmark::DoNotOptimize(FindStringIndex(names[size_t(i)].c_str(), walked));
                NameHashAdd(walked->name_hash, names[size_t(i)].c_str(), i + 1);
            }
        },
        [&] { b = append_children([&](int) { return "field"; }); },
        [&] {
            FreeDocument(walked);
            FreeDocument(b);
            walked = b = nullptr;
        });
    FreeDocument(walked);
    FreeDocument(b);
}

}  // namespace

BENCHMARK(BM_BuildAndSave100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEager100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChildByName10kAmong1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWhole32MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_LoadFloorNodeMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_SerializeBin32MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_SaveFloorTreeWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_AppendChildInt16kNames)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_NameHashWalk16kNames)->Unit(benchmark::kMillisecond)->UseManualTime();
