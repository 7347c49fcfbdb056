// scripteddraws.h - random draws a test decides: while a ScriptedDraws
// lives, rand_below answers its values in order, so a test states what the
// dice say instead of what a seed happens to give
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class ScriptedDraws {
public:
    // Each value must lie in the range of the rand_below call that takes it
    // (0..n-1); a value outside it, or a draw beyond the list, fails the test.
    explicit ScriptedDraws(std::vector<int32_t> draws = {});
    ~ScriptedDraws();
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    void add(std::vector<int32_t> draws);
    size_t left() const { return values.size() - next; }
    // The n of every rand_below call so far, in order.
    std::vector<int32_t> asked;

private:
    static int32_t draw(int32_t n);
    std::vector<int32_t> values;
    size_t next = 0;
};
