// channels.cpp
#include "foundation/channels.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/osservices.h"

namespace {

// Carries text lines between two programs over Unix-domain stream sockets. Both ends turn a name
// into a socket path the same way, and each checks which user runs the other end before the link
// is used. A server end starts with only listen_fd and takes its client during a wait, a read or a
// write. Received bytes gather in pending, from which take_buffered_line cuts one line at a time.
// A failed send or receive ends in channel_close, which frees the IPCChannel, so a plain pointer
// to it must not be used after a read or write without checking the caller's variable.
constexpr int kReadChunk = 4096;       // bytes taken from the socket per recv
constexpr int kChunksPerRead = 64;     // a flooding peer cannot hold a read for longer
constexpr int kWriteTimeoutMs = 2000;  // a peer that reads nothing for this long is lost
constexpr size_t kCompactAt = 4096;    // consumed bytes kept before the buffer is shifted

int peer_uid = -1;

uid_t trusted_uid() { return peer_uid >= 0 ? static_cast<uid_t>(peer_uid) : geteuid(); }

// A folder that only its owner, us, can enter; never a link.
bool is_private_folder(const std::string& path) {
    // lstat examines the name itself, so a link fails S_ISDIR. Any group or other permission
    // disqualifies the folder: 0700 passes, 0750 does not.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

bool make_socket_address(const std::string& path, sockaddr_un& addr, const char* context) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, so that at least one of the zero bytes from
    // memset remains to end the string. An empty path is how channel_socket_path reports that it
    // found no usable folder.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        debug(std::string(context) + ": bad channel name " + path);
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// Another user could stand at either end of a named socket: only a peer of
// the trusted user is accepted.
bool peer_is_trusted(int fd, const char* context) {
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        debug(std::string(context) + ": cannot identify the peer: " + win_error_text(errno));
        return false;
    }
    if (cred.uid != trusted_uid()) {
        debug(std::string(context) + ": refused a peer of another user (uid " + std::to_string(cred.uid) + ")");
        return false;
    }
    return true;
}

int elapsed_ms(std::chrono::steady_clock::time_point since) {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - since).count());
}

// A server end takes its client when one is waiting, or within ms.
bool accept_client(IPCChannel* ch, int ms) {
    if (ch->connected) return true;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The time left is worked out afresh on each pass, so interruptions and refused peers do
        // not lengthen the wait. It is held at 0 or above because poll takes a negative time-out
        // as "wait forever".
        int left = ms - elapsed_ms(start);
        if (left < 0) left = 0;
        pollfd p{ch->listen_fd, POLLIN, 0};
        int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            debug("error waiting for channel connection: " + win_error_text(errno));
            return false;
        }
        if (r == 0) return false;
        // The new socket is a blocking one, since accept4 is not given SOCK_NONBLOCK; sends and
        // receives therefore pass MSG_DONTWAIT themselves.
        int fd = ::accept4(ch->listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // The client may have gone between poll and accept4. The listening socket is
            // non-blocking, so that shows up here as an error rather than a hang, and the wait
            // goes on.
            if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) continue;
            debug("error waiting for channel connection: " + win_error_text(errno));
            return false;
        }
        if (!peer_is_trusted(fd, "channel_wait_for_client_connection")) {
            ::close(fd);
            continue;
        }
        // One client per channel: the name is free again once it is taken.
        ch->fd = fd;
        ch->connected = true;
        ::close(ch->listen_fd);
        ch->listen_fd = -1;
        ::unlink(ch->socket_path.c_str());
        // With the path forgotten, free_channel will not remove the name later, when another
        // server may already have bound it.
        ch->socket_path.clear();
        return true;
    }
}

void log_dropped_line() {
    debug("channel_read_line: dropped a line longer than " + std::to_string(kChannelMaxLine) + " bytes");
}

