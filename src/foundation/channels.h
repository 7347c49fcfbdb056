// channels.h - line channels to another program: the editor that started us,
// or a child we started. A channel is a Unix-domain stream socket carrying
// text lines ended by a line feed.
//
// Every routine takes the address of the caller's channel variable. Closing a
// channel, on purpose or after an error, frees it and sets the variable to
// null, so a caller finds a lost link by finding its variable null.
#pragma once
#include <string>

struct File;

// Line lengths above this are dropped (and logged) rather than buffered.
constexpr int kChannelMaxLine = 65536;

struct IPCChannel {
    int fd = -1;             // the connected socket; -1 while a server waits
    int listen_fd = -1;      // a server end's listening socket until a client comes
    bool connected = false;  // a server end has accepted its client
    std::string socket_path; // the name a server end bound, removed when it closes
    std::string pending;     // bytes received and not yet given out as lines
    size_t head = 0;         // start of the unread part of pending
    size_t scanned = 0;      // pending before this offset holds no line feed
    bool skipping = false;   // dropping the rest of an over-long line
};

// The socket path a channel name stands for: a name holding "/" is a path;
// a bare name (a leading "\\.\pipe\" is dropped) lives in the per-user
// runtime folder. "" when that folder is not private to us.
std::string channel_socket_path(const std::string& name);
// XDG_RUNTIME_DIR when it is a folder of ours that only we can enter, else a
// folder of ours (mode 0700) in the temporary folder. "" when neither will do.
std::string channel_runtime_folder();

// The user a peer must run as; the default (-1) is our own effective user.
void set_channel_peer_uid(int uid);

// -1 on success, 0 on failure (logged).
int channel_open_server(IPCChannel** channel, const std::string& name);
// Waits at most ms milliseconds for a client: -1 connected, 0 time-out or error.
int channel_wait_for_client_connection(IPCChannel** channel, int ms);
int channel_open_client(IPCChannel** channel, const std::string& name);

// -1 when all bytes went out; 0 without a channel, or on failure (the channel
// is then closed). Never raises SIGPIPE.
int channel_write(IPCChannel** channel, const void* bytes, int count);
// The text and one line feed in a single write.
int channel_write_line(IPCChannel** channel, const std::string& text);
// 1 with a whole line (without its line feed, a carriage return kept); 0 with
// an empty line when no whole line waits, without a channel, or after an
// error or the peer's close (the channel is then closed). Never blocks.
int channel_read_line(IPCChannel** channel, std::string& line);
void channel_close(IPCChannel** channel);
void free_channel(IPCChannel* channel);

// Waits up to timeout_ms for a line beginning with prefix, dropping (and
// logging) other lines: -1 with the line stored, 0 on time-out or a lost channel.
int channel_wait_for_msg(IPCChannel** channel, const std::string& prefix, std::string& line, int timeout_ms);

// The descriptor under an open file.
int file_os_handle(File* file);
// Wraps a descriptor into a file of the file layer, open for reading; closing
// the file closes the descriptor. Null on failure, after logging and closing it.
File* file_from_os_handle(int fd, const std::string& context);

// Makes writes to a closed socket or pipe fail with EPIPE instead of ending
// the program.
void ignore_sigpipe();
