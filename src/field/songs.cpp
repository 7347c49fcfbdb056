// songs.cpp
#include "field/songs.h"

#include "field/runstate.h"
#include "presentation/audio.h"
#include "presentation/music_sdl.h"

// Keeps current_song in step with the music, so asking for the same song again doesn't restart it.
void playsong(int32_t n) {
    if (n == current_song) return;
    current_song = n;
    play_song_by_number(n);
}

void stopsong() {
    current_song = -1;
    music_stop();
}
