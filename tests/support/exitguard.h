// exitguard.h - an end of the program that a test did not ask for fails it
//
// Every test program ends the process through end_process only where a test
// says it expects that (EXPECT_PROGRAM_EXIT); anywhere else the test program
// stops at once with code 97, so that a test reaching an exit by mistake
// cannot pass by ending the process with code 0.
#pragma once
#include <gtest/gtest.h>

// Allows the next end of the program (inside a death test's child).
void expect_program_exit();

// The statement ends the program with the exit code, printing what matches
// the regular expression on stderr.
#define EXPECT_PROGRAM_EXIT(statement, code, regex) \
    EXPECT_EXIT(                                    \
        {                                           \
            expect_program_exit();                  \
            statement;                              \
        },                                          \
        ::testing::ExitedWithCode(code), regex)
