// Parsing with SDL's own WAV loader straight from the caller's bytes, converting with an SDL
// audio stream.
#include "framework/sdl/audio_decode.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

struct WaveBuffer {
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  SDL_AudioSpec audio{};
  ~WaveBuffer() { SDL_FreeWAV(bytes); }
};

// Silence after the sound, in bytes of its own format: more than the stream ever holds back.
constexpr size_t kTailPadBytes = 32768;

struct StreamDeleter {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

}  // namespace

std::optional<std::vector<float>> DecodeWave(const uint8_t* data, size_t size, int channels,
                                             int rate) {
  if (data == nullptr || size == 0 || size > INT_MAX) return std::nullopt;
  SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (source == nullptr) return std::nullopt;
  WaveBuffer wave;
  if (SDL_LoadWAV_RW(source, 1, &wave.audio, &wave.bytes, &wave.length) == nullptr) {
    return std::nullopt;
  }

  std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(wave.audio.format, wave.audio.channels, wave.audio.freq, AUDIO_F32SYS,
                         static_cast<Uint8>(channels), rate));
  // A resampling stream keeps the last few hundred frames back even when flushed; trailing
  // silence pushes them out, and the output is cut back to the sound's true length below.
  const std::vector<Uint8> silence(kTailPadBytes, wave.audio.format == AUDIO_U8 ? 0x80 : 0);
  if (!stream || SDL_AudioStreamPut(stream.get(), wave.bytes, static_cast<int>(wave.length)) != 0 ||
      SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(silence.size())) != 0 ||
      SDL_AudioStreamFlush(stream.get()) != 0) {
    return std::nullopt;
  }
  const size_t sourceFrames =
      wave.length / (SDL_AUDIO_BITSIZE(wave.audio.format) / 8 * wave.audio.channels);
  const size_t frames = static_cast<size_t>(
      (static_cast<uint64_t>(sourceFrames) * rate + wave.audio.freq / 2) / wave.audio.freq);
  // A resampling stream hands out its flushed tail only on later calls, so read until empty.
  // Requests are whole frames, as SDL requires.
  const size_t frameBytes = sizeof(float) * channels;
  std::vector<float> samples;
  size_t got = 0;  // floats read so far, always whole frames
  for (;;) {
    const size_t room = std::max<size_t>(
        static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())) / frameBytes, 1024);
    samples.resize(got + room * channels);
    const int n =
        SDL_AudioStreamGet(stream.get(), samples.data() + got, static_cast<int>(room * frameBytes));
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n) / sizeof(float);
  }
  samples.resize(std::min(got, frames * channels));
  return samples;
}
