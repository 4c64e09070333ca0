// Fuzzes the network decoder: any bytes a peer could send. Built with libFuzzer, ASan and UBSan
// (-DBRANODOL_FUZZ=ON, clang). Whatever decodes must be clean and encode back to the very same
// bytes, so no two packets mean one message and nothing is read that was not there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "net/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const net::Decoded d = net::Decode(data, size);
  if (d.message.has_value() == !d.error.empty()) {
    std::fprintf(stderr, "a decode gave both or neither of a message and an error\n");
    std::abort();
  }
  if (d.message) {
    const std::vector<uint8_t> again = net::Encode(*d.message);
    if (again != std::vector<uint8_t>(data, data + size)) {
      std::fprintf(stderr, "a decoded message does not encode to its own bytes\n");
      std::abort();
    }
  }
  return 0;
}
