// gfxbackend_test.cpp - the backend list, the library binder (on our own
// test backend libraries) and the graphics options.
#include "presentation/gfxbackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "support/exitguard.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {

using ::testing::ExitedWithCode;

// Points exedir at the folder of test libraries and starts each test with a fresh backend list and
// cleared records. A test picks a descriptor, loads it and then looks at the slots, the global
// settings and the log.
class GfxBackendTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        saved_exedir = exedir;
        exedir = test_backend_library_dir();
        init_backend_list();
        // Clears the record of the copy built into this program. A loaded library keeps a record
        // of its own, which library_state reads.
        testgfx_reset();
    }
    void TearDown() override {
        // Must run while the descriptors in libs still exist, because the list may point to them.
        // They go only with the fixture itself, after TearDown.
        init_backend_list();
        exedir = saved_exedir;
        testgfx_reset();
        reset_presentation_hooks();
        TempDirTest::TearDown();
    }
    // What a loaded test library recorded.
    static TestBackendState* library_state(GfxBackendInfo& backend) {
        // Needs a backend whose library is loaded: with a null handle, dlsym on Linux would search
        // the program itself instead of the library.
        auto get = reinterpret_cast<TestBackendState* (*)()>(dlsym(backend.dylib, "testgfx_library_state"));
        return get ? get() : nullptr;
    }
    // Copies a test library into the temporary folder under another name.
    std::string place_library(const std::string& variant, const std::string& as) {
        // copy_file throws if the target already exists, so a name can be placed only once per
        // test.
        std::filesystem::copy_file(std::string(test_backend_library_dir()) + "/gfx_" + variant + ".so", tmp.file(as));
        return tmp.file(as);
    }
    // A descriptor for one of the test libraries; it lives until the backend
    // list has let go of it in TearDown.
    GfxBackendInfo& library_backend(const std::string& variant) {
        // A deque leaves its elements in place when it grows at the end, so references handed out
        // earlier stay valid. The variant "test_v2" gives the backend name "libtest_v2" and the
        // file name "gfx_test_v2".
        return libs.emplace_back(GfxBackendInfo{"lib" + variant, "gfx_" + variant, nullptr, false, nullptr});
    }
    std::string saved_exedir;
    std::deque<GfxBackendInfo> libs;
};

TEST_F(GfxBackendTest, TryOrderAndPreference) {
    const std::vector<GfxBackendInfo*> start = {&directx_backend, &sdl_backend, &fb_backend};
    EXPECT_EQ(backend_try_order(), start);
    // Preferring a backend moves it to the front, and the others keep their order.
    prefer_backend(&fb_backend);
    const std::vector<GfxBackendInfo*> fb_first = {&fb_backend, &directx_backend, &sdl_backend};
    EXPECT_EQ(backend_try_order(), fb_first);
    // The test backend is not in the starting list, so preferring it adds a fourth entry, whereas
    // fb above was only moved.
    prefer_backend(&test_backend);
    EXPECT_EQ(backend_try_order().front(), &test_backend);
    EXPECT_EQ(backend_try_order().size(), 4u);
}

TEST_F(GfxBackendTest, BuiltInBackendBecomesCurrent) {
    ASSERT_TRUE(load_backend(&test_backend));
    EXPECT_EQ(current_backend(), &test_backend);
    EXPECT_EQ(gfxbackend, "test");
    EXPECT_EQ(gfxbackendinfo, "gfx_test");
    EXPECT_FALSE(wantpolling);
    // Loading it again resets nothing.
    gfxbackendinfo += " \"described\"";
    // The text added above serves as a marker: a second full load would have written the plain
    // name over it.
    EXPECT_TRUE(load_backend(&test_backend));
    EXPECT_EQ(gfxbackendinfo, "gfx_test \"described\"");
}

TEST_F(GfxBackendTest, LibraryIsBoundByExportName) {
    GfxBackendInfo& lib = library_backend("test");
    ASSERT_TRUE(load_backend(&lib));
    ASSERT_NE(lib.dylib, nullptr);
    // Comparing with the address dlsym finds proves that the slot holds the library's function and
    // not a default.
    EXPECT_EQ(reinterpret_cast<void*>(gfx_backend_slots.gfx_init), dlsym(lib.dylib, "gfx_init"));
    EXPECT_EQ(reinterpret_cast<void*>(gfx_backend_slots.io_readjoysane), dlsym(lib.dylib, "io_readjoysane"));
    EXPECT_EQ(gfx_backend_slots.gfx_printchar, nullptr) << "not exported, stays empty";
    EXPECT_NE(gfx_backend_slots.gfx_getresize, nullptr) << "the change default";
    // The default reports no new size by returning 0 and leaves both values as they were.
    int32_t w = 7, h = 9;
    EXPECT_EQ(gfx_backend_slots.gfx_getresize(&w, &h), 0);
    EXPECT_EQ(w, 7);
    EXPECT_FALSE(wantpolling);

    // The buffer is zeroed and one byte larger than the size passed, so the text ends in a zero
    // however much is written.
    char info[64] = {};
    EXPECT_EQ(gfx_backend_slots.gfx_init(nullptr, "icon", info, 63), 1);
    EXPECT_STREQ(info, "test backend");
    TestBackendState* st = library_state(lib);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->init_calls, 1);
    EXPECT_EQ(testgfx_state().init_calls, 0) << "the library's own code ran, not the built-in copy";
}

