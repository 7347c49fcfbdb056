// scripteddraws.cpp
#include "support/scripteddraws.h"

#include <gtest/gtest.h>

#include "foundation/randomgen.h"

namespace {

// draw is static and gets no object, so it finds the living one here.
ScriptedDraws* active = nullptr;

}  // namespace

ScriptedDraws::ScriptedDraws(std::vector<int32_t> draws) : values(std::move(draws)) {
    EXPECT_EQ(active, nullptr) << "one ScriptedDraws at a time";
    // Set before draw is installed, because draw uses the pointer unchecked. The destructor undoes
    // the two in reverse order.
    active = this;
    set_rand_below_source(draw);
}

ScriptedDraws::~ScriptedDraws() {
    set_rand_below_source(nullptr);
    active = nullptr;
}

void ScriptedDraws::add(std::vector<int32_t> draws) { values.insert(values.end(), draws.begin(), draws.end()); }

int32_t ScriptedDraws::draw(int32_t n) {
    ScriptedDraws& self = *active;
    // Recorded first, so asked includes a draw beyond the list.
    self.asked.push_back(n);
    if (self.next >= self.values.size()) {
        ADD_FAILURE() << "rand_below(" << n << ") drawn beyond the scripted draws";
        return 0;
    }
    const int32_t v = self.values[self.next++];
    // The value is still returned after the failure.
    if (n > 0 && (v < 0 || v >= n)) ADD_FAILURE() << "scripted draw " << v << " outside rand_below(" << n << ")";
    return v;
}
