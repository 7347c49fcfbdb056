// standineditor.cpp
#include "support/standineditor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

// Plays the editor's end of the link over a Unix-domain socket, driven step by step by the test.
// The constructor listens, take_player accepts the waiting connection, and send and replies then
// carry the traffic. Incoming bytes gather in received until a line feed ends them and they move
// to lines; closed is set once the stream has ended.
StandInEditor::StandInEditor(const std::string& socket_path) : path(socket_path) {
    ::unlink(path.c_str());
    listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr starts zeroed and the copy leaves out the last byte, so sun_path keeps its ending null.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (listen_fd < 0 || ::bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd, 4) != 0)
        ADD_FAILURE() << "the stand-in editor cannot listen at " << path << ": " << std::strerror(errno);
}

StandInEditor::~StandInEditor() {
    hang_up();
    if (listen_fd >= 0) ::close(listen_fd);
    ::unlink(path.c_str());
}

bool StandInEditor::take_player() {
    // The player's connect has returned already, so the connection waits.
    pollfd p{listen_fd, POLLIN, 0};
    // The zero timeout makes this a look, not a wait: with no connection queued it returns false
    // and never reaches accept4, which would block.
    if (listen_fd < 0 || ::poll(&p, 1, 0) != 1) return false;
    conn_fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    return conn_fd >= 0;
}

void StandInEditor::send(const std::string& bytes) {
    size_t done = 0;
    while (conn_fd >= 0 && done < bytes.size()) {
        // One call may take only part of the bytes, so done moves on and the loop sends the rest.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test program.
        ssize_t n = ::send(conn_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ADD_FAILURE() << "the stand-in editor could not send: " << std::strerror(errno);
            return;
        }
        done += size_t(n);
    }
}

void StandInEditor::send_line(const std::string& line) { send(line + "\n"); }

void StandInEditor::read_waiting() {
    char buf[4096];
    while (conn_fd >= 0 && !closed) {
        ssize_t n = ::recv(conn_fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;  // nothing more waits
        if (n == 0) {
            closed = true;
            return;
        }
        received.append(buf, size_t(n));
    }
}

std::vector<std::string> StandInEditor::replies() {
    read_waiting();
    // From "ok\nhe" this moves "ok" to lines and keeps "he" until its line feed arrives. lines is
    // not emptied, so each call returns the replies from the beginning.
    for (size_t nl; (nl = received.find('\n')) != std::string::npos; received.erase(0, nl + 1))
        lines.push_back(received.substr(0, nl));
    return lines;
}

bool StandInEditor::player_closed() {
    replies();
    return closed;
}

void StandInEditor::hang_up() {
    if (conn_fd >= 0) ::close(conn_fd);
    // The -1 lets the destructor call this again without closing a descriptor number that may
    // since belong to something else.
    conn_fd = -1;
}
