/*
 * Appends integers, raw bytes and counted texts to a buffer and reads them back; each read first
 * passes Have, so one recorded failure stops the later ones.
 */
#include "wire/bytes.h"

namespace wire {

void ByteWriter::Int(uint64_t v, int width) {
  // Lowest byte first: 0x1234 at width 2 is appended as 34, then 12.
  for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void ByteWriter::Text(const std::string& text) {
  const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
  U16(static_cast<uint16_t>(n));
  Bytes(text.data(), n);
}

void ByteReader::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

bool ByteReader::Have(size_t n) {
  if (!Ok()) return false;
  // Subtracting cannot wrap, as pos_ never passes size_; pos_ + n could for a huge n.
  if (size_ - pos_ < n) {
    Fail("message cut short");
    return false;
  }
  return true;
}

uint64_t ByteReader::Int(int width) {
  if (!Have(static_cast<size_t>(width))) return 0;
  uint64_t v = 0;
  // Widened before the shift, because a promoted int cannot be shifted by 32 or more.
  for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(data_[pos_++]) << (8 * i);
  return v;
}

std::vector<uint8_t> ByteReader::Bytes(size_t n) {
  if (!Have(n)) return {};
  std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
  pos_ += n;
  return out;
}

std::string ByteReader::Text(size_t maxBytes, const char* what) {
  const size_t n = U16();
  // A failed count also reads as 0, so only this check tells it from an empty text.
  if (!Ok()) return {};
  if (n > maxBytes) {
    Fail(std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes");
    return {};
  }
  const std::vector<uint8_t> bytes = Bytes(n);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace wire
