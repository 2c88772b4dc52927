/*
 * Plays named clips on an object by writing sampled bone positions and rotations each frame.
 * play() finds a clip and start() rewinds the clock; update() then moves the clock, turns it into
 * a sample time by wrap mode, poses the bones and calls the events that were passed. The clock
 * counts in clip lengths, not seconds. The speed and bone tables share their indices with the clip
 * list and are sized in start(), so a clip has to be started before it can be posed.
 */
#include "platform/anim/clip_player.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/clip_events.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace mf {

// The live list holds a plain pointer, so the slot must be cleared before the object goes. After
// onDisable() the slot is already -1 and this does nothing.
ClipPlayer::~ClipPlayer() { AnimationSystem::clipPlayers().remove(liveIndex_); }

void ClipPlayer::onEnable()
{
    AnimationSystem::clipPlayers().add(this, liveIndex_);
    if (playAutomatically && !clips.empty()) play();
}

// Leaves playing_ and time_ alone, so a clip interrupted by disabling carries on from the same
// point when enabled again, unless onEnable() starts a different one.
void ClipPlayer::onDisable() { AnimationSystem::clipPlayers().remove(liveIndex_); }

// Null entries are skipped, and when two clips share a name the first one wins.
int ClipPlayer::indexOf(const std::string& name) const
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i] && clips[i]->name() == name) return int(i);
    return -1;
}

const AnimationClip* ClipPlayer::findClip(const std::string& name) const
{
    int i = indexOf(name);
    return i >= 0 ? clips[size_t(i)].get() : nullptr;
}

const std::string& ClipPlayer::currentClip() const
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string none;
    if (current_ < 0 || size_t(current_) >= clips.size() || !clips[size_t(current_)]) return none;
    return clips[size_t(current_)]->name();
}

void ClipPlayer::start(int index)
{
    // Clips may be replaced at run time (scripts, copies); the per-clip tables follow the list.
    if (speeds_.size() != clips.size()) speeds_.resize(clips.size(), 1.0f);
    if (bindings_.size() != clips.size()) {
        // With a different number of clips an index may mean another clip, so every binding is
        // dropped and the bones are looked up again at the next pose.
        bindings_.assign(clips.size(), {});
        bound_.assign(clips.size(), 0);
    }
    // Lets a script ask for the same clip every frame without restarting it. After stop() playing_
    // is false, so the same clip starts from 0.
    if (playing_ && current_ == index) return;
    current_ = index;
    time_ = 0;
    playing_ = true;
}

void ClipPlayer::play()
{
    if (clips.empty()) {
        if (firstTimeSeen("clip-player-empty:" + gameObject().path()))
            logWarning(gameObject().path(), ": ClipPlayer.play: the player has no clips");
        return;
    }
    if (defaultClip.empty()) {
        // An empty first entry starts nothing and gives no warning.
        if (clips[0]) start(0);
        return;
    }
    play(defaultClip);
}

bool ClipPlayer::play(const std::string& name)
{
    int i = indexOf(name);
    if (i < 0) {
        if (firstTimeSeen("clip-player-missing:" + gameObject().path() + ":" + name))
            logWarning(gameObject().path(), ": ClipPlayer.play: no clip \"", name, "\"");
        return false;
    }
    start(i);
    return true;
}

bool ClipPlayer::play(const std::string& name, float speed)
{
    if (!play(name)) return false;
    // play() has just set current_ and sized the table, so the index is valid. A clip already
    // running keeps its time and only changes pace.
    speeds_[size_t(current_)] = speed;
    return true;
}

void ClipPlayer::setSpeed(float speed)
{
    if (current_ >= 0 && size_t(current_) < speeds_.size()) speeds_[size_t(current_)] = speed;
}

float ClipPlayer::speed() const
{
    return current_ >= 0 && size_t(current_) < speeds_.size() ? speeds_[size_t(current_)] : 1.0f;
}

void ClipPlayer::stop()
{
    // current_ is kept, so currentClip() and setSpeed() still refer to the clip that was stopped.
    playing_ = false;
    time_ = 0;
}

void ClipPlayer::stop(const std::string& name)
{
    if (current_ >= 0 && currentClip() == name) stop();
}

bool ClipPlayer::isPlaying(const std::string& name) const { return playing_ && currentClip() == name; }

// Looks up each track's bone once and keeps the references in track order, so pose() needs no path
// searches. An empty path means the player's own object; a bone that is not found stays null.
void ClipPlayer::bindClip(int index)
{
    bound_[size_t(index)] = 1;
    const AnimationClip& clip = *clips[size_t(index)];
    auto& refs = bindings_[size_t(index)];
    refs.assign(clip.tracks().size(), Ref<GameObject>());
    for (size_t k = 0; k < clip.tracks().size(); ++k) {
        const std::string& path = clip.tracks()[k].path;
        GameObject* o = path.empty() ? &gameObject() : gameObject().findPath(path);
        if (!o && firstTimeSeen("clip-player-bone:" + gameObject().path() + ":" + clip.name() + ":" + path))
            logWarning(gameObject().path(), ": ClipPlayer: clip \"", clip.name(), "\" animates bone \"", path,
                       "\", which is not below the object; that track is skipped");
        refs[k] = o;
    }
}

