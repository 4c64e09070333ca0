// Finding the built-in sounds by number and type name: the type is compared without regard to
// case, "WAVE" holds separate identical copies, and anything else finds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "resources/wave.h"

namespace {

struct Lookup {
  int id;
  const char* type;
  bool found;
};

// The misses probe the edges of both keys: a neighbouring, negated or zero number, a picture's
// number, and type names one letter short or long, which a prefix comparison would wrongly accept.
const Lookup kLookups[] = {
    {res::kSndLaunch, "wav", true},
    {res::kSndLaunch, "WAV", true},
    {res::kSndImpact, "Wav", true},
    {res::kSndLaser, "wAV", true},
    {res::kSndLaser, "WAVE", true},
    {res::kSndImpact, "wave", true},
    {130, "wav", false},
    {res::kSndImpact + 1, "WAV", false},
    {0, "wav", false},
    {-res::kSndLaunch, "wav", false},
    {res::kPicBack, "wav", false},
    {res::kSndLaunch, "wa", false},
    {res::kSndLaunch, "wavs", false},
    {res::kSndLaunch, "WAVES", false},
    {res::kSndLaunch, "", false},
    {res::kSndLaunch, "BITMAP", false},
};

TEST(WaveLookup, TypeIsComparedWithoutRegardToCase) {
  for (const Lookup& l : kLookups) {
    const res::Blob blob = res::FindResource(l.id, l.type);
    SCOPED_TRACE(std::to_string(l.id) + " " + l.type);
    if (!l.found) {
      EXPECT_EQ(blob.data, nullptr);
      EXPECT_EQ(blob.size, 0u);
      continue;
    }
    const std::vector<uint8_t>& image = res::WaveImage(l.id);
    // Stops the test here on a miss, because the next line builds a vector from the pointer.
    ASSERT_NE(blob.data, nullptr);
    // Compares contents rather than addresses, since the "WAVE" rows point at a separate copy.
    EXPECT_EQ(std::vector<uint8_t>(blob.data, blob.data + blob.size), image);
  }
}

TEST(WaveLookup, WavFindsTheImageTheProgramKeepsAndWaveASeparateCopy) {
  for (int id : {res::kSndLaunch, res::kSndImpact, res::kSndLaser}) {
    const res::Blob wav = res::FindResource(id, "wav");
    // Compares addresses, so this holds only while WaveImage returns a reference to one lasting
    // buffer; an image rebuilt on each call would fail.
    EXPECT_EQ(wav.data, res::WaveImage(id).data()) << "played in place, never copied";
    EXPECT_EQ(res::FindResource(id, "WAV").data, wav.data) << "the same bytes on every look-up";
    const res::Blob wave = res::FindResource(id, "WAVE");
    // Only address and size are compared here; the table test above matches the bytes of "WAVE"
    // copies for the laser and the impact.
    EXPECT_NE(wave.data, wav.data) << "a resource of its own";
    EXPECT_EQ(wave.size, wav.size);
  }
}

TEST(WaveLookup, UnknownNumberHasAnEmptyImage) {
  EXPECT_TRUE(res::WaveImage(130).empty());
  EXPECT_TRUE(res::WaveImage(res::kPicBack).empty());
}

}  // namespace
