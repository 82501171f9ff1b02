#pragma once

#include <string>

#include "frames/described_frame.h"

namespace tagdeck::frames {

// The user URL frame "WXXX": encoding byte, description ending in 0x00, then the URL as data.
class UrlFrame final : public DescribedFrame {
 public:
  int32_t bodySize() const override;
  void parse(std::span<const uint8_t> body) override;
  Bytes serialize() const override;

 private:
  const char* kindName() const noexcept override { return "UrlFrame"; }
};

}  // namespace tagdeck::frames
