// hashchains_diff_test.cpp - the lump index and the documents' name hash add
// at the end of a chain without walking it: every chain holds its entries in
// the order they came, as a list kept by hand says, through random adds and
// removals
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/hashing.h"
#include "foundation/lumpindex.h"
#include "foundation/reload.h"

namespace {

std::string random_name(std::mt19937& gen, int distinct) { return "n" + std::to_string(gen() % unsigned(distinct)); }

TEST(HashChains, LumpIndexChainsKeepTheOrderOfAdding) {
    std::mt19937 gen(5);
    for (int round = 0; round < 20; ++round) {
        LumpIndex index;
        LumpIndex_construct(index);
        std::vector<std::vector<Lump*>> expect(kLumpIndexBuckets);
        const int adds = 1 + int(gen() % 3000);
        for (int i = 0; i < adds; ++i) {
            auto* lump = new LumpedFileLump;
            lump->name = random_name(gen, 1 + round * 100);  // repeated names too
            LumpIndex_add(index, lump);
            expect[hash_string(lump->name) % kLumpIndexBuckets].push_back(lump);
        }
        for (int b = 0; b < kLumpIndexBuckets; ++b) {
            std::vector<Lump*> chain;
            for (Lump* l = index.table[b]; l; l = l->hashnext) chain.push_back(l);
            ASSERT_EQ(chain, expect[size_t(b)]) << "bucket " << b;
        }
        // A repeated name finds the first lump added under it.
        for (const auto& bucket : expect)
            for (Lump* l : bucket) {
                Lump* first = nullptr;
                for (Lump* m : bucket)
                    if (m->name == l->name) {
                        first = m;
                        break;
                    }
                ASSERT_EQ(LumpIndex_find(index, l->name), first);
            }
        LumpIndex_destruct(index);
    }
}

// Entries as a hand-kept list per bucket: (text, value) in chain order.
using Chains = std::vector<std::vector<std::pair<std::string, int>>>;

void expect_same(const ReloadNameHash* hash, const Chains& expect) {
    for (int b = 0; b < hash->bucket_count; ++b) {
        std::vector<std::pair<std::string, int>> chain;
        for (const ReloadNameHashEntry* e = hash->buckets[b]; e; e = e->next) chain.emplace_back(e->text, e->value);
        ASSERT_EQ(chain, expect[size_t(b)]) << "bucket " << b;
    }
}

TEST(HashChains, NameHashChainsThroughAddsAndRemovals) {
    std::mt19937 gen(11);
    for (int round = 0; round < 20; ++round) {
        ReloadDocument* doc = CreateDocument();
        const int buckets = 1 + int(gen() % 9);
        ReloadNameHash* hash = CreateNameHash(doc, NameHashFunction, buckets);
        ASSERT_NE(hash, nullptr);
        Chains expect(static_cast<size_t>(buckets));
        std::vector<std::string> texts;  // the entries point at these
        texts.reserve(4000);
        for (int step = 0; step < 3000; ++step) {
            const std::string name = random_name(gen, 40);
            const size_t b = NameHashFunction(name.c_str()) % uint32_t(buckets);
            auto& chain = expect[b];
            const unsigned what = gen() % 10;
            if (what < 6) {
                texts.push_back(name);
                const int value = step;
                NameHashAdd(hash, texts.back().c_str(), value);
                chain.emplace_back(name, value);
            } else {
                // Remove the n-th entry of that text, or all of them; the
                // chain's last entry among them, so later adds need a new tail.
                int matches = 0;
                for (const auto& e : chain) matches += e.first == name;
                const int n = what == 9 ? -1 : matches > 0 ? 1 + int(gen() % unsigned(matches)) : 1;
                NameHashRemove(hash, name.c_str(), n);
                int seen = 0;
                for (auto it = chain.begin(); it != chain.end();) {
                    if (it->first == name && (n == -1 || ++seen == n)) {
                        it = chain.erase(it);
                        if (n != -1) break;
                    } else {
                        ++it;
                    }
                }
            }
            if (step % 100 == 0) expect_same(hash, expect);
        }
        expect_same(hash, expect);
        // The n-th of a text is found in chain order.
        for (const auto& chain : expect) {
            std::vector<std::string> seen;
            for (const auto& e : chain) {
                seen.push_back(e.first);
                const int n = int(std::count(seen.begin(), seen.end(), e.first));
                ASSERT_EQ(NameHashFind(hash, e.first.c_str(), n), e.second);
            }
        }
        DestroyNameHash(hash);
        FreeDocument(doc);
    }
}

}  // namespace
