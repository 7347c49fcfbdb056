// music_sdl.cpp
#include "presentation/music_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/audio.h"
#include "presentation/gfxbackend.h"
#include "presentation/sdlstreams.h"
#include "presentation/trmtomidi.h"

namespace {

constexpr int kFrequency = 22050;
constexpr int kChunkSamples = 1024;
constexpr int kDefaultVolume = 64;  // mixer units, 0..128

// A failed start stays at -1: music_init goes ahead only from 0, and music_close acts only on 1.
int state = 0;  // -1 failed, 0 closed, 1 open
Mix_Music* song = nullptr;
// Owned here together with song. The music reads from this stream while it plays, so both are
// released by music_stop, the music first.
SDL_RWops* song_stream = nullptr;
int volume = kDefaultVolume;
int initial_volume = -1;  // the mixer's own music volume, read at the first play

// A MIDI file made from a TRM song, and the song file it was made from:
// the conversion is reused only while that file is unchanged.
struct TempMidi {
    std::string name;
    std::string source;
    int64_t length;
    std::filesystem::file_time_type mtime;
};
std::vector<TempMidi> temp_midis;

// The slot's index is also its mixer channel number, which is how the finished callback finds the
// slot to update.
struct SoundSlot {
    bool used = false;
    int effectID = 0;
    bool paused = false;
    std::atomic<bool> playing{false};  // cleared by the mixer's audio thread
    Mix_Chunk* buf = nullptr;
};
std::array<SoundSlot, kSoundSlots> slots;
// The slot last taken over by next_free_sound_slot. The next search starts just after it, so reuse
// goes round the slots instead of hitting the same one.
int slot_cursor = 0;
bool sound_started = false;
bool callback_registered = false;

bool mixer_open() { return state == 1; }

std::string version_text(const SDL_version* v) {
    return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

std::string hex_text(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

// Length and modification time of a song file; length -1 when unreadable.
TempMidi source_stamp(const std::string& file) {
    // The error_code forms do not throw, so a missing file simply leaves length at -1 and the time
    // at its default.
    std::error_code ec;
    TempMidi stamp{"", file, -1, {}};
    auto size = std::filesystem::file_size(file, ec);
    if (!ec) stamp.length = static_cast<int64_t>(size);
    auto mtime = std::filesystem::last_write_time(file, ec);
    if (!ec) stamp.mtime = mtime;
    return stamp;
}

// The MIDI file to play for a TRM song, converted when there is none yet or
// the song file has changed since it was made.
std::string midi_for_trm(const std::string& file) {
    TempMidi stamp = source_stamp(file);
    // The low 12 bits of the length go into the name: a 5000-byte song gives 5000 & 4095 = 904, so
    // the name ends in "-388.tmd".
    stamp.name = tmpdir + path_file_part(file) + "-" +
                 hex_text(static_cast<uint32_t>(stamp.length < 0 ? 0 : stamp.length) & 4095) + ".tmd";
    TempMidi* known = nullptr;
    for (TempMidi& t : temp_midis)
        if (t.name == stamp.name) known = &t;
    // The name alone proves nothing, since songs in two folders, or lengths 4096 apart, can share
    // it. Source, length and time must all match, and the converted file must still exist.
    bool fresh = known && known->source == stamp.source && known->length == stamp.length &&
                 known->mtime == stamp.mtime && file_exists(stamp.name);
    if (!fresh) {
        convert_trm_to_midi(file, stamp.name);
        // Keeps one record per temporary file name, as the file on disk now holds the new
        // conversion.
        if (known)
            *known = stamp;
        else
            temp_midis.push_back(stamp);
    }
    return stamp.name;
}

int slot_of(int n, bool is_slot) {
    // A slot number out of range becomes -1, the same answer as an effect id that is not loaded,
    // so callers test for one value.
    if (is_slot) return n >= 0 && n < kSoundSlots ? n : -1;
    return sound_slot_with_id(n);
}

// Frees the slot's sample and empties the slot.
void clear_slot(SoundSlot& s) {
    // The channel must not be using the sample any more: sound_unload_slot halts it first, and
    // next_free_sound_slot picks slots that are neither playing nor paused.
    if (s.buf) Mix_FreeChunk(s.buf);
    s.buf = nullptr;
    s.used = false;
    s.effectID = 0;
    s.paused = false;
    s.playing = false;
}

std::string truth(bool b) { return b ? "-1" : "0"; }

}  // namespace

int music_state() { return state; }

void music_init() {
    if (state != 0) return;
    // Three cases: SDL not started at all, started without audio, or audio already running, when
    // neither init call is needed.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        if (SDL_Init(SDL_INIT_AUDIO) != 0) {
            debug(std::string("Can't start SDL (audio): ") + SDL_GetError());
            state = -1;
            return;
        }
    } else if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            debug(std::string("Can't start SDL audio subsys: ") + SDL_GetError());
            state = -1;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16LSB, 2, kChunkSamples) != 0) {
        debug(std::string("Can't open audio : ") + SDL_GetError());
        state = -1;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    volume = kDefaultVolume;
    state = 1;
}