void ClipPlayer::pose(int index, float t)
{
    if (!bound_[size_t(index)]) bindClip(index);
    const AnimationClip& clip = *clips[size_t(index)];
    const auto& refs = bindings_[size_t(index)];
    for (size_t k = 0; k < clip.tracks().size(); ++k) {
        GameObject* o = refs[k].get();
        if (!o) continue;
        const BoneTrack& tr = clip.tracks()[k];
        // A track may hold only one of the two curves; the other part of the transform is left as
        // it is.
        if (!tr.position.empty()) o->transform().setLocalPosition(tr.position.sample(t));
        if (!tr.rotation.empty()) o->transform().setLocalRotation(tr.rotation.sample(t));
    }
}

void ClipPlayer::update(float deltaTime)
{
    if (!playing_ || current_ < 0 || size_t(current_) >= clips.size() || !clips[size_t(current_)]) return;
    int index = current_;
    std::shared_ptr<AnimationClip> clip = clips[size_t(index)]; // stays alive while its events run
    float prev = time_;
    // Time is counted in clip lengths: 0.5 s at speed 1 in a 2 s clip adds 0.25.
    time_ += deltaTime * speeds_[size_t(index)] / clip->length();
    WrapMode mode = wrapMode;
    if (mode == WrapMode::Default) mode = clip->loop() ? WrapMode::Loop : WrapMode::Once;

    float t = 0;
    bool finished = false;
    switch (mode) {
    case WrapMode::Loop:
        t = AnimationClip::wrap(time_, true);
        break;
    case WrapMode::PingPong: {
        // Odd whole parts run backwards: 1.25 gives k = 1 and f = 0.25, so t = 0.75, while 2.25
        // gives t = 0.25.
        float k = std::floor(time_);
        float f = time_ - k;
        t = (int64_t(k) % 2 == 0) ? f : 1 - f;
        break;
    }
    case WrapMode::ClampForever:
        t = AnimationClip::wrap(time_, false);
        break;
    default:
        t = AnimationClip::wrap(time_, false);
        // The end depends on direction: 1 going forwards, 0 going backwards. At speed 0 the clip
        // does not finish.
        finished = (speeds_[size_t(index)] > 0 && time_ >= 1) || (speeds_[size_t(index)] < 0 && time_ <= 0);
        break;
    }
    pose(index, t);

    // Events are gathered first and called last, because a handler may start or stop clips on this
    // player and change the state used above.
    firing_.clear();
    if (mode != WrapMode::PingPong)
        forEachPassedEvent(clip->events(), prev, time_, mode == WrapMode::Loop,
                           [&](const ClipEvent& e) { firing_.push_back(&e); });
    // Stopping before the handlers run means a clip started by one of them is not stopped again
    // here.
    if (finished) stop();
    if (firing_.empty()) return;
    // The loop walks a local list, so a handler that leads back into update() cannot change it
    // underway.
    auto events = std::move(firing_);
    firing_.clear();
    for (const ClipEvent* e : events) {
        callClipEvent(gameObject(), *e, "clip \"" + clip->name() + "\"");
        // A handler may have disabled the player or its object; the remaining events are then
        // dropped.
        if (!isActiveAndEnabled()) break;
    }
}

MF_REGISTER(ClipPlayer)
{
    t.field("clips", &ClipPlayer::clips);
    t.field("defaultClip", &ClipPlayer::defaultClip);
    t.field("playAutomatically", &ClipPlayer::playAutomatically);
    t.field("wrapMode", &ClipPlayer::wrapMode);
    // Overloads are registered under separate names, and each cast picks the one meant.
    t.method("playDefault", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::play));
    t.method("play", static_cast<bool (ClipPlayer::*)(const std::string&)>(&ClipPlayer::play));
    t.method("playAtSpeed", static_cast<bool (ClipPlayer::*)(const std::string&, float)>(&ClipPlayer::play));
    t.method("setSpeed", &ClipPlayer::setSpeed);
    t.method("stop", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::stop));
    t.method("stopClip", static_cast<void (ClipPlayer::*)(const std::string&)>(&ClipPlayer::stop));
    t.method("isPlaying", static_cast<bool (ClipPlayer::*)() const>(&ClipPlayer::isPlaying));
    t.method("isClipPlaying", static_cast<bool (ClipPlayer::*)(const std::string&) const>(&ClipPlayer::isPlaying));
    t.method("speed", &ClipPlayer::speed);
    t.method("currentClip", &ClipPlayer::currentClip);
    t.method("normalizedTime", &ClipPlayer::normalizedTime);
}

} // namespace mf
