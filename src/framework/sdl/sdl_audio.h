// Playback of RIFF/WAVE images from memory through SDL audio: asynchronous, one sound at a
// time, a new sound cutting off the one still playing. Used by SdlHost only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Parses the image and starts it, replacing any sound still playing. False when the image is
  // not a PCM wave SDL can read or no audio device can be opened.
  bool Play(const uint8_t* data, size_t size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