void music_close() {
    if (state != 1) return;
    // Puts back the volume read at the first play, or 64 when none was read or it was 0.
    Mix_VolumeMusic(initial_volume < 1 ? kDefaultVolume : initial_volume);
    // The song has to be freed while the mixer is still open. It also closes the stream, so that a
    // temporary MIDI file is not in use when it is deleted below.
    music_stop();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL as a whole is shut down only when no other subsystem is left, so an SDL window in use
    // keeps working.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    state = 0;
    // Makes the next full run of sound_init register the callback with the reopened mixer.
    callback_registered = false;
    for (const TempMidi& t : temp_midis)
        if (file_exists(t.name)) remove_file(t.name);
    temp_midis.clear();
}

std::string music_get_info() {
    std::string info = "music_sdl";
    if (gfxbackend != "sdl") {
        info += ", SDL ";
        info += version_text(SDL_Linked_Version());
    }
    info += ", SDL_Mixer ";
    info += version_text(Mix_Linked_Version());
    if (state == 1) {
        // The rate shown is the one the mixer reports, not kFrequency.
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        info += " (";
        info += std::to_string(freq);
        info += "Hz, Music decoders:";
        for (int i = 0; i < Mix_GetNumMusicDecoders(); ++i) {
            if (i) info += ',';
            info += Mix_GetMusicDecoder(i);
        }
        info += " Sample decoders:";
        for (int i = 0; i < Mix_GetNumChunkDecoders(); ++i) {
            if (i) info += ',';
            info += Mix_GetChunkDecoder(i);
        }
        info += ")";
    }
    return info;
}

void music_play(const std::string& songname, int format) {
    if (state != 1) return;
    std::string file = songname;
    while (!file.empty() && file.back() == ' ') file.pop_back();
    // Stopped before converting, so no stream of the old song is open on a
    // MIDI file being rewritten.
    music_stop();
    // From here on file names the temporary MIDI file, so the load messages below show that name
    // and not the song's.
    if (format == 1) file = midi_for_trm(file);

    SDL_RWops* stream = file_RWops(file);
    if (!stream) {
        debug("Could not load song " + file + " (SDL_RWFromFile failed)");
        return;
    }
    // Stored before the load is tried: if Mix_LoadMUS_RW fails, song stays null but the next
    // music_stop still closes this stream.
    song_stream = safe_RWops(stream);
    song = Mix_LoadMUS_RW(stream);
    if (!song) {
        debug("Could not load song " + file + " : " + SDL_GetError());
        return;
    }
    Mix_PlayMusic(song, -1);
    // Passing -1 asks for the volume without changing it. This must come before the next line, or
    // the module's own setting would be saved as the mixer's original one.
    if (initial_volume == -1) initial_volume = Mix_VolumeMusic(-1);
    Mix_VolumeMusic(volume);
}

void music_stop() {
    if (song) {
        Mix_FreeMusic(song);
        song = nullptr;
    }
    if (song_stream) {
        safe_RW_close(song_stream);  // the mixer leaves the stream open
        song_stream = nullptr;
    }
}

void music_halt() {
    if (state == 1 && song) Mix_HaltMusic();
}

void music_resume() {
    if (state == 1 && song) Mix_ResumeMusic();
}

void music_setvolume(double v) {
    // Maps 0.0..1.0 to 0..128, with values outside clamped: 0.3 gives 38.4, stored as 38, so
    // music_getvolume then answers 0.296875. A value set before music_init opens the mixer is
    // replaced by the default there.
    volume = static_cast<int>(std::nearbyint(128 * std::clamp(v, 0.0, 1.0)));
    if (state == 1) Mix_VolumeMusic(volume);
}

double music_getvolume() { return volume / 128.0; }

// ---- Sound effects ----

void sound_init() {
    if (sound_started) return;
    music_init();
    // When the mixer failed to open, the sound system still counts as started; sound_play,
    // sound_pause and sound_stop each check mixer_open themselves and do nothing.
    if (!callback_registered && mixer_open()) {
        Mix_ChannelFinished(sound_channel_finished);
        callback_registered = true;
    }
    sound_started = true;
}

void sound_reset() {
    if (!sound_started) return;
    for (int i = 0; i < kSoundSlots; ++i) sound_unload_slot(i);
}

void sound_close() {
    // Empties the slots but leaves the mixer open for music; music_close is what shuts it.
    sound_reset();
    sound_started = false;
}

int sound_slot_with_id(int id) {
    // The used test matters because an emptied slot has effectID 0 and would otherwise match a
    // search for effect 0.
    for (int i = 0; i < kSoundSlots; ++i)
        if (slots[i].used && slots[i].effectID == id) return i;
    return -1;
}

int sound_load_by_id(int id) {
    int slot = sound_slot_with_id(id);
    if (slot == -1) slot = LoadSound(find_sfx_file(id), id);
    return slot;
}