// Gives out the first whole line of the buffer; over-long ones are dropped.
bool take_buffered_line(IPCChannel* ch, std::string& line) {
    for (;;) {
        // The search resumes at scanned, so a long line arriving in many pieces is not searched
        // from its start each time.
        size_t nl = ch->pending.find('\n', ch->scanned);
        if (nl == std::string::npos) {
            ch->scanned = ch->pending.size();
            // Exactly kChannelMaxLine bytes without a line feed are still kept, because the next
            // byte may end the line. One more byte starts skipping, which logs once, empties the
            // buffer on each call and lasts until a line feed turns up.
            if (!ch->skipping && ch->scanned - ch->head > static_cast<size_t>(kChannelMaxLine)) {
                log_dropped_line();
                ch->skipping = true;
            }
            if (ch->skipping) {
                ch->pending.clear();
                ch->head = ch->scanned = 0;
            }
            return false;
        }
        size_t start = ch->head;
        // The length is tested here as well, since an over-long line can arrive together with its
        // line feed before skipping was ever set. After a dropped line the loop goes on to the
        // next one in the buffer.
        bool keep = !ch->skipping && nl - start <= static_cast<size_t>(kChannelMaxLine);
        if (!keep && !ch->skipping)
            log_dropped_line();
        ch->skipping = false;
        if (keep) line.assign(ch->pending, start, nl - start);
        ch->head = ch->scanned = nl + 1;
        if (ch->head == ch->pending.size()) {
            ch->pending.clear();
            ch->head = ch->scanned = 0;
        } else if (ch->head >= kCompactAt) {
            // Moving the remaining bytes down for every line would be costly with many short
            // lines, so it waits until kCompactAt consumed bytes have piled up. Both offsets must
            // move by the same amount as the text.
            ch->pending.erase(0, ch->head);
            ch->scanned -= ch->head;
            ch->head = 0;
        }
        if (keep) return true;
    }
}

}  // namespace

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

void set_channel_peer_uid(int uid) { peer_uid = uid; }

std::string channel_runtime_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && is_private_folder(runtime)) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvanel-" + std::to_string(geteuid());
    // An existing folder is no error at this point; the ownership and mode check below decides
    // whether it will do, whoever made it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        debug("channel_runtime_folder: cannot make " + folder + ": " + win_error_text(errno));
        return "";
    }
    if (!is_private_folder(folder)) {
        debug("channel_runtime_folder: " + folder + " is not a private folder of ours");
        return "";
    }
    return folder;
}

std::string channel_socket_path(const std::string& name) {
    std::string bare = name;
    const std::string pipe_prefix = "\\\\.\\pipe\\";
    // The prefix goes first, so "\\.\pipe\abc" and "abc" lead to the same socket in the runtime
    // folder, while "/run/x/abc" is used as it stands.
    if (bare.compare(0, pipe_prefix.size(), pipe_prefix) == 0) bare.erase(0, pipe_prefix.size());
    if (bare.find('/') != std::string::npos) return bare;
    if (bare.empty()) return "";
    std::string folder = channel_runtime_folder();
    return folder.empty() ? "" : folder + "/" + bare;
}

int channel_open_server(IPCChannel** channel, const std::string& name) {
    if (*channel) {
        debug("channel_open_server: forgot to close");
        channel_close(channel);
    }
    ignore_sigpipe();
    std::string path = channel_socket_path(name);
    sockaddr_un addr;
    if (!make_socket_address(path, addr, "channel_open_server")) return 0;
    // A socket of ours left by an earlier run may be replaced; nothing else is.
    struct stat st;
    // bind fails on a name that already exists, even when no process listens there any more.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
        debug("Could not open IPC channel: " + win_error_text(errno));
        if (fd >= 0) ::close(fd);
        return 0;
    }
    IPCChannel* ch = new IPCChannel;
    ch->listen_fd = fd;
    // Kept so that free_channel can remove the name if no client ever comes.
    ch->socket_path = path;
    *channel = ch;
    return -1;
}

int channel_wait_for_client_connection(IPCChannel** channel, int ms) {
    IPCChannel* ch = *channel;
    if (!ch) return 0;
    if (ch->connected) return -1;
    auto start = std::chrono::steady_clock::now();
    // A client end also fails here: it has no listening socket and never sets connected.
    if (ch->listen_fd < 0 || !accept_client(ch, ms)) {
        debug("timeout while waiting for channel connection");
        return 0;
    }
    debug_info("Channel connection received (after " + std::to_string(elapsed_ms(start)) + "ms)");
    return -1;
}

int channel_open_client(IPCChannel** channel, const std::string& name) {
    if (*channel) {
        debug("channel_open_client: forgot to close");
        channel_close(channel);
    }
    ignore_sigpipe();
    sockaddr_un addr;
    if (!make_socket_address(channel_socket_path(name), addr, "channel_open_client")) return 0;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        debug("channel_open_client: could not open: " + win_error_text(errno));
        if (fd >= 0) ::close(fd);
        return 0;
    }
    if (!peer_is_trusted(fd, "channel_open_client")) {
        ::close(fd);
        return 0;
    }
    IPCChannel* ch = new IPCChannel;
    ch->fd = fd;
    *channel = ch;
    return -1;
}

