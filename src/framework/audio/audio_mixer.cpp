// The one-voice mixer with a short fade-out of the voice being replaced.
#include "framework/audio/audio_mixer.h"

#include <algorithm>
#include <utility>

AudioMixer::AudioMixer(int channels, size_t fadeFrames)
    : channels_(channels), fadeFrames_(fadeFrames) {}

std::vector<std::vector<float>> AudioMixer::Start(std::vector<float> samples) {
  std::vector<std::vector<float>> retired;
  std::vector<Voice> stillFading;
  for (Voice& v : fading_) {
    // A voice whose fade has run out gives its buffer to the caller, as Render leaves finished
    // ones in the list.
    if (v.fadeLeft > 0 && Sounding(v)) {
      stillFading.push_back(std::move(v));
    } else {
      retired.push_back(std::move(v.samples));
    }
  }
  fading_ = std::move(stillFading);
  if (Sounding(current_)) {
    // The fade never outlasts the sound: with 100 frames left and a fade of 240, the ramp takes
    // 100.
    current_.fadeTotal = std::min(fadeFrames_, current_.Frames(channels_) - current_.frame);
    current_.fadeLeft = current_.fadeTotal;
    fading_.push_back(std::move(current_));
  } else if (current_.samples.capacity() > 0) {
    // Capacity, not size, is tested, so storage held by an empty buffer is handed back as well.
    retired.push_back(std::move(current_.samples));
  }
  current_ = Voice{std::move(samples)};
  return retired;
}

void AudioMixer::Render(float* out, size_t frames) {
  std::fill(out, out + frames * channels_, 0.0f);

  // frame never passes the buffer's end, so this unsigned subtraction cannot wrap.
  const size_t live = std::min(frames, current_.Frames(channels_) - current_.frame);
  std::copy_n(current_.samples.data() + current_.frame * channels_, live * channels_, out);
  current_.frame += live;

  for (Voice& v : fading_) {
    const size_t n = std::min({frames, v.fadeLeft, v.Frames(channels_) - v.frame});
    // With fadeTotal 3 the gains are 3/4, 2/4 and 1/4, even when the fade spans several calls,
    // because fadeLeft carries over.
    for (size_t f = 0; f < n; ++f) {
      // Linear ramp: the first faded frame is a step below full, the last a step above zero.
      const float gain = static_cast<float>(v.fadeLeft - f) / static_cast<float>(v.fadeTotal + 1);
      const float* in = v.samples.data() + (v.frame + f) * channels_;
      for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += gain * in[c];
    }
    v.frame += n;
    v.fadeLeft -= n;
    if (v.fadeLeft == 0) v.frame = v.Frames(channels_);
  }
}

bool AudioMixer::Playing() const {
  return Sounding(current_);
}