int LoadSound(const std::string& file, int id) {
    if (file.empty() || !file_exists(file)) return -1;
    SDL_RWops* stream = file_RWops(file);
    if (!stream) return -1;
    Mix_Chunk* sample = Mix_LoadWAV_RW(stream, 1);  // closes the stream itself
    if (!sample) return -1;
    // A slot is asked for only once the sample has loaded, because the search may throw out
    // another sound to make room. A bad file therefore costs no loaded sound.
    int slot = next_free_sound_slot();
    if (slot == -1) {
        debug("LoadSound(\"" + file + "\", " + std::to_string(id) + ") no more sound slots available");
        Mix_FreeChunk(sample);
        return -1;
    }
    SoundSlot& s = slots[slot];
    s.used = true;
    s.effectID = id;
    s.paused = false;
    s.playing = false;
    s.buf = sample;
    return slot;
}

int next_free_sound_slot() {
    for (int i = 0; i < kSoundSlots; ++i)
        if (!slots[i].used) return i;
    // With every slot used, an idle one is taken over. If the cursor is 0, slot 1 is playing and
    // slot 2 idle, slot 2 is emptied and returned, and the next search begins at 3. Paused sounds
    // are kept, and -1 means that all slots are busy.
    for (int tries = 0; tries < kSoundSlots; ++tries) {
        slot_cursor = (slot_cursor + 1) % kSoundSlots;
        SoundSlot& s = slots[slot_cursor];
        if (!s.playing && !s.paused) {
            clear_slot(s);
            return slot_cursor;
        }
    }
    return -1;
}

void sound_unload_slot(int slot) {
    if (slot < 0 || slot >= kSoundSlots || !slots[slot].used) return;
    SoundSlot& s = slots[slot];
    // Its channel is stopped first, so the mixer never plays a freed sample.
    if (mixer_open() && (s.playing || s.paused)) Mix_HaltChannel(slot);
    clear_slot(s);
}

void sound_play(int n, bool loop, bool is_slot) {
    int slot = slot_of(n, is_slot);
    // Only an effect id can be loaded on demand; an empty or invalid slot number makes the call do
    // nothing.
    if (slot == -1 && !is_slot) slot = sound_load_by_id(n);
    if (slot == -1 || !slots[slot].buf || !mixer_open()) return;
    SoundSlot& s = slots[slot];
    // A paused sound still has playing set, so it is resumed here and the block below does not
    // start it again from the beginning.
    if (s.paused) {
        Mix_Resume(slot);
        s.paused = false;
    }
    if (!s.playing) {
        // Set before the channel starts: a short sample may end, and the audio
        // thread clear the flag, before Mix_PlayChannel has even returned.
        s.playing = true;
        if (Mix_PlayChannel(slot, s.buf, loop ? -1 : 0) == -1) s.playing = false;
    }
}

void sound_pause(int n, bool is_slot) {
    int slot = slot_of(n, is_slot);
    if (slot == -1 || !mixer_open()) return;
    SoundSlot& s = slots[slot];
    if (s.playing && !s.paused) {
        // The playing flag stays set during a pause, so sound_playing still answers true and the
        // slot is not taken over.
        s.paused = true;
        Mix_Pause(slot);
    }
}

void sound_stop(int n, bool is_slot) {
    int slot = slot_of(n, is_slot);
    if (slot == -1 || !mixer_open()) return;
    SoundSlot& s = slots[slot];
    if (s.playing) {
        Mix_HaltChannel(slot);
        s.playing = false;
        s.paused = false;
    }
}

void sound_free(int id) {
    // Goes through all slots without stopping at the first match, since LoadSound does not check
    // whether the id is already loaded and two slots may hold it.
    for (int i = 0; i < kSoundSlots; ++i)
        if (slots[i].used && slots[i].effectID == id) sound_unload_slot(i);
}

bool sound_playing(int n, bool is_slot) {
    int slot = slot_of(n, is_slot);
    if (slot == -1 || !slots[slot].used) return false;
    return slots[slot].playing;
}

void sound_channel_finished(int channel) {
    if (channel < 0 || channel >= kSoundSlots) return;
    // Touches nothing but the atomic flag: SDL_mixer functions must not be called from this
    // callback, and the sample is freed elsewhere.
    slots[channel].playing = false;
}

std::string sound_slot_describe(int slot) {
    if (slot < 0 || slot >= kSoundSlots) return "";
    const SoundSlot& s = slots[slot];
    char sample[32];
    std::snprintf(sample, sizeof sample, "%p", static_cast<void*>(s.buf));
    // Effect 12 playing in a slot reads "-1 12 0 -1 " followed by the sample's pointer, with -1
    // for true and 0 for false.
    return truth(s.used) + " " + std::to_string(s.effectID) + " " + truth(s.paused) + " " + truth(s.playing) + " " +
           sample;
}

void sound_noop() {}

int sound_none() { return -1; }
