// Where CBitmap::LoadBitmap finds the built-in pictures: the application's, handed in at
// start-up. The raster layer keeps no pictures of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

// A picture as its owner keeps it: width * height pixels, 0x00BBGGRR, top row first, or, for a
// picture of one colour, no pixels but that colour. The pixels belong to the source and stay
// unchanged for as long as the source is installed; `lasting` says they stay for the life of the
// process, so that a bitmap may read them where they are until it draws on itself.
struct PictureView {
  PictureView() = default;
  PictureView(int w, int h, std::span<const uint32_t> p, bool lastsAlways = false,
              std::optional<uint32_t> one = std::nullopt)
      : width(w), height(h), pixels(p), lasting(lastsAlways), fill(one) {}

  int width = 0;
  int height = 0;
  std::span<const uint32_t> pixels;
  bool lasting = false;
  std::optional<uint32_t> fill;  // every pixel, when there are no pixels

  bool IsEmpty() const { return width <= 0 || height <= 0 || (pixels.empty() && !fill); }
};

class IPictureSource {
 public:
  virtual ~IPictureSource() = default;
  // The picture with this number; an empty view when there is none.
  virtual PictureView FindPicture(int id) const = 0;
};

// The source LoadBitmap reads, or null: then every LoadBitmap fails. Not owned; set it before
// the first LoadBitmap and keep it alive while it is installed.
void SetPictureSource(const IPictureSource* source);
const IPictureSource* GetPictureSource();
