#pragma once

#include <string>

#include "frames/frame_base.h"

namespace tagdeck {

// The user URL frame "WXXX": encoding byte, description ending in 0x00, then the URL as data.
class clsWF final : public FrameBase {
 public:
  int32_t framesize() const override;
  void parsebytes(std::span<const uint8_t> a_bytes) override;
  void getbytes(ByteArray& a_bytes) const override;

  std::string description() const;
  void description(const std::string& a_sdesc);

 private:
  const char* kindName() const noexcept override { return "clsWF"; }

  std::string description_ = std::string(1, '\0');
};

}  // namespace tagdeck
