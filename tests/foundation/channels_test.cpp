// channels_test.cpp
#include "foundation/channels.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/tempdir.h"

namespace {

// The test plays the editor: it holds the server end, the code under test
// the client end.
class Channels : public TempDirTest {
protected:
    // The client can connect before the server accepts, because the pending connection waits in
    // the listening socket's queue; one thread can therefore play both ends. Success is -1
    // throughout and failure is 0.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(channel_open_server(&server, tmp.file("editor.sock")), -1);
        ASSERT_EQ(channel_open_client(&client, tmp.file("editor.sock")), -1);
        ASSERT_EQ(channel_wait_for_client_connection(&server, 5000), -1);
    }
    // A test may already have closed either end, so these calls must cope with a null channel. The
    // expected peer uid outlives a test, and a leftover value would make the next SetUp refuse its
    // own connection.
    void TearDown() override {
        channel_close(&server);
        channel_close(&client);
        set_channel_peer_uid(-1);
        TempDirTest::TearDown();
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(channel_write(&server, bytes.data(), static_cast<int>(bytes.size())), -1);
    }
    // The marker text keeps "no complete line yet" apart from a line that is really empty.
    std::string read() {
        std::string line;
        int r = channel_read_line(&client, line);
        return r ? line : "<none>";
    }
    IPCChannel* server = nullptr;
    IPCChannel* client = nullptr;
};

TEST_F(Channels, HandshakeInOneBurstGivesThreeLines) {
    send("V TORVANEL,4,r,x\nG /g/x.rpg\nW /g/work\n");
    EXPECT_EQ(read(), "V TORVANEL,4,r,x");
    EXPECT_EQ(read(), "G /g/x.rpg");
    EXPECT_EQ(read(), "W /g/work");
    // Having nothing to read is not a close: the call gives 0 but leaves client set.
    EXPECT_EQ(read(), "<none>");
    EXPECT_NE(client, nullptr);
}

TEST_F(Channels, CarriageReturnIsKept) {
    send("abc\r\n");
    EXPECT_EQ(read(), "abc\r");
}

TEST_F(Channels, HalfALineWaitsForTheRest) {
    std::string line = "stale";
    // The output string is emptied even when no line is ready, so a caller cannot mistake old text
    // for a new line.
    EXPECT_EQ(channel_read_line(&client, line), 0);
    EXPECT_EQ(line, "");
    // Without a line feed these six bytes stay buffered across both empty reads, then join "s.dt0"
    // to form a single line.
    send("M hero");
    EXPECT_EQ(read(), "<none>");
    EXPECT_EQ(read(), "<none>");
    send("s.dt0\nP \n");
    EXPECT_EQ(read(), "M heros.dt0");
    EXPECT_EQ(read(), "P ");
}

TEST_F(Channels, ZeroByteIsPartOfTheLine) {
    // The explicit length of 9 is needed, since a string built from the bare literal would stop at
    // the zero byte.
    send(std::string("a\0b\nnext\n", 9));
    EXPECT_EQ(read(), std::string("a\0b", 3));
    EXPECT_EQ(read(), "next");
}

TEST_F(Channels, LongLinesWholeAndOverLongDropped) {
    std::string thousand(1000, 'k');
    send(thousand + "\n");
    EXPECT_EQ(read(), thousand);
    // Over the limit, sent in pieces so that the reader sees it grow.
    std::string half(kChannelMaxLine / 2 + 1, 'x');
    // With a limit of 65536 a half is 32769 bytes, so the first read is still under the limit and
    // the second, at 65538, is over it. The third piece belongs to the same line, so its bytes
    // must be skipped up to the line feed before "after" can be returned.
    send(half);
    EXPECT_EQ(read(), "<none>");
    send(half);
    EXPECT_EQ(read(), "<none>");
    send(half + "\nafter\n");
    EXPECT_EQ(read(), "after");
    // And in one piece.
    send(std::string(kChannelMaxLine + 1, 'y') + "\nnext\n");
    EXPECT_EQ(read(), "next");
    // A line of exactly the limit is still delivered; the line feed does not count towards its
    // length.
    std::string limit(kChannelMaxLine, 'z');
    send(limit + "\n");
    EXPECT_EQ(read(), limit);
    EXPECT_NE(read_log().find("dropped a line longer than 65536 bytes"), std::string::npos);
}

TEST_F(Channels, PeerCloseNullsTheVariableOnReadAndWrite) {
    send("last\n");
    channel_close(&server);
    // Bytes sent before the close are still handed out. Only the read after them notices that the
    // peer has gone and sets client to null.
    EXPECT_EQ(read(), "last");
    EXPECT_EQ(read(), "<none>");
    EXPECT_EQ(client, nullptr);
    EXPECT_NE(read_log().find("PeekNamedPipe error (closing) : "), std::string::npos);
}