int channel_write(IPCChannel** channel, const void* bytes, int count) {
    IPCChannel* ch = *channel;
    if (!ch) return 0;
    // A client already waiting is taken now, so a server end may write without calling
    // channel_wait_for_client_connection first.
    if (ch->listen_fd >= 0) accept_client(ch, 0);
    const char* p = static_cast<const char*>(bytes);
    int done = 0;
    // A server end that nobody has joined yet counts as a failed link, so writing to it closes the
    // channel.
    int err = ch->fd < 0 ? ENOTCONN : 0;
    // The clock starts once per call and is not reset when some bytes go out, so kWriteTimeoutMs
    // limits the waiting of the whole write.
    auto start = std::chrono::steady_clock::now();
    while (err == 0 && done < count) {
        ssize_t n = ::send(ch->fd, p + done, static_cast<size_t>(count - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            done += static_cast<int>(n);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The peer's buffer is full: wait a bounded time for it to read.
            int left = kWriteTimeoutMs - elapsed_ms(start);
            pollfd pf{ch->fd, POLLOUT, 0};
            if (left <= 0 || (::poll(&pf, 1, left) == 0)) err = ETIMEDOUT;
        } else if (errno != EINTR) {
            err = errno;
        }
    }
    if (err != 0) {
        debug_info("channel_write error (closing) (wrote " + std::to_string(done) + " of " + std::to_string(count) +
                   "): " + win_error_text(err));
        // Part of the data may already be on its way. Keeping the link would let the next write
        // run on from a cut line, so the channel is given up.
        channel_close(channel);
        return 0;
    }
    return -1;
}

int channel_write_line(IPCChannel** channel, const std::string& text) {
    // A line feed inside text is not escaped; the reader would receive it as two lines.
    std::string out = text + '\n';
    return channel_write(channel, out.data(), static_cast<int>(out.size()));
}

int channel_read_line(IPCChannel** channel, std::string& line) {
    line.clear();
    IPCChannel* ch = *channel;
    if (!ch) return 0;
    // Lines already received are given out before the socket is touched, so whole lines sent just
    // before the peer closed are not lost. A last piece without a line feed goes when the channel
    // is freed.
    if (take_buffered_line(ch, line)) return 1;
    if (ch->fd < 0 && !(ch->listen_fd >= 0 && accept_client(ch, 0))) return 0;
    char buf[kReadChunk];
    // One call takes at most 64 * 4096 = 262144 bytes. It then returns 0 with the channel still
    // open, and the next call carries on from there.
    for (int chunks = 0; chunks < kChunksPerRead;) {
        ssize_t n = ::recv(ch->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            ch->pending.append(buf, static_cast<size_t>(n));
            if (take_buffered_line(ch, line)) return 1;
            ++chunks;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // The peer's close reads as the end of the stream.
        if (n == 0)
            debug_info("PeekNamedPipe error (closing) : " + win_error_text(EPIPE));
        else
            debug_info("pipe read error (closing): " + win_error_text(errno));
        channel_close(channel);
        return 0;
    }
    return 0;
}

void free_channel(IPCChannel* channel) {
    if (!channel) return;
    if (channel->fd >= 0) ::close(channel->fd);
    if (channel->listen_fd >= 0) ::close(channel->listen_fd);
    if (!channel->socket_path.empty()) ::unlink(channel->socket_path.c_str());
    delete channel;
}

void channel_close(IPCChannel** channel) {
    free_channel(*channel);
    *channel = nullptr;
}

int channel_wait_for_msg(IPCChannel** channel, const std::string& prefix, std::string& line, int timeout_ms) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        line.clear();
        while (!channel_read_line(channel, line)) {
            if (!*channel) {
                debug("channel_wait_for_msg: channel closed");
                return 0;
            }
            // Time is checked only when no line is ready, so even a time-out of 0 examines the
            // lines that have already arrived.
            int left = timeout_ms - elapsed_ms(start);
            if (left <= 0) {
                debug_info("channel_wait_for_msg timed out");
                return 0;
            }
            // Sleep until bytes arrive rather than polling on a timer.
            IPCChannel* ch = *channel;
            // Before a client has come the listening socket is watched instead; a connection wakes
            // the poll and the next channel_read_line accepts it.
            pollfd p{ch->fd >= 0 ? ch->fd : ch->listen_fd, POLLIN, 0};
            ::poll(&p, 1, left);
        }
        if (line.compare(0, prefix.size(), prefix) == 0) return -1;
        debug("warning: channel_wait_for_msg discarding message: " + line);
    }
}

int file_os_handle(File* file) { return file ? file->fd : -1; }

File* file_from_os_handle(int fd, const std::string& context) {
    // F_GETFD changes nothing and fails when the number is not an open descriptor.
    if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) {
        debug(context + ": _open_osfhandle failed");
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    File* f = new File;
    f->fd = fd;
    f->name = context;
    f->access = ACCESS_READ;
    f->ops = &disk_file_ops;
    return f;
}
