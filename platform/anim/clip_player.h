#pragma once
// A plain clip player for props and simple characters (barrels opening, wheels spinning, a one-off "GotShot"):
// a list of named clips, one playing at a time, posing the bones below the player's object and calling the clips'
// events. The AnimationSystem advances it every frame on game time.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace mf {

class GameObject;

enum class WrapMode : int32_t {
    Default = 0,      ///< the clip's own loop flag: Loop or Once
    Once = 1,         ///< play to the end, hold the last pose and stop
    Loop = 2,         ///< start over at the end
    PingPong = 3,     ///< forwards, then backwards, and so on (fires no events)
    ClampForever = 4, ///< hold the last pose and keep counting as playing
};

class ClipPlayer : public Component {
public:
    ClipPlayer() = default;
    ~ClipPlayer() override;

    // Settings (scene fields).
    /// Asset names ("anim/clips/gun_open.json") or inline clip objects; each is played by its name.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// The clip play() and playAutomatically start; empty for the first clip.
    std::string defaultClip;
    /// Start the default clip whenever the player is enabled.
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    /// Plays the default clip.
    void play();
    /// Plays a clip from its start (a clip already playing carries on); false when there is no such clip.
    bool play(const std::string& name);
    /// The same, at a playback speed that the clip keeps until changed.
    bool play(const std::string& name, float speed);
    /// Speed of the current clip.
    void setSpeed(float speed);
    float speed() const;
    /// Stops and rewinds; the pose stays as it is.
    void stop();
    /// Stops that clip if it is the one playing.
    void stop(const std::string& name);
    bool isPlaying() const { return playing_; }
    bool isPlaying(const std::string& name) const;
    /// Name of the current (or last) clip; empty when none played.
    const std::string& currentClip() const;
    /// Unwrapped normalised time of the current clip.
    float normalizedTime() const { return time_; }
    /// Clip by name, or null.
    const AnimationClip* findClip(const std::string& name) const;

    /// Advances by `deltaTime` seconds; the AnimationSystem calls it.
    void update(float deltaTime);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int indexOf(const std::string& name) const;
    void start(int index);
    void bindClip(int index);
    void pose(int index, float t);

    int current_ = -1;
    float time_ = 0;
    bool playing_ = false;
    std::vector<float> speeds_;
    std::vector<std::vector<Ref<GameObject>>> bindings_;
    std::vector<uint8_t> bound_;
    std::vector<const ClipEvent*> firing_;

    friend class AnimationSystem;
    template <class> friend class LiveList;
    int liveIndex_ = -1;
};

} // namespace mf
