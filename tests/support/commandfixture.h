// commandfixture.h - running a script command or two in a test: the value
// one command gives, and a sequence of commands run for their effects
#pragma once
#include <cstdint>
#include <string>

#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

class CommandTest : public ScriptTest {
protected:
    // Runs "do(setvar(&g0, expr))" as a fresh script (globals 0 before);
    // global 0 afterwards. extra_header goes before the root (for example
    // "size 300").
    int32_t value(const std::string& expr, const std::string& extra_header = "") {
        run_fresh(extra_header + "\ndo(setvar(&g0, " + expr + "))");
        return globals[0];
    }
    // Runs "do(" + commands + ")" as a fresh script.
    void run_commands(const std::string& commands) { run_fresh("do(" + commands + ")"); }
    // The log's lines since the last call, so that each check sees its own.
    std::string new_log() {
        const std::string log = read_log();
        const std::string fresh = log.substr(seen);
        seen = log.size();
        return fresh;
    }

private:
    size_t seen = 0;
};
