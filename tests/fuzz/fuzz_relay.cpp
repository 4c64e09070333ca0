// Fuzzes the relay's decoders: any bytes a client could send the relay, or a relay (or someone
// posing as one) a client. Built with libFuzzer, ASan and UBSan (-DBRANODOL_FUZZ=ON, clang).
// Whatever decodes must encode back to the very same bytes, so no two packets mean one frame and
// nothing is read that was not there; and no packet is a frame both ways, as client and relay
// frames have type bytes of their own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "relay/protocol/frames.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Checks one direction's decode and returns whether it gave a frame.
template <typename Frame>
bool Check(const relay::DecodedFrame<Frame>& d, const uint8_t* data, size_t size) {
  if (d.frame.has_value() == !d.error.empty())
    Fail("a decode gave both or neither of a frame and an error");
  if (!d.frame) return false;
  if (relay::Encode(*d.frame) != std::vector<uint8_t>(data, data + size))
    Fail("a decoded frame does not encode to its own bytes");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool client = Check(relay::DecodeClient(data, size), data, size);
  const bool fromRelay = Check(relay::DecodeRelay(data, size), data, size);
  if (client && fromRelay) Fail("a packet decodes as a client frame and as a relay frame");
  return 0;
}
