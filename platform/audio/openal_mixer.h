#pragma once
// The mixer on OpenAL Soft: every voice of the clock gets an OpenAL source from a fixed pool and plays a static
// buffer made once per clip. The clock stays the judge of what is playing (see audio_mixer.h); OpenAL only makes it
// heard. The loopback mode renders into memory instead of a device, at the pace of the clock, for tests and for
// machines that want the whole path without a sound card.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace mf {

class OpenAlMixer final : public AudioMixer {
public:
    enum class Mode { Device, Loopback };

    /// Opens the default sound device (or a loopback device); null with a reason when that is not possible.
    static std::unique_ptr<OpenAlMixer> open(Mode mode, std::string& err);
    ~OpenAlMixer() override;

    std::string name() const override { return name_; }
    bool rendersAudio() const override { return true; }
    void setMasterGain(float gain) override;

    Mode mode() const { return mode_; }
    /// Loopback only: the interleaved stereo samples rendered by the last advance (at most a few seconds).
    const std::vector<int16_t>& rendered() const { return rendered_; }
    /// Loopback only: the rendering rate.
    int renderRate() const { return renderRate_; }
    /// OpenAL sources in the pool: voices beyond this many at once are tracked but not heard.
    size_t sourcePoolSize() const { return pool_.size(); }
    /// Clips that have a buffer on the device.
    size_t bufferCount() const { return buffers_.size(); }

private:
    OpenAlMixer() = default;

    void onStarted(uint32_t slot, const Voice& v) override;
    void onEnded(uint32_t slot) override;
    void onPaused(uint32_t slot, bool paused) override;
    void onSettings(uint32_t slot, const Voice& v) override;
    void onSeek(uint32_t slot, const Voice& v) override;
    void onAdvance(double now) override;

    void bind() const;
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void dropUnusedBuffers();
    unsigned sourceOf(uint32_t slot) const { return slot < slotSource_.size() ? slotSource_[slot] : 0; }

    struct BufferEntry {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    Mode mode_ = Mode::Device;
    std::string name_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    void* renderFn_ = nullptr; // alcRenderSamplesSOFT in loopback mode
    int renderRate_ = 0;
    int64_t renderedFrames_ = 0;
    double renderOrigin_ = 0;
    bool renderStarted_ = false;
    std::vector<int16_t> rendered_;
    std::vector<unsigned> pool_;        // every source we own
    std::vector<unsigned> freeSources_; // those not playing a voice
    std::vector<unsigned> slotSource_;  // voice slot -> source (0: none)
    std::unordered_map<const AudioClip*, BufferEntry> buffers_;
    double lastSweep_ = 0;
    bool warnedBusy_ = false;
};

} // namespace mf
