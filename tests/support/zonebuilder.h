// zonebuilder.h - "zonemap" documents for tests, written from a plain list
// of zones and their tiles by a writer of their own (not the game's)
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TestZone {
    int32_t id;
    std::string name;
    std::vector<std::pair<int32_t, int32_t>> tiles;  // (x, y)
    std::array<int32_t, 3> extra{};
};

// The document for a wide x high map: "w", "h", "zones" (every zone, with
// its name and non-zero extras), then "rows" with each zone's spans.
void write_test_zone_lump(const std::string& path, int32_t wide, int32_t high, const std::vector<TestZone>& zones);
