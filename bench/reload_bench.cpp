// Tree documents: a 100,000-node document built and saved, the same loaded
// eagerly, and 10,000 searches by name among 1,000 children.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/reload.h"
#include "foundation/reloadnodes.h"

namespace {

constexpr int kNodes = 100000;

std::string bench_path() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/torvanel_bench_doc.reld";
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

}  // namespace

BENCHMARK(BM_BuildAndSave100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEager100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChildByName10kAmong1000)->Unit(benchmark::kMillisecond);