TEST_F(GfxBackendTest, LibraryBindsAsDirectxBesideTheProgram) {
    place_library("test", "gfx_directx.so");
    exedir = tmp.path().substr(0, tmp.path().size() - 1);
    // This binds the library without starting it. init_backend below then runs gfx_init, and the
    // quoted text in gfxbackendinfo is what that call returned.
    ASSERT_TRUE(load_any_backend(false));
    EXPECT_EQ(current_backend(), &directx_backend);
    EXPECT_EQ(gfxbackend, "directx");
    init_backend(nullptr, "icon");
    EXPECT_EQ(gfxbackendinfo, "gfx_directx \"test backend\"");
    EXPECT_NE(read_log().find("Initialising gfx_directx..."), std::string::npos);
    ASSERT_NE(library_state(directx_backend), nullptr);
    EXPECT_EQ(library_state(directx_backend)->init_calls, 1);
}

TEST_F(GfxBackendTest, VersionWithoutBitZeroIsRejected) {
    // The version is a set of bits and bit 0 stands for v1. Version 2 is binary 10 and version 0
    // has no bits, so both are turned away.
    struct Case { const char* variant; const char* message; };
    const Case cases[] = {
        {"test_v2", "gfx_version: does not support v1--reports v2"},
        {"test_nover", "gfx_version: does not support v1--reports v0"},
    };
    for (const Case& c : cases) {
        GfxBackendInfo& lib = library_backend(c.variant);
        EXPECT_FALSE(load_backend(&lib)) << c.variant;
        // After a refusal the handle is empty and no backend is current, so the next case starts
        // from the same state.
        EXPECT_EQ(lib.dylib, nullptr);
        EXPECT_EQ(current_backend(), nullptr);
        EXPECT_EQ(gfx_load_message, c.message);
        EXPECT_NE(read_log().find(c.message), std::string::npos);
    }
}

TEST_F(GfxBackendTest, MissingKeybitsUsesThePollThread) {
    GfxBackendInfo& lib = library_backend("test_nokeys");
    ASSERT_TRUE(load_backend(&lib));
    // The descriptor started with false here, so it was the loading that found io_keybits absent.
    // The need is noted in the descriptor and in the global setting.
    EXPECT_TRUE(lib.wantpolling);
    EXPECT_TRUE(wantpolling);
    EXPECT_EQ(gfx_backend_slots.io_keybits, keybits_from_poll_thread);
    // Only the absent function is replaced, and the mouse still comes from the library.
    EXPECT_EQ(reinterpret_cast<void*>(gfx_backend_slots.io_mousebits), dlsym(lib.dylib, "io_mousebits"));
}

TEST_F(GfxBackendTest, MissingRequiredExportIsRefused) {
    GfxBackendInfo& lib = library_backend("test_noinit");
    EXPECT_FALSE(load_backend(&lib));
    EXPECT_EQ(lib.dylib, nullptr);
    EXPECT_EQ(gfx_backend_slots.gfx_showpage, nullptr) << "nothing of the refused library stays bound";
    EXPECT_NE(read_log().find("load_backend_dll: gfx_test_noinit.so lacks gfx_init"), std::string::npos);
}

TEST_F(GfxBackendTest, FailingInitIsLoggedAndTheNextBackendOpens) {
    GfxBackendInfo& failing = library_backend("test_initfails");
    // Each call puts its backend in front, so the one preferred last is tried first: the failing
    // library, then the test backend.
    prefer_backend(&test_backend);
    prefer_backend(&failing);
    init_backend(nullptr, "icon");
    EXPECT_EQ(current_backend(), &test_backend);
    EXPECT_EQ(failing.dylib, nullptr) << "the failed library is freed";
    EXPECT_EQ(gfxbackendinfo, "gfx_test \"test backend\"");
    std::string log = read_log();
    EXPECT_NE(log.find("Initialising gfx_libtest_initfails..."), std::string::npos);
    // The reason is the text the library left in its info buffer when gfx_init failed.
    EXPECT_NE(log.find("test backend: no display here"), std::string::npos);
    EXPECT_TRUE(debug_log_errors);
    // The failing library counted its own call in its own record, so this is the start of the
    // built-in backend alone.
    EXPECT_EQ(testgfx_state().init_calls, 1);
}

