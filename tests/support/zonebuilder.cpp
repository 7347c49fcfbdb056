// zonebuilder.cpp
#include "support/zonebuilder.h"

#include <algorithm>

#include "foundation/reload.h"
#include "foundation/reloadnodes.h"

namespace {

// Alternating runs, outside first, each run over 255 as 255, 0, the rest.
std::string spans_of(const std::vector<bool>& inside) {
    // Outside, outside, inside, inside, inside, outside gives the runs 2, 3. A row that starts
    // inside gets a leading 0, because the first run counts as outside.
    std::vector<int> runs;
    bool state = false;
    int run = 0;
    for (bool in : inside) {
        if (in == state) {
            ++run;
        } else {
            runs.push_back(run);
            state = !state;
            run = 1;
        }
    }
    if (state) runs.push_back(run);  // a trailing outside run says nothing
    std::string bytes;
    for (int r : runs) {
        // The zero-length run of the opposite state keeps the alternation: 300 becomes 255, 0, 45,
        // while exactly 255 stays one byte.
        while (r > 255) {
            bytes += static_cast<char>(255);
            bytes += '\0';
            r -= 255;
        }
        bytes += static_cast<char>(r);
    }
    return bytes;
}

}  // namespace

void write_test_zone_lump(const std::string& path, int32_t wide, int32_t high, const std::vector<TestZone>& zones) {
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "zonemap");
    SetRootNode(doc, root);
    SetChildInt(root, "w", wide);
    SetChildInt(root, "h", high);
    ReloadNode* list = AppendChild(root, "zones");
    for (const TestZone& z : zones) {
        ReloadNode* zone = AppendChildInt(list, "zone", z.id);
        if (!z.name.empty()) SetChildString(zone, "name", z.name);
        for (int k = 0; k < 3; ++k)
            if (z.extra[size_t(k)]) SetChildInt(AppendChildInt(zone, "extra", k), "int", z.extra[size_t(k)]);
    }
    ReloadNode* rows = AppendChild(root, "rows");
    for (int32_t y = 0; y < high; ++y) {
        ReloadNode* row = AppendChildInt(rows, "y", y);
        for (const TestZone& z : zones) {
            // Marking tiles in a row of flags makes their order and duplicates irrelevant, and
            // tiles beyond the map's width are dropped. Zones may overlap, as each has its own
            // flags.
            std::vector<bool> inside(size_t(wide), false);
            bool any = false;
            for (auto [x, ty] : z.tiles)
                if (ty == y && x >= 0 && x < wide) inside[size_t(x)] = any = true;
            // A zone without tiles in this row gets no node here, though the row's own "y" node is
            // still written.
            if (!any) continue;
            const std::string spans = spans_of(inside);
            ReloadNode* zone = AppendChildInt(row, "zone", z.id);
            // The length is passed because spans may contain zero bytes.
            SetNodeBytes(AppendChild(zone, "spans"), spans.data(), int(spans.size()));
        }
    }
    SerializeBin(path, doc);
    FreeDocument(doc);
}
