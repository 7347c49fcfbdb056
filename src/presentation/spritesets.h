// spritesets.h - sprite sets with their named animations, and sprite
// instances that show a set's frames and run those animations
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/frame.h"

struct Frame;
struct Palette16;

// Animation operations.
enum AnimationOpCode : int32_t {
    ANIM_WAIT = 0,         // let arg1 ticks pass
    ANIM_FRAME = 1,        // show frame arg1
    ANIM_SET_OFFSET = 2,   // offset = (arg1, arg2)
    ANIM_MOVE_OFFSET = 3,  // offset += (arg1, arg2)
};

struct AnimationOp {
    int32_t op;
    int32_t arg1;
    int32_t arg2;
};

struct Animation {
    std::string name;
    std::vector<AnimationOp> ops;
};

// Hung off element 0 of a loaded sprite set's Frame array (its sprset) and
// freed together with those Frames. When the sprite cache reloads the
// Frames in place while instances still show the set, the set is detached
// but kept for them, and goes with the last of them.
struct SpriteSet {
    std::vector<Animation> animations;
    int32_t frame_count;  // frames per set of the sprite type
    Frame* frames;        // element 0 of the Frame array
    int32_t instances;    // SpriteStates showing the set
};

// One drawable instance of a set. It holds one reference to the set's
// Frame array and one to its palette.
struct SpriteState {
    SpriteSet* set;
    Frame* curframe;
    Palette16* pal;
    int32_t frame_num;
    Animation* anim;    // null: none running
    int32_t anim_step;  // index of the next op
    int32_t anim_wait;  // ticks waited in the current wait op
    int32_t anim_loop;  // loops still to run after this one; negative: for ever
    int32_t offset_x;
    int32_t offset_y;
};

// The set of a sprite record, made on first use; each call holds one more
// reference to the Frame array. Null when the set cannot be loaded.
SpriteSet* spriteset_load(int32_t sprtype, int32_t record);
// The set hung off a Frame array (made, with no animations, when it has
// none); takes no reference. Null for a null array.
SpriteSet* spriteset_attach(Frame* frames, int32_t frame_count);
// Detaches the set from its Frames, freeing the Frame array when the set
// still points at it (unless the sprite cache holds it), and frees the set.
void spriteset_free(SpriteSet* set);
// The Frames let go of their set (frame_freemem): it is detached from them,
// and freed unless sprite instances still show it.
void spriteset_release(SpriteSet* set);
// What frame_describe shows of the set.
SpriteSetSummary spriteset_summary(const SpriteSet* set);

// A new instance showing frame 0 with palette pal (-1: the set's default).
SpriteState* sprite_load(int32_t sprtype, int32_t record, int32_t pal = -1);
// Releases the Frame and palette references, frees the state, nulls *s.
void sprite_unload(SpriteState** s);
// loops: how many times to play; 0 or less plays for ever.
void sprite_play_animation(SpriteState* s, const std::string& name, int32_t loops);
// Runs the current animation for one tick.
void sprite_animate(SpriteState* s);
void sprite_draw(const SpriteState* s, int32_t x, int32_t y, int32_t scale, bool transparent, int32_t page);
