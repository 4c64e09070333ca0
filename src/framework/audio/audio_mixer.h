// AudioMixer: what the audio callback plays. One sound at a time; starting a new one takes over
// at once while the one it replaces fades out over a few milliseconds, so the cut never clicks.
// Samples are interleaved floats already in the device's format and rate. The mixer itself is
// not thread-safe: SdlAudio calls Start under the audio device's lock, and Render runs in the
// callback, which SDL calls with that lock held.
#pragma once

#include <cstddef>
#include <vector>

class AudioMixer {
 public:
  AudioMixer(int channels, size_t fadeFrames);

  // Starts `samples` from its first frame, fading out whatever still sounds. Returns the
  // buffers of voices that have finished, for the caller to free outside the lock.
  std::vector<std::vector<float>> Start(std::vector<float> samples);
  // Writes the next `frames` frames (silence where nothing sounds). Never allocates or frees.
  void Render(float* out, size_t frames);
  bool Playing() const;

 private:
  struct Voice {
    std::vector<float> samples;
    size_t frame = 0;      // the next frame to play
    size_t fadeLeft = 0;   // frames of fade still to play; 0 while not fading
    size_t fadeTotal = 0;  // length of its fade
    size_t Frames(int channels) const { return samples.size() / channels; }
  };
  bool Sounding(const Voice& v) const { return v.frame < v.Frames(channels_); }

  int channels_;
  size_t fadeFrames_;
  Voice current_;
  std::vector<Voice> fading_;
};
