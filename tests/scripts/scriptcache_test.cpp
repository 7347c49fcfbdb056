// scriptcache_test.cpp
#include "scripts/scriptcache.h"

#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "scripts/commandtable.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/capture_screens.h"
#include "support/lumpbuilder.h"
#include "support/scriptfixture.h"

namespace {

// Checks how compiled scripts are read from file, validated, cached, evicted and fetched again
// while instances of them wait. The tests write files numbered by script id, either byte by byte
// or from the fixture's small script language, then load or run them and compare the record, the
// cache counters and the log. The probe command leaves its instance waiting, so a test can evict
// or replace the script under it; setting the state to ssReturn and calling run() lets it go on.
constexpr int kWaitProbe = 602;

void wait_probe() {
    // Marks the running instance as waiting, so the run stops here with the instance still alive.
    RunningScript& sc = running_scripts[static_cast<size_t>(active_script)];
    sc.state = ssWait;
    sc.wait_arg = script_args[0];
}

// Little-endian 16- and 32-bit words, written out byte by byte.
std::string w16(std::initializer_list<int> words) {
    // Masking keeps the low 16 bits, so -2 is written as FE FF and 300 as 2C 01.
    std::string out;
    for (int w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>((w >> 8) & 0xFF);
    }
    return out;
}
std::string w32(std::initializer_list<int32_t> words) {
    std::string out;
    // The cast to unsigned makes the shift of a negative word give its two's complement bytes.
    for (int32_t w : words)
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((static_cast<uint32_t>(w) >> shift) & 0xFF);
    return out;
}

class ScriptCache : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        register_script_command(kWaitProbe, wait_probe);
    }
    // The report lines logged while the statement ran.
    template <typename F>
    std::string logged_by(F statement) {
        const size_t before = read_log().size();
        statement();
        return read_log().substr(before);
    }
};

// Header forms, each file built byte by byte: the root is do() at word 0.
TEST_F(ScriptCache, HeaderForms) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t vars, args, strtable, size;
    };
    // The first word is the header's length, and the code starts right after it. A string table is
    // given as a byte offset from the start of the file and kept as a word index into the code:
    // with a 10-byte header, 22 becomes (22 - 10) / 4 = 3. Without an argument count in the
    // header, args is 999.
    const Case cases[] = {
        {"4 bytes: no argument count, 16-bit code, no string table", w16({4, 2}) + w16({2, 0, 0, 7}), 2, 999, 0, 4},
        {"6 bytes: the argument count", w16({6, 3, 1}) + w16({2, 0, 0}), 3, 1, 0, 3},
        {"argument count held to the variable count", w16({6, 3, 9}) + w16({2, 0, 0}), 3, 3, 0, 3},
        {"variable count held to 256", w16({6, 300, 0}) + w16({2, 0, 0}), 256, 0, 0, 3},
        {"8 bytes: 32-bit code", w16({8, 0, 0, 1}) + w32({2, 0, 0}), 0, 0, 0, 3},
        {"10 bytes: a 16-bit string table", w16({10, 0, 0, 2, 22}) + w32({2, 0, 0, 3, 0}), 0, 0, 3, 5},
        {"11 bytes: no string table", w16({11, 0, 0, 1, 19}) + std::string(1, '\0') + w32({2, 0, 0, 0}), 0, 0, 0, 4},
        {"12 bytes: a 32-bit string table", w16({12, 0, 0, 2}) + w32({20}) + w32({2, 0, 0, 1, 0}), 0, 0, 2, 5},
        {"a trailing partial word is ignored", w16({8, 0, 0, 1}) + w32({2, 0, 0}) + "xy", 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reuses id 7, so the cached record of the case before has to go first.
        reset_scripts();
        write_test_file(tmpdir + "7.vlz", c.bytes);
        LoadedScript* s = load_script(7);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->vars, c.vars);
        EXPECT_EQ(s->args, c.args);
        EXPECT_EQ(s->strtable, c.strtable);
        EXPECT_EQ(s->size, c.size);
        EXPECT_EQ(s->refcount, 0);
        EXPECT_EQ(load_script(7), s);  // the cached record
    }
    // Holding a count to its limit is silent.
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptCache, SixteenBitWordsAreSignExtended) {
    // do(setvar(0, -1)) in 16-bit words: the number's id is 0xFFFF.
    write_test_file(tmpdir + "7.vlz", w16({4, 0}) + w16({2, 0, 1, 4, 5, 16, 2, 9, 12, 1, 0, 0, 1, 0xFFFF, 0}));
    LoadedScript* s = load_script(7);
    ASSERT_NE(s, nullptr);
    // Word 13 is the id of the number node at 12; read as unsigned it would be 65535.
    EXPECT_EQ(s->code[13], -1);
    run_script(7);
    EXPECT_EQ(globals[0], -1);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptCache, AHandBuiltScriptRuns) {
    // vars 1, args 1, 32-bit: do(setvar(0, add(l0, 5))), the nodes at 0, 4, 9, 12, 17, 20.
    write_test_file(tmpdir + "7.vlz", w16({12, 1, 1, 1}) + w32({0}) +
                                          w32({2, 0, 1, 4, 5, 16, 2, 9, 12, 1, 0, 0, 5, 6, 2, 17, 20, 4, 0, 0, 1, 5, 0}));
    // The argument 37 becomes local 0, and 37 + 5 = 42 goes to global 0.
    run_script(7, {37});
    EXPECT_EQ(globals[0], 42);
    EXPECT_EQ(read_log(), "");
}

