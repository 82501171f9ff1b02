#pragma once

#include <string>

#include "frames/described_frame.h"

namespace tagdeck::frames {

// The comment frame "COMM": encoding byte, 3-character language, description ending in
// 0x00, then the comment text as data.
class CommentFrame final : public DescribedFrame {
 public:
  int32_t bodySize() const override;
  void parse(std::span<const uint8_t> body) override;
  Bytes serialize() const override;

  const std::string& language() const noexcept { return language_; }
  void setLanguage(std::string_view language);  // cut or padded with spaces to three characters

 private:
  const char* kindName() const noexcept override { return "CommentFrame"; }

  std::string language_ = std::string(3, '\0');
};

}  // namespace tagdeck::frames