TEST_F(Channels, WriteToAClosedPeerFailsWithoutSignal) {
    // Without MSG_NOSIGNAL the default action would end this test program.
    std::signal(SIGPIPE, SIG_DFL);
    channel_close(&server);
    EXPECT_EQ(channel_write_line(&client, "M x.gen"), 0);
    EXPECT_EQ(client, nullptr);
    // The 8 is the seven characters of "M x.gen" plus the added line feed.
    EXPECT_NE(read_log().find("channel_write error (closing) (wrote 0 of 8)"), std::string::npos);
    // The SIG_DFL set above holds for the whole process and would otherwise outlast this test.
    ignore_sigpipe();
}

TEST_F(Channels, WriteLineAddsOneLineFeed) {
    std::string text = "Q ";
    EXPECT_EQ(channel_write_line(&client, text), -1);
    // The line feed goes out on the wire only: the caller's string stays as it was, and the reader
    // strips the line feed again.
    EXPECT_EQ(text, "Q ");
    std::string line;
    EXPECT_EQ(channel_read_line(&server, line), 1);
    EXPECT_EQ(line, "Q ");
}

TEST_F(Channels, NoChannelGivesZeroAndLogsNothing) {
    std::string before = read_log();
    IPCChannel* none = nullptr;
    std::string line = "x";
    EXPECT_EQ(channel_write(&none, "a", 1), 0);
    EXPECT_EQ(channel_write_line(&none, "a"), 0);
    EXPECT_EQ(channel_read_line(&none, line), 0);
    EXPECT_EQ(line, "");
    channel_close(&none);
    EXPECT_EQ(read_log(), before);
}

TEST_F(Channels, WaitForMsgDropsOtherLines) {
    send("X junk\nV TORVANEL,4,r,x\n");
    std::string line;
    // Matching is by prefix, and the whole matching line comes back. Lines read on the way are
    // logged and lost, so a caller must not wait while it still needs them.
    EXPECT_EQ(channel_wait_for_msg(&client, "V ", line, 5000), -1);
    EXPECT_EQ(line, "V TORVANEL,4,r,x");
    EXPECT_NE(read_log().find("warning: channel_wait_for_msg discarding message: X junk"), std::string::npos);
}

TEST_F(Channels, WaitForMsgTimesOutOrSeesTheClose) {
    std::string line;
    // A timeout and a closed peer both return 0. The channel variable tells them apart: it stays
    // set after a timeout and becomes null after a close.
    EXPECT_EQ(channel_wait_for_msg(&client, "V ", line, 0), 0);
    EXPECT_NE(read_log().find("channel_wait_for_msg timed out"), std::string::npos);
    EXPECT_NE(client, nullptr);
    channel_close(&server);
    EXPECT_EQ(channel_wait_for_msg(&client, "V ", line, 5000), 0);
    EXPECT_EQ(client, nullptr);
    EXPECT_NE(read_log().find("channel_wait_for_msg: channel closed"), std::string::npos);
}

TEST_F(Channels, PeerOfAnotherUserIsRefused) {
    // Our own uid stands for the other user here: the test cannot run as two.
    IPCChannel* listener = nullptr;
    ASSERT_EQ(channel_open_server(&listener, tmp.file("second.sock")), -1);
    // Expecting our uid plus one makes our own connection the foreign one.
    set_channel_peer_uid(static_cast<int>(geteuid()) + 1);
    IPCChannel* other = nullptr;
    EXPECT_EQ(channel_open_client(&other, tmp.file("second.sock")), 0);
    EXPECT_EQ(other, nullptr);
    EXPECT_NE(read_log().find("channel_open_client: refused a peer of another user"), std::string::npos);

    // The refused connection is still queued at the server end; a fresh client follows it.
    set_channel_peer_uid(-1);
    // The client has to connect while the check is back at its default, or it would refuse the
    // server itself. The foreign uid is set again only for the accepting side, which finds the
    // connection already queued and so needs no waiting time.
    ASSERT_EQ(channel_open_client(&other, tmp.file("second.sock")), -1);
    set_channel_peer_uid(static_cast<int>(geteuid()) + 1);
    EXPECT_EQ(channel_wait_for_client_connection(&listener, 0), 0);
    EXPECT_NE(read_log().find("channel_wait_for_client_connection: refused a peer"), std::string::npos);
    channel_close(&listener);
    channel_close(&other);
}

TEST_F(Channels, ServerWithoutClientTimesOut) {
    IPCChannel* listener = nullptr;
    ASSERT_EQ(channel_open_server(&listener, tmp.file("lonely.sock")), -1);
    EXPECT_EQ(channel_wait_for_client_connection(&listener, 0), 0);
    EXPECT_NE(read_log().find("timeout while waiting for channel connection"), std::string::npos);
    std::string line;
    // Reading from a server that has no client yet yields no line, and it must not be taken for a
    // closed peer.
    EXPECT_EQ(channel_read_line(&listener, line), 0);
    EXPECT_NE(listener, nullptr);
    channel_close(&listener);
    // Closing the listener also removes its socket file.
    EXPECT_FALSE(test_file_exists(tmp.file("lonely.sock")));
}

