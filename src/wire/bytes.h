// Bytes as packets carry them: fields written and read in order, integers little-endian of
// fixed width. The reader never reads past its packet: the first short read or bad value makes
// it fail, every later read gives zeros, and Error() says what went wrong first. The network
// match's codec and the relay's frames are both built on these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wire {

class ByteWriter {
 public:
  explicit ByteWriter(uint8_t type) { bytes_.push_back(type); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Int(v, 2); }
  void U32(uint32_t v) { Int(v, 4); }
  void U64(uint64_t v) { Int(v, 8); }
  void Bytes(const void* data, size_t size);
  // A 16-bit byte count, then the bytes (cut at 65,535).
  void Text(const std::string& text);
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  void Int(uint64_t v, int width);
  std::vector<uint8_t> bytes_;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& why);  // keeps the first reason
  bool AtEnd() const { return pos_ == size_; }
  size_t Left() const { return size_ - pos_; }

  uint8_t U8() { return static_cast<uint8_t>(Int(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Int(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Int(4)); }
  uint64_t U64() { return Int(8); }
  // The next `n` bytes (empty, and failed, if fewer are left).
  std::vector<uint8_t> Bytes(size_t n);
  // A text as ByteWriter::Text writes it, failing with "`what` longer than N bytes" when its
  // count passes `maxBytes`. Its content is not checked.
  std::string Text(size_t maxBytes, const char* what);

 private:
  bool Have(size_t n);
  uint64_t Int(int width);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace wire