TEST_F(GfxBackendTest, LibrariesLoadOnlyFromTheProgramFolder) {
    // A library in the current (game) folder is never picked up.
    place_library("test", "gfx_directx.so");
    // The working folder belongs to the whole process. The three results are therefore stored and
    // checked only after the old folder is back.
    std::string cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    TempDir empty;
    // First a real folder that holds no library, while the current folder does hold one under the
    // right name.
    exedir = empty.path().substr(0, empty.path().size() - 1);
    bool from_current = load_backend(&directx_backend);
    // "." names the folder where the library lies, so this load can fail only because a relative
    // program folder is not accepted.
    exedir = ".";
    bool relative = load_backend(&directx_backend);
    exedir = "";
    bool no_folder = load_backend(&directx_backend);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_FALSE(from_current);
    EXPECT_FALSE(relative);
    EXPECT_FALSE(no_folder);
    EXPECT_NE(read_log().find("load_backend_dll: no program folder to load gfx_directx.so from"), std::string::npos);
}

TEST_F(GfxBackendTest, NewerInterfaceBinder) {
    // Has to come before the failing loads below, whose messages count as errors in the log.
    expect_logged_errors();  // the library without the newer interface is logged
    GfxBackendInfo& v2 = library_backend("test_v2");
    // Calls the binder directly, since load_backend turns a library that reports only v2 away.
    EXPECT_TRUE(load_backend_dll_v2(&v2, "gfx_test_v2.so"));
    EXPECT_NE(v2.dylib, nullptr);
    EXPECT_FALSE(wantpolling);
    EXPECT_EQ(gfx_v2_exports.size(), 19u);
    // The binder leaves the open library in the descriptor. The test closes it and clears the
    // field, so that no closed handle stays behind.
    dlclose(v2.dylib);
    v2.dylib = nullptr;

    GfxBackendInfo& v1 = library_backend("test");
    EXPECT_FALSE(load_backend_dll_v2(&v1, "gfx_test.so"));
    EXPECT_EQ(gfx_load_message, "gfx_test.so backend does not support v2--reports v1");
    GfxBackendInfo& none = library_backend("test_nover");
    EXPECT_FALSE(load_backend_dll_v2(&none, "gfx_test_nover.so"));
    EXPECT_EQ(none.dylib, nullptr);
}

TEST_F(GfxBackendTest, WindowedAndFullscreenOptions) {
    // With the test backend in front, the first option parsed loads it, and no real display is
    // needed.
    prefer_backend(&test_backend);
    struct Case { const char* option; int used; int windowed; };
    // The rows build on each other: "zoom" is not known to this backend, uses no words and leaves
    // the windowed value from the row before. The argument "3" is not used by any of them.
    const Case cases[] = {
        {"f", 1, 0}, {"w", 1, 1}, {"fullscreen", 1, 0}, {"windowed", 1, 1}, {"zoom", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_gfx_option(c.option, "3"), c.used) << c.option;
        EXPECT_EQ(testgfx_state().windowed, c.windowed) << c.option;
    }
    EXPECT_EQ(current_backend(), &test_backend) << "the first option loads a backend";
}

// A command-line error goes to stderr and ends the program with code 1.
TEST_F(GfxBackendTest, BadBackendNamesEndTheProgram) {
    struct Case { const char* name; const char* message; };
    // The message is matched as a pattern, so the plus signs are escaped. The first three names
    // are known but not built in, while the last is not known at all.
    const Case cases[] = {
        {"console", "gfx_console support is not enabled in this build"},
        {"allegro", "gfx_allegro support is not enabled in this build"},
        {"sdl++", "gfx_sdl\\+\\+ support is not enabled in this build"},
        {"foo", "\"foo is not a valid graphics backend"},
    };
    for (const Case& c : cases)
        EXPECT_PROGRAM_EXIT(parse_gfx_option("gfx", c.name), 1, c.message) << c.name;
}

TEST_F(GfxBackendTest, ChosenBackendThatCannotLoad) {
    // The name is valid, but there is no such library in the test folder. A backend asked for by
    // name is not replaced by the next in the list: the program ends.
    EXPECT_PROGRAM_EXIT(parse_gfx_option("gfx", "directx"), 1, "gfx_directx could not be loaded!");
}

}  // namespace
