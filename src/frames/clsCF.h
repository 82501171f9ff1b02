#pragma once

#include <string>

#include "frames/frame_base.h"

namespace tagdeck {

// The comment frame "COMM": encoding byte, 3-character language, description ending in
// 0x00, then the comment text as data.
class clsCF final : public FrameBase {
 public:
  int32_t framesize() const override;
  void parsebytes(std::span<const uint8_t> a_bytes) override;
  void getbytes(ByteArray& a_bytes) const override;

  std::string language() const;
  void language(const std::string& a_slang);
  std::string description() const;
  void description(const std::string& a_sdesc);

 private:
  const char* kindName() const noexcept override { return "clsCF"; }

  std::string language_ = std::string(3, '\0');
  std::string description_ = std::string(1, '\0');
};

}  // namespace tagdeck