// Each damaged file gives one level-6 report and no script.
TEST_F(ScriptCache, DamagedFilesAreRefused) {
    std::string many_args = "do(cmd1(";
    for (int i = 0; i < 40; ++i) many_args += i ? ", 0" : "0";
    many_args += "))";
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Offsets are counted in code words. The root do() with one argument takes words 0 to 3, so
    // its argument node sits at 4, and a raw node [6 1 1 999] fills 4 to 7, which gives the 8 code
    // words named in the messages.
    const Case cases[] = {
        {"9 bytes", std::string(9, '\x0A'), "script 7 corrupt (9 bytes)"},
        {"header below 4", w16({2, 0, 2, 0, 0}), "script 7 is corrupt (header length 2)"},
        {"negative header", w16({-2, 0, 2, 0, 0}), "script 7 is corrupt (header length -2)"},
        {"header beyond the file", w16({400, 0, 0, 1}) + w32({2, 0, 0}), "script 7 is corrupt (header length 400)"},
        {"format 3", w16({8, 0, 0, 3}) + w32({2, 0, 0}), "script 7 is in an unsupported format"},
        {"format -1", w16({8, 0, 0, -1}) + w32({2, 0, 0}), "script 7 is in an unsupported format"},
        {"string table past the code", w16({12, 0, 0, 1}) + w32({100}) + w32({2, 0, 0}),
         "Script 7 corrupt; bad string table offset"},
        {"string table inside the header", w16({12, 0, 0, 1}) + w32({2}) + w32({2, 0, 0}),
         "Script 7 corrupt; bad string table offset"},
        {"65537 words", w16({8, 0, 0, 1}) + w32({2, 0, 0}) + std::string(65534 * 4, '\0'),
         "Script 7 exceeds maximum size by 1%"},
        {"no code", w16({10, 0, 0, 1, 0}), "script 7 is corrupt (node at 0 lies outside its 0 code words)"},
        {"argument count 40", assemble_script(many_args), "script 7 is corrupt (command node at 4 has 40 arguments)"},
        {"an argument outside the code", assemble_script("do([6 1 1 999])"),
         "script 7 is corrupt (node at 999 lies outside its 8 code words)"},
        {"a negative argument offset", assemble_script("do([6 1 1 -4])"),
         "script 7 is corrupt (node at -4 lies outside its 8 code words)"},
        {"arguments past the code", assemble_script("do([6 1 5 0])"),
         "script 7 is corrupt (the 5 arguments of the node at 4 run past the code)"},
        {"a negative argument count", assemble_script("do([6 1 -1])"),
         "script 7 is corrupt (the -1 arguments of the node at 4 run past the code)"},
        {"a self-argument", assemble_script("do(x: [2 0 1 *x])"), "script 7 is corrupt (node at 4 is its own argument)"},
        {"a cycle", assemble_script("do(a: do(do(*a)))"), "script 7 is corrupt (node at 4 contains itself)"},
        {"math without arguments", assemble_script("do(add())"), "script 7 is corrupt (math node at 4 has 0 arguments)"},
        {"math with three", assemble_script("do(add(1, 2, 3))"),
         "script 7 is corrupt (math node at 4 has 3 arguments)"},
        {"if with two", assemble_script("do(if(1, then()))"), "script 7 is corrupt (if node at 4 has 2 arguments)"},
        {"return without a value", assemble_script("do(return())"),
         "script 7 is corrupt (return node at 4 has 0 arguments)"},
        {"break with two", assemble_script("do(break(1, 1))"), "script 7 is corrupt (break node at 4 has 2 arguments)"},
        {"switch with one", assemble_script("do(switch(1))"), "script 7 is corrupt (switch node at 4 has 1 arguments)"},
        {"local 99 of 3", assemble_script("vars 3\ndo(setvar(0, l99))"),
         "script 7 is corrupt (local 99 at 12, of 3 variables)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_scripts();
        write_test_file(tmpdir + "7.vlz", c.bytes);
        LoadedScript* s = nullptr;
        const std::string log = logged_by([&] { s = load_script(7); });
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(log, "Scripterr(6): " + c.message + "\r\n");
        // A refused file must leave nothing counted, or the cache would fill up with words no
        // record holds.
        EXPECT_EQ(script_cache_stats.scripts, 0);
        EXPECT_EQ(script_cache_stats.words, 0);
    }
}

TEST_F(ScriptCache, SharedArgumentsAreNoCycle) {
    // The node x is reached twice, 12 + 12 = 24, but never below itself. The cycle check must
    // therefore look at the nodes on the current path, not at the ones seen before.
    script(7, "do(setvar(0, add(x: multiply(3, 4), *x)))");
    run_script(7);
    EXPECT_EQ(globals[0], 24);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptCache, AMissingScriptAndTheOrderOfItsFiles) {
    EXPECT_EQ(logged_by([] { EXPECT_EQ(load_script(7), nullptr); }), "Scripterr(6): script id 7 does not exist\r\n");
    // Each file is added while the earlier ones stay, so the new value of vars shows which one
    // wins: .vlz in tmpdir before .vlx there, and that before the one in workingdir.
    makedir(workingdir);
    write_script(workingdir + "/", 7, "vars 3\ndo()", ".vlx");
    EXPECT_EQ(load_script(7)->vars, 3);
    reset_scripts();
    script(7, "vars 2\ndo()", ".vlx");
    EXPECT_EQ(load_script(7)->vars, 2);
    reset_scripts();
    script(7, "vars 1\ndo()", ".vlz");
    EXPECT_EQ(load_script(7)->vars, 1);
}

TEST_F(ScriptCache, TwoThousandLoadsOfDistinctScriptsEvictThirtyThreeTimes) {
    // 219 scripts of 300 words make 65700 words, too many for the cache, so here the word limit
    // forces eviction and not the limit of 360 scripts. After the cache first fills, about 1780
    // loads share 33 evictions, so each one frees a batch of some 54 scripts.
    for (int id = 1; id <= 2000; ++id) script(id, "size 300\ndo()");
    for (int id = 1; id <= 2000; ++id) {
        ASSERT_NE(load_script(id), nullptr);
        ASSERT_LE(script_cache_stats.words, kMaxScriptWords);
        ASSERT_LE(script_cache_stats.scripts, kMaxCachedScripts);
    }
    EXPECT_EQ(script_cache_stats.evictions, 33);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptCache, ThreeHundredAndSixtyCachedScriptsEvictBeforeTheNext) {
    for (int id = 1; id <= 361; ++id) script(id, "do()");
    for (int id = 1; id <= 360; ++id) load_script(id);
    EXPECT_EQ(script_cache_stats.scripts, 360);
    EXPECT_EQ(script_cache_stats.evictions, 0);
    load_script(361);
    EXPECT_EQ(script_cache_stats.evictions, 1);
    // Eviction runs before the new script is added, hence the one above the level it leaves.
    EXPECT_EQ(script_cache_stats.scripts, kCachedScriptsAfterEviction + 1);
}

TEST_F(ScriptCache, EvictionFreesTheOldAndLittleUsedFirst) {
    // 70 scripts of 900 words: the 73rd load crosses the limit. Script 1 is
    // used often and lately, so it stays; script 2, equally large but
    // never started, goes.
    for (int id = 1; id <= 73; ++id) script(id, "size 900\ndo()");
    for (int id = 1; id <= 72; ++id) load_script(id);
    for (int i = 0; i < 20; ++i) run_script(1);
    load_script(73);
    EXPECT_EQ(script_cache_stats.evictions, 1);
    LoadedScript* kept = load_script(1);
    // A record read anew would start with a use count of 0, so this shows the old one survived.
    EXPECT_GT(kept->totaluse, 0);
    EXPECT_EQ(script_cache_stats.evictions, 1);  // script 1 was still cached
    const int32_t before = script_cache_stats.scripts;
    load_script(2);  // freed: read again
    EXPECT_EQ(script_cache_stats.scripts, before + 1);
}

TEST_F(ScriptCache, InstancesShareARecordAndRefetchItAfterEviction) {
    // Each instance waits and then adds one to global 0, so the final 2 shows that both finished.
    script(3, "do(cmd602(1), setvar(0, add(g0, 1)))");
    run_script(3);
    run_script(3);
    LoadedScript* s = load_script(3);
    EXPECT_EQ(s->refcount, 2);
    EXPECT_EQ(s->totaluse, 2);

    // A limit of 0 evicts even scripts in use; their instances stay but lose their pointers, so
    // code must be fetched again before it is read.
    evict_scripts(0);
    EXPECT_EQ(script_cache_stats.scripts, 0);
    EXPECT_EQ(running_scripts[0].loaded, nullptr);
    EXPECT_EQ(running_scripts[1].code, nullptr);
    fetch_script_data(running_scripts[1], false);
    fetch_script_data(running_scripts[0], false);
    EXPECT_EQ(load_script(3)->refcount, 2);

    evict_scripts(0);
    // The upper instance goes first because the lower is suspended under it.
    running_scripts[1].state = ssReturn;  // both waits end; each refetches on its step
    run();
    running_scripts[0].state = ssReturn;
    run();
    EXPECT_EQ(globals[0], 2);
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(load_script(3)->refcount, 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptCache, ReloadFreesTheScriptsNotInUseAndUnpacksThePackage) {
    makedir(workingdir);
    script(3, "do(cmd602(1))");
    script(4, "vars 1\ndo()");
    script(5, "do()");
    run_script(3);  // waits
    load_script(4);
    load_script(5);
    // Only the package holds the version with 6 variables, so vars = 6 below proves that the
    // reload unpacked it.
    write_test_file(lumpbase + ".vlp", lump_entry("4.vlz", assemble_script("vars 6\ndo()")));
    CaptureScreens screens;
    reload_scripts();
    EXPECT_EQ(script_cache_stats.scripts, 1);
    EXPECT_EQ(screens.messages,
              std::vector<std::string>{"1 scripts are in use and couldn't be freed (see g_debug.txt for details)"});
    EXPECT_NE(read_log().find("not reloading script [id 3] because it's in use: refcount=1"), std::string::npos);
    EXPECT_EQ(load_script(4)->vars, 6);
}

TEST_F(ScriptCache, ARunningScriptWhoseFileChangedIsNotRunFromItsNewCode) {
    const char* before = "do(cmd602(1), setvar(0, 1))";
    // The first replacement moves the nodes, so the saved position no longer fits. The second
    // keeps the statements and changes only the variable count, which no longer fits the locals
    // the instance was started with.
    for (const char* after : {"do(setvar(1, 1), setvar(1, 2), cmd602(1), setvar(0, 2))",
                              "vars 40\ndo(cmd602(1), setvar(0, 1))"}) {
        SCOPED_TRACE(after);
        reset_scripts();
        globals.fill(0);
        script(3, before);
        run_script(3);
        script(3, after);
        evict_scripts(0);
        running_scripts[0].state = ssReturn;
        const std::string log = logged_by([&] { run(); });
        EXPECT_EQ(log, "Scripterr(6): script 3 changed while it was running\r\n");
        EXPECT_EQ(active_script, -1);
        // Neither the old statement nor a new one may have run.
        EXPECT_EQ(globals[0], 0);
        EXPECT_EQ(globals[1], 0);
    }
}

TEST_F(ScriptCache, AnEvictedScriptWhoseFileIsGoneKillsEveryScript) {
    script(2, "do(cmd602(1))");
    script(3, "do(cmd602(1))");
    run_script(2);
    run_script(3);
    remove_file(tmpdir + "3.vlz");
    evict_scripts(0);
    // Only script 3 is told to go on, yet script 2 is ended too: with no instance left, the stack
    // has to be empty.
    running_scripts[1].state = ssReturn;
    const std::string log = logged_by([&] { run(); });
    EXPECT_EQ(log, "Scripterr(6): script id 3 does not exist\r\n");
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(script_stack.top, 0);
}

}  // namespace
