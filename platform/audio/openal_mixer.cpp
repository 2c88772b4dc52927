/*
 * Makes the voices of the base mixer heard through OpenAL. open() creates the device, context and
 * source pool; after that the base class drives everything through the on... hooks, which map a
 * voice slot to a pooled source by slotSource_. A slot with source 0 is silent, and the hooks skip
 * it while the clock goes on tracking its voice. Buffers are shared per clip and swept once the
 * clip is gone. OpenAL calls act on the current context, so bind() has to come before them.
 */
#include "platform/audio/openal_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "platform/core/log.h"

namespace mf {

namespace {

// An upper limit: open() accepts fewer if the device gives fewer.
constexpr int kWantedSources = 32;
constexpr int kLoopbackRate = 44100;
// Keep at most this much of one advance's loopback output for inspection.
constexpr size_t kMaxKeptFrames = size_t(kLoopbackRate) * 4;
constexpr double kBufferSweepSeconds = 5.0;

// The mixer whose context is current. The current context is process-wide, so this holds only
// while contexts are switched through bind() and the destructor.
const OpenAlMixer* g_bound = nullptr;

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

// The audio libraries print their own complaints to stderr when there is no sound card (a dozen lines from ALSA
// alone). Opening the device runs with stderr sent to a scratch file; what was said goes to the debug log.
class StderrCapture {
public:
    // Flushes first so that text already buffered still reaches the real stderr. If the scratch
    // file or the duplicate descriptor cannot be made, active_ stays false and stderr is left as
    // it was.
    StderrCapture()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(STDERR_FILENO);
        if (file_ && saved_ >= 0) active_ = ::dup2(::fileno(file_), STDERR_FILENO) >= 0;
    }
    ~StderrCapture() { finish(); }
    // Restores stderr and returns what was written meanwhile, cut at about 16 KB. Safe to call
    // twice: the second call, such as the destructor's, finds everything closed and returns an
    // empty string.
    std::string finish()
    {
        std::string text;
        if (active_) {
            // Pushes buffered text into the scratch file before stderr is switched back; later it
            // would come out on the real one.
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            active_ = false;
            // The redirected descriptor shares its offset with file_, so the position is at the
            // end of what was written.
            std::rewind(file_);
            char buf[512];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0 && text.size() < 16384) text.append(buf, n);
        }
        if (saved_ >= 0) ::close(saved_), saved_ = -1;
        if (file_) std::fclose(file_), file_ = nullptr;
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    bool active_ = false;
};

// Logs line by line and skips empty lines: "a\n\nb" gives two entries, and the last line needs no
// newline.
void logCaptured(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) logDebug("audio device: ", std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
}

ALenum formatOf(const AudioClip& c) { return c.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

} // namespace

// Each failure sets err and returns null through the comma operator. Until device_ and context_
// are stored, the destructor does nothing, so the earlier exits close the device themselves;
// afterwards the destructor cleans up.
std::unique_ptr<OpenAlMixer> OpenAlMixer::open(Mode mode, std::string& err)
{
    std::unique_ptr<OpenAlMixer> m(new OpenAlMixer());
    m->mode_ = mode;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    if (mode == Mode::Device) {
        StderrCapture capture;
        device = alcOpenDevice(nullptr);
        if (device) context = alcCreateContext(device, nullptr);
        // Logged before the null check, so the libraries' messages are kept for a failed open too.
        logCaptured(capture.finish());
        if (!device) return err = "no sound device could be opened", nullptr;
        const ALCchar* spec = nullptr;
        if (alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT"))
            spec = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
        if (!spec) spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
        m->name_ = std::string("openal:") + (spec ? spec : "default");
    } else {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return err = "this OpenAL has no loopback devices (ALC_SOFT_loopback)", nullptr;
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        m->renderFn_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        if (!openLoopback || !supported || !m->renderFn_) return err = "loopback functions missing", nullptr;
        device = openLoopback(nullptr);
        if (!device) return err = "cannot open an OpenAL loopback device", nullptr;
        if (!supported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
            alcCloseDevice(device);
            return err = "the loopback device cannot render 16-bit stereo", nullptr;
        }
        // Key and value pairs ended by 0. A loopback context needs its render format stated, and
        // the rate must match renderRate_, from which onAdvance() counts frames.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_SHORT_SOFT,
                                ALC_FREQUENCY,
                                kLoopbackRate,
                                0};
        context = alcCreateContext(device, attrs);
        m->renderRate_ = kLoopbackRate;
        m->name_ = "openal:loopback";
    }
    if (!context) {
        alcCloseDevice(device);
        return err = "cannot create an OpenAL context", nullptr;
    }
    m->device_ = device;
    m->context_ = context;
    m->bind();

    // Clears any earlier error so that the check in the loop sees only what alGenSources reports.
    alGetError();
    for (int i = 0; i < kWantedSources; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        // Every sound is heard as it is, centred and at its own volume: no distance model.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        m->pool_.push_back(s);
    }
    if (m->pool_.empty()) return err = "OpenAL gave no sources", nullptr;
    // Reversed because sources are taken from the back, so the first one created is the first
    // used.
    m->freeSources_.assign(m->pool_.rbegin(), m->pool_.rend());
    return m;
}

// The order matters: sources let go of their buffers before these are deleted, and the context
// stops being current before it is destroyed. g_bound is cleared because a later mixer could be
// created at the same address and would then skip binding its own context.
OpenAlMixer::~OpenAlMixer()
{
    if (!context_) return;
    bind();
    for (ALuint s : pool_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!pool_.empty()) alDeleteSources(ALsizei(pool_.size()), pool_.data());
    for (auto& [clip, e] : buffers_) alDeleteBuffers(1, &e.buffer);
    alcMakeContextCurrent(nullptr);
    g_bound = nullptr;
    alcDestroyContext(ctx(context_));
    alcCloseDevice(dev(device_));
}

void OpenAlMixer::bind() const
{
    if (g_bound == this) return;
    alcMakeContextCurrent(ctx(context_));
    g_bound = this;
}

void OpenAlMixer::setMasterGain(float gain)
{
    AudioMixer::setMasterGain(gain);
    bind();
    // The listener gain multiplies each source's own gain, so no voice has to be touched.
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

// Returns the clip's buffer, making it on first use, or 0 if OpenAL refuses. Failures are not
// stored, so the next start of the clip tries again.
unsigned OpenAlMixer::bufferFor(const std::shared_ptr<const AudioClip>& clip)
{
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The key is a bare address that a new clip may reuse after the old one is freed; the weak
        // pointer tells the two apart.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // An old clip at the same address: its buffer is not attached anywhere, since voices keep their clips.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& s = clip->samples();
    alBufferData(b, formatOf(*clip), s.data(), ALsizei(s.size() * sizeof(int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        logWarning("sound ", clip->assetName(), ": the device did not take its samples; it is not heard");
        return 0;
    }
    // Held weakly, so the cache does not keep a clip in memory.
    buffers_[clip.get()] = {clip, b};
    return b;
}

void OpenAlMixer::dropUnusedBuffers()
{
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlMixer::onStarted(uint32_t slot, const Voice& v)
{
    bind();
    // Slots are numbered by the base class, so the table grows on demand: slot 5 with three
    // entries resizes it to six.
    if (slotSource_.size() <= slot) slotSource_.resize(slot + 1, 0);
    if (freeSources_.empty()) {
        if (!warnedBusy_)
            logWarning("audio: all ", pool_.size(), " sound channels are busy; extra sounds are not heard");
        warnedBusy_ = true;
        return;
    }
    // Fetched before a source is taken, so a refused buffer costs the pool nothing.
    ALuint buffer = bufferFor(v.clip);
    if (!buffer) return;
    ALuint s = freeSources_.back();
    freeSources_.pop_back();
    slotSource_[slot] = s;
    // The source may come from an earlier voice, so loop, gain and pitch are all set again. The
    // offset follows the buffer because it is a place within it.
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_LOOPING, v.settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, v.settings.gain);
    alSourcef(s, AL_PITCH, v.settings.pitch);
    if (v.position > 0) alSourcef(s, AL_SEC_OFFSET, float(v.position));
    alSourcePlay(s);
}

void OpenAlMixer::onEnded(uint32_t slot)
{
    ALuint s = sourceOf(slot);
    if (!s) return;
    bind();
    alSourceStop(s);
    // Detaching matters as much as stopping: OpenAL will not delete a buffer that is still
    // attached to a source.
    alSourcei(s, AL_BUFFER, 0);
    slotSource_[slot] = 0;
    freeSources_.push_back(s);
}

void OpenAlMixer::onPaused(uint32_t slot, bool paused)
{
    ALuint s = sourceOf(slot);
    if (!s) return;
    bind();
    if (paused)
        alSourcePause(s);
    else
        alSourcePlay(s);
}

// Rewrites all three values, whichever one changed.
void OpenAlMixer::onSettings(uint32_t slot, const Voice& v)
{
    ALuint s = sourceOf(slot);
    if (!s) return;
    bind();
    alSourcei(s, AL_LOOPING, v.settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, v.settings.gain);
    alSourcef(s, AL_PITCH, v.settings.pitch);
}

void OpenAlMixer::onSeek(uint32_t slot, const Voice& v)
{
    ALuint s = sourceOf(slot);
    if (!s) return;
    bind();
    alSourcef(s, AL_SEC_OFFSET, float(v.position));
}

// Runs while clock() still gives the old time, so the loopback output covers the stretch up to now
// with the voices as they stood.
void OpenAlMixer::onAdvance(double now)
{
    bind();
    if (mode_ == Mode::Loopback) {
        // Render exactly up to the clock, so the device's sources stand where the clock's voices do.
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_);
        if (!renderStarted_) renderOrigin_ = clock(), renderStarted_ = true;
        // Counted from the origin, not per step, so rounding does not add up: steps of 1/64 s are
        // 689.0625 frames each, and 64 of them give 44100 frames, where rounding each step would
        // give 44096.
        int64_t target = int64_t(std::llround((now - renderOrigin_) * renderRate_));
        int64_t todo = target - renderedFrames_;
        rendered_.clear();
        int16_t chunk[2 * 1024];
        while (todo > 0) {
            int n = int(std::min<int64_t>(todo, 1024));
            render(dev(device_), chunk, n);
            // Past the limit, frames are still rendered but no longer kept, or the sources would
            // fall behind the clock. A frame is two samples, hence the halving.
            if (rendered_.size() / 2 < kMaxKeptFrames) rendered_.insert(rendered_.end(), chunk, chunk + 2 * n);
            todo -= n;
            renderedFrames_ += n;
        }
    }
    if (now - lastSweep_ >= kBufferSweepSeconds) {
        lastSweep_ = now;
        dropUnusedBuffers();
    }
}

} // namespace mf