TEST_F(Channels, MissingServerIsLogged) {
    IPCChannel* none = nullptr;
    EXPECT_EQ(channel_open_client(&none, tmp.file("nobody.sock")), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(read_log().find("channel_open_client: could not open: "), std::string::npos);
}

TEST_F(Channels, OpeningOverAHeldChannelClosesItFirst) {
    // Both variables now name one channel. The open closes it through again, which leaves client
    // dangling, so client must be nulled before TearDown closes it a second time.
    IPCChannel* again = client;
    ASSERT_EQ(channel_open_client(&again, tmp.file("nobody.sock")), 0);
    client = nullptr;  // closed by the open above
    EXPECT_NE(read_log().find("channel_open_client: forgot to close"), std::string::npos);
}

// A bare name lives in the user's runtime folder, which must be private.
class ChannelNames : public TempDirTest {
protected:
    // The base SetUp has to run first, because TMPDIR is then pointed at the temporary folder it
    // prepares.
    void SetUp() override {
        TempDirTest::SetUp();
        save("XDG_RUNTIME_DIR", saved_runtime, had_runtime);
        save("TMPDIR", saved_tmp, had_tmp);
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
    }
    void TearDown() override {
        restore("XDG_RUNTIME_DIR", saved_runtime, had_runtime);
        restore("TMPDIR", saved_tmp, had_tmp);
        TempDirTest::TearDown();
    }
    // The flag separates an unset variable from one set to empty text, which value alone cannot
    // do; restore needs it to choose between setting and unsetting.
    static void save(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had) {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::string saved_runtime, saved_tmp;
    bool had_runtime = false, had_tmp = false;
};

TEST_F(ChannelNames, BareNamesGoToThePrivateRuntimeFolder) {
    std::string runtime = tmp.file("run");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(channel_socket_path("vantor1"), runtime + "/vantor1");
    // The literal spells \\.\pipe\vantor1; that pipe prefix is dropped, so both spellings lead to
    // the same socket.
    EXPECT_EQ(channel_socket_path("\\\\.\\pipe\\vantor1"), runtime + "/vantor1");
    EXPECT_EQ(channel_socket_path("/elsewhere/v.sock"), "/elsewhere/v.sock");

    // A runtime folder others can enter is passed over for one of ours.
    ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
    // The fallback folder lies under TMPDIR and carries the effective uid, so users sharing one
    // TMPDIR get separate folders. The lookup itself creates it, with mode 0700.
    std::string own = tmp.path() + "/torvanel-" + std::to_string(geteuid());
    EXPECT_EQ(channel_socket_path("vantor1"), own + "/vantor1");
    struct stat st;
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // That folder made open by someone else is refused.
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    // An empty path means refusal; there is no further folder to fall back to.
    EXPECT_EQ(channel_socket_path("vantor1"), "");
    EXPECT_NE(read_log().find("is not a private folder of ours"), std::string::npos);
}

TEST_F(ChannelNames, ServerAndClientMeetByBareName) {
    ::unsetenv("XDG_RUNTIME_DIR");
    IPCChannel* server = nullptr;
    IPCChannel* client = nullptr;
    ASSERT_EQ(channel_open_server(&server, "meet"), -1);
    ASSERT_EQ(channel_open_client(&client, "meet"), -1);
    EXPECT_EQ(channel_write_line(&client, "hi"), -1);
    std::string line;
    // Nothing here accepts the connection explicitly, so the wait on the server end has to take in
    // the queued client before it can read the line.
    EXPECT_EQ(channel_wait_for_msg(&server, "hi", line, 5000), -1);
    channel_close(&server);
    channel_close(&client);
}

TEST_F(ChannelNames, FileFromOsHandle) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The four bytes fit in the pipe's buffer, so the write cannot block without a reader. The
    // write end is then closed so that asking for 8 bytes ends after 4 instead of waiting for
    // more.
    ASSERT_EQ(::write(fds[1], "data", 4), 4);
    ::close(fds[1]);
    // The File takes over the descriptor: close_file closes it too, so the test must not close
    // fds[0] itself.
    File* f = file_from_os_handle(fds[0], "test");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_os_handle(f), fds[0]);
    char buf[8] = {};
    EXPECT_EQ(file_read(f, buf, 8), 4);
    EXPECT_EQ(std::string(buf), "data");
    EXPECT_EQ(close_file(f), 0);

    EXPECT_EQ(file_from_os_handle(fds[0], "again"), nullptr);  // closed with the file
    EXPECT_NE(read_log().find("again: _open_osfhandle failed"), std::string::npos);
}

}  // namespace
