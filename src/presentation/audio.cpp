// audio.cpp
#include "presentation/audio.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/music_sdl.h"

namespace {

// Extensions are stored in lower case without a dot, because music_format_of compares them with a
// lowered extension.
struct FormatName {
    const char* ext;
    int code;
};
constexpr FormatName format_names[] = {
    {"trm", FORMAT_TRM}, {"mid", FORMAT_MIDI}, {"mod", FORMAT_MOD}, {"ogg", FORMAT_OGG}, {"mp3", FORMAT_MP3},
    {"xm", FORMAT_XM},   {"it", FORMAT_IT},    {"s3m", FORMAT_S3M}, {"wav", FORMAT_WAV},
};

// Song files are looked for in this order.
constexpr const char* song_extensions[] = {".mp3", ".ogg", ".mod", ".xm", ".s3m", ".it", ".mid", ".trm"};
// Earlier entries win: with both sfx3.ogg and sfx3.wav present, the .ogg is used.
constexpr const char* sfx_extensions[] = {".ogg", ".mp3", ".wav"};

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True when text is a number as the program writes numbers: reading it and
// writing it back gives the same text ("7", "-3"; not "05", "+5" or "").
bool is_written_number(const std::string& text) {
    // The longest 32-bit number, "-2147483648", has 11 characters; the limit also keeps strtoll
    // from overflowing.
    if (text.empty() || text.size() > 11) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    // The round trip also rejects what strtoll tolerates: " 7" comes back as "7" and "-0" as "0".
    return std::to_string(v) == text;
}

// The first of base + each extension that exists, in any letter case.
template <size_t N>
std::string first_existing(const std::string& base, const char* const (&extensions)[N]) {
    for (const char* ext : extensions) {
        std::string found = find_file_anycase(base + ext);
        if (!found.empty() && file_exists(found)) return found;
    }
    return "";
}

}  // namespace

const std::string musicbackend = "sdl";
std::string musicbackendinfo;

// The description is fetched only after music_init has run, then logged.
void init_audio() {
    music_init();
    sound_init();
    musicbackendinfo = music_get_info();
    debug_info(musicbackendinfo);
}

void close_audio() {
    music_close();
    sound_close();
}

void reset_sfx() { sound_reset(); }

void play_music_file(const std::string& file) { music_play(file, music_format_of(file)); }

// For n = 5 this tries song5.mp3 through song5.trm in the working folder, then lumpbase + ".5",
// whose numeric extension music_format_of reads as TRM.
std::string find_song_file(int n) {
    std::string found = first_existing(join_path(workingdir, "song" + std::to_string(n)), song_extensions);
    if (!found.empty()) return found;
    found = find_file_anycase(lumpbase + "." + std::to_string(n));
    return !found.empty() && file_exists(found) ? found : "";
}

// When no file is found nothing is called, so music already playing is left alone.
void play_song_by_number(int n) {
    std::string file = find_song_file(n);
    if (!file.empty()) play_music_file(file);
}

double get_music_volume() { return music_getvolume(); }

void set_music_volume(double volume) { music_setvolume(volume); }

void play_sfx(int num, bool loop) { sound_play(num, loop, false); }

void stop_sfx(int num) { sound_stop(num, false); }

void pause_sfx(int num) { sound_pause(num, false); }

void free_sfx(int num) { sound_free(num); }

bool sfx_is_playing(int num) { return sound_playing(num, false); }

// Judges by content, not extension: bytes 0-3 must be "RIFF" and 8-11 "WAVE"; bytes 4-7 are
// ignored.
bool is_wav_file(const std::string& file) {
    if (!file_exists(file)) return false;
    File* f = open_file(file, ACCESS_READ);
    if (!f) return false;
    char head[12];
    // The length test comes first, so a file shorter than 12 bytes gives false before unfilled
    // parts of head are compared.
    bool wav = file_read(f, head, sizeof head) == sizeof head && std::string_view(head, 4) == "RIFF" &&
               std::string_view(head + 8, 4) == "WAVE";
    close_file(f);
    return wav;
}

int music_format_of(const std::string& file) {
    // Folders are ruled out before the extension is looked at, or one named "old.ogg" would count
    // as a song.
    if (file.empty() || file.back() == '/' || file.back() == '\\' || folder_exists(file)) return 0;
    std::string ext = lower(file_extension(file));
    // "song.12" is TRM, but "song.05" fails the number test, matches no table entry and is logged
    // as unknown.
    if (is_written_number(ext)) return FORMAT_TRM;
    for (const FormatName& f : format_names)
        if (ext == f.ext) return f.code;
    debug("unknown format: " + file + " - " + ext);
    return 0;
}

std::string find_sfx_file(int n) {
    return first_existing(join_path(workingdir, "sfx" + std::to_string(n)), sfx_extensions);
}
