// SPDX-License-Identifier: Apache-2.0
#include "tone.h"

#include <QApplication>
#include <vector>

#include "alsa_library.h"

namespace {

// A 50 ms latency asked of the device. At 44100 samples a second that is 2205 samples of
// buffering.
constexpr unsigned kSampleRate = 44100;
constexpr unsigned kLatencyMicroseconds = 50000;
constexpr int16_t kAmplitude = 6000;

// One mono sample per frame, switching sign every half period. Example: 440 Hz for 100 ms gives
// 4410 samples, and the half period is 44100 / 880 ≈ 50.1 samples, so the sign flips about every
// 50 samples. A duration of zero yields an empty wave.
std::vector<int16_t> SquareWave(ULONG frequency, ULONG duration)
{
    const size_t samples = static_cast<size_t>(kSampleRate) * duration / 1000;
    std::vector<int16_t> wave(samples);
    const double halfPeriod = kSampleRate / (2.0 * frequency);
    for (size_t i = 0; i < samples; ++i)
        wave[i] = (static_cast<size_t>(i / halfPeriod) % 2 == 0) ? kAmplitude : -kAmplitude;
    return wave;
}

// A machine without sound is normal here; ALSA need not say so on stderr.
void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// False whenever the tone did not reach a device: libasound not loaded, the device not opened, the
// parameters refused, or a write error that recovery cannot clear. The caller then rings the bell.
bool PlayOnDevice(const std::vector<int16_t> &wave)
{
    const pmwin::AlsaLibrary *alsa = pmwin::Alsa();
    if (!alsa)
        return false;
    alsa->setErrorHandler(IgnoreAlsaError);
    snd_pcm_t *pcm = nullptr;
    // Non-blocking open: a busy device must not hang the program.
    if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    // Blocking mode is set back after the non-blocking open, so the writes below wait for room
    // instead of spinning. The format is 16-bit mono at kSampleRate.
    bool played = alsa->nonblock(pcm, 0) == 0 &&
                  alsa->setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                                  kLatencyMicroseconds) == 0;
    size_t done = 0;
    while (played && done < wave.size()) {
        // A write may take fewer frames than offered, so `done` advances by the count returned. A
        // negative count goes through recover once (for example after an underrun), and the tone
        // is abandoned only if that still fails.
        snd_pcm_sframes_t written = alsa->writei(pcm, wave.data() + done, wave.size() - done);
        if (written < 0)
            written = alsa->recover(pcm, static_cast<int>(written), 1);
        if (written < 0)
            played = false;
        else
            done += static_cast<size_t>(written);
    }
    // Draining waits until the last sample has sounded, which is what makes the call block for the
    // tone's length. The device is closed on every path after a successful open.
    if (played)
        alsa->drain(pcm);
    alsa->close(pcm);
    return played;
}

}  // namespace

void pmwin::SoundTone(ULONG frequency, ULONG duration)
{
    // The bell is only a fallback, and only when a QApplication exists to ring it.
    if (!PlayOnDevice(SquareWave(frequency, duration)) && QApplication::instance())
        QApplication::beep();
}
