#pragma once

#include "frames/frame_base.h"

namespace tagdeck {

// A text-information frame: the encoding byte, then the text as data.
class clsTF final : public FrameBase {
 public:
  int32_t framesize() const override;
  void parsebytes(std::span<const uint8_t> a_bytes) override;
  void getbytes(ByteArray& a_bytes) const override;

 private:
  const char* kindName() const noexcept override { return "clsTF"; }
};

}  // namespace tagdeck
