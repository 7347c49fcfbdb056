// standineditor.h - an editor of our own for tests of the editor link: a
// Unix-domain socket server that takes the player's connection, sends the
// lines a test scripts and records what the player answers
#pragma once
#include <string>
#include <vector>

struct StandInEditor {
    // Listens at path (a socket file, replaced when one is there).
    explicit StandInEditor(const std::string& path);
    ~StandInEditor();
    StandInEditor(const StandInEditor&) = delete;
    StandInEditor& operator=(const StandInEditor&) = delete;

    // Takes the connection the player has made (false when none came).
    bool take_player();
    // Bytes as they are, and a line with its line feed.
    void send(const std::string& bytes);
    void send_line(const std::string& line);
    // The whole lines the player has sent so far, without their line feeds.
    std::vector<std::string> replies();
    // True when the player has closed its end (all its lines read first).
    bool player_closed();
    // Closes the connection, as an editor that quits or crashes.
    void hang_up();

    std::string path;
    int listen_fd = -1;
    int conn_fd = -1;
    std::string received;  // bytes of a line not yet ended
    std::vector<std::string> lines;
    bool closed = false;

private:
    void read_waiting();
};
