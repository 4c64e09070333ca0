// SdlAudio: one callback-driven SDL audio device, opened on the first sound and kept open. Each
// sound is decoded to the device's format up front, on the caller's thread, so the callback
// only copies and fades. Nothing is remembered about failures: every Play tries again, so a
// machine without a sound device fails (and the game says so) on every request.
#include "framework/sdl/sdl_audio.h"

#include <SDL.h>

#include "framework/audio/audio_mixer.h"
#include "framework/sdl/audio_decode.h"

namespace {

// Long enough to hide the cut, short enough that the new sound seems to start at once.
constexpr int kFadeMs = 4;
// About 12 ms at 44100 Hz: a replacing sound is heard without noticeable delay.
constexpr Uint16 kBufferFrames = 512;

}  // namespace

struct SdlAudio::Impl {
  bool subsystem = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  std::unique_ptr<AudioMixer> mixer;

  bool Open();
  void Close();
  static void Callback(void* user, Uint8* stream, int bytes);
};

void SdlAudio::Impl::Callback(void* user, Uint8* stream, int bytes) {
  auto* self = static_cast<SdlAudio::Impl*>(user);
  const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * self->obtained.channels);
  self->mixer->Render(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudio::Impl::Open() {
  if (device != 0 && SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED) return true;
  if (device != 0) {
    // The device went away (unplugged, sound server gone): open whatever is there now.
    SDL_CloseAudioDevice(device);
    device = 0;
    mixer.reset();
  }
  if (!subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem = true;
  }
  SDL_AudioSpec desired{};
  desired.freq = kRequestedRate;
  desired.format = AUDIO_F32SYS;
  desired.channels = kRequestedChannels;
  desired.samples = kBufferFrames;
  desired.callback = &Impl::Callback;
  desired.userdata = this;
  // The format stays float (SDL converts behind the callback if the hardware differs); rate and
  // channels follow the hardware so SDL resamples nothing twice.
  device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                   SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  // Without a device the driver stays loaded: trying to open again costs next to nothing,
  // while shutting the audio subsystem down takes SDL about a tenth of a second.
  if (device == 0) return false;
  mixer = std::make_unique<AudioMixer>(obtained.channels,
                                       static_cast<size_t>(obtained.freq) * kFadeMs / 1000);
  // The device opens paused, so the callback has not run before the mixer existed.
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlAudio::Impl::Close() {
  if (device != 0) SDL_CloseAudioDevice(device);  // waits for a callback in progress
  device = 0;
  mixer.reset();
  if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem = false;
}

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
  impl_->Close();
}

bool SdlAudio::Play(const uint8_t* data, size_t size) {
  if (!impl_->Open()) return false;
  std::optional<std::vector<float>> samples =
      DecodeWave(data, size, impl_->obtained.channels, impl_->obtained.freq);
  if (!samples) return false;
  SDL_LockAudioDevice(impl_->device);
  std::vector<std::vector<float>> retired = impl_->mixer->Start(std::move(*samples));
  SDL_UnlockAudioDevice(impl_->device);
  return true;  // `retired` is freed here, outside the lock
}
