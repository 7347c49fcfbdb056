// channel.cpp - lines from the editor's channel: the bytes arrive in pieces
// on a connected socket and are read as lines, then the peer closes. Input:
// the pieces, in order.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "foundation/channels.h"
#include "support/fuzzharness.h"

namespace {

constexpr size_t kPieces = 8;
constexpr int kLinesPerRead = 4096;  // more lines than any input can hold

void read_lines(IPCChannel** channel) {
    std::string line;
    for (int i = 0; i < kLinesPerRead && channel_read_line(channel, line) == 1; ++i) {
    }
}

}  // namespace

FUZZ_TARGET(data, size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    IPCChannel* channel = new IPCChannel;
    channel->fd = ends[1];
    channel->connected = true;
    for (std::string_view piece : fuzz_parts(data, size, kPieces)) {
        while (!piece.empty() && channel) {
            const ssize_t n = ::send(ends[0], piece.data(), piece.size(), MSG_NOSIGNAL);
            if (n > 0) piece.remove_prefix(size_t(n));
            read_lines(&channel);  // also makes room when the socket is full
        }
        read_lines(&channel);
    }
    ::close(ends[0]);
    read_lines(&channel);
    read_lines(&channel);  // the close has been seen: the channel is gone
    channel_close(&channel);
}

FUZZ_SEEDS(seeds) {
    seeds.add("lines", fuzz_join_parts({"V:1.2 ver\nM:reload", "map 3\r\n", "\n\nlast without end"}));
    seeds.add("long_line", fuzz_join_parts({std::string(70000, 'x') + "\nafter\n", "ok\n"}));
    seeds.add("split", fuzz_join_parts({"ha", "lf", " a line\n", "", "x\n"}));
}
