// spritesets.cpp
#include "presentation/spritesets.h"

#include "foundation/debuglog.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"

namespace {

// Ops run in one tick before an animation without a wait is given up.
constexpr int kOpsPerTick = 40;

// Offsets move by script-chosen amounts for as long as an animation loops,
// so they wrap rather than overflow.
int32_t add_wrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// frame_freemem has released the pixels: the set goes unless instances
// still show it. They hold references to the Frames, so then the records
// are being refilled in place (a sprite cache reload), not freed, and the
// set's pointer to them stays good.
void end_animation(SpriteState* s) { s->anim = nullptr; }

}  // namespace

SpriteSet* spriteset_attach(Frame* frames, int32_t frame_count) {
    if (!frames) return nullptr;
    if (frames->sprset) return frames->sprset;
    SpriteSet* set = new SpriteSet{{}, frame_count, frames, 0};
    frames->sprset = set;
    return set;
}

void spriteset_release(SpriteSet* set) {
    if (!set) return;
    if (set->frames && set->frames->sprset == set) set->frames->sprset = nullptr;
    if (set->instances > 0) return;
    set->frames = nullptr;
    spriteset_free(set);
}

SpriteSetSummary spriteset_summary(const SpriteSet* set) {
    return SpriteSetSummary{set->frame_count, set->frames, static_cast<int32_t>(set->animations.size()),
                            set->animations.data()};
}

void spriteset_free(SpriteSet* set) {
    if (!set) return;
    if (Frame* frames = set->frames) {
        set->frames = nullptr;
        if (frames->sprset == set) frames->sprset = nullptr;
        // The sprite cache owns a cached array and frees it itself; freeing
        // it here would leave the cache pointing at freed records.
        if (!(frames->flags & FRAME_CACHED)) frame_free(frames);
    }
    delete set;
}

void sprite_play_animation(SpriteState* s, const std::string& name, int32_t loops) {
    if (!s || !s->set) {
        debug("sprite_play_animation null ptr");
        return;
    }
    s->anim_wait = 0;
    s->anim_step = 0;
    s->anim_loop = loops > 0 ? loops - 1 : -1;
    s->anim = nullptr;
    for (Animation& a : s->set->animations)
        if (a.name == name) {
            s->anim = &a;
            return;
        }
    debug("Could not find animation '" + name + "'");
}

void sprite_animate(SpriteState* s) {
    if (!s) {
        debug("sprite_animate null ptr");
        return;
    }
    Animation* a = s->anim;
    if (!a) return;
    const int32_t count = static_cast<int32_t>(a->ops.size());
    for (int run = 0; run < kOpsPerTick; ++run) {
        if (s->anim_step >= count) {
            // An animation of no ops would otherwise loop over nothing.
            if (s->anim_loop == 0 || count == 0) {
                end_animation(s);
                return;
            }
            if (s->anim_loop > 0) s->anim_loop--;
            s->anim_step = 0;
        }
        const AnimationOp& op = a->ops[s->anim_step];
        switch (op.op) {
            case ANIM_WAIT:
                s->anim_wait++;
                if (s->anim_wait <= op.arg1) return;
                s->anim_wait = 0;
                break;
            case ANIM_FRAME:
                if (op.arg1 < 0 || op.arg1 >= s->set->frame_count) {
                    debug("Animation '" + a->name + "': illegal frame number " + std::to_string(op.arg1));
                    end_animation(s);
                    return;
                }
                s->frame_num = op.arg1;
                s->curframe = &s->set->frames[op.arg1];
                break;
            case ANIM_SET_OFFSET:
                s->offset_x = op.arg1;
                s->offset_y = op.arg2;
                break;
            case ANIM_MOVE_OFFSET:
                s->offset_x = add_wrapping(s->offset_x, op.arg1);
                s->offset_y = add_wrapping(s->offset_y, op.arg2);
                break;
            default:
                debug("bad animation opcode " + std::to_string(op.op) + " in '" + a->name + "'");
                end_animation(s);
                return;
        }
        s->anim_step++;
    }
    // Ops without a wait between them would run for ever.
    end_animation(s);
}

void sprite_draw(const SpriteState* s, int32_t x, int32_t y, int32_t scale, bool transparent, int32_t page) {
    if (!s || !s->curframe) {
        debug("sprite_draw null ptr");
        return;
    }
    const Frame* f = s->curframe;
    frame_draw(f, s->pal, add_wrapping(add_wrapping(x, f->offset_x), s->offset_x),
               add_wrapping(add_wrapping(y, f->offset_y), s->offset_y), scale, transparent, page);
}

SpriteSet* spriteset_load(int32_t sprtype, int32_t record) {
    Frame* frames = frame_load(sprtype, record);
    if (!frames) return nullptr;
    const bool typed = sprtype >= sprite_types.lbound() && sprtype <= sprite_types.ubound();
    return spriteset_attach(frames, typed ? sprite_types[sprtype].frames : frames->arraylen);
}

SpriteState* sprite_load(int32_t sprtype, int32_t record, int32_t pal) {
    SpriteSet* set = spriteset_load(sprtype, record);
    if (!set) return nullptr;
    set->instances++;
    return new SpriteState{set, set->frames, palette16_load(pal, sprtype, record), 0, nullptr, 0, 0, 0, 0, 0};
}

void sprite_unload(SpriteState** s) {
    if (!s || !*s) return;
    SpriteState* state = *s;
    if (SpriteSet* set = state->set) {
        Frame* frames = set->frames;
        const bool detached = !frames || frames->sprset != set;
        set->instances--;
        // The last reference frees the Frames, and with them an attached set.
        frame_unload(&frames);
        if (detached && set->instances <= 0) {
            set->frames = nullptr;
            spriteset_free(set);
        }
    }
    palette16_unload(&state->pal);
    delete state;
    *s = nullptr;
}
