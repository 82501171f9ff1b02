#pragma once

#include <string>

#include "frames/frame.h"

namespace tagdeck::frames {

// The user URL frame "WXXX": encoding byte, description ending in 0x00, then the URL as data.
class UrlFrame final : public Frame {
 public:
  int32_t bodySize() const override;
  void parse(std::span<const uint8_t> body) override;
  Bytes serialize() const override;

  const std::string& description() const noexcept { return description_; }
  void setDescription(const std::string& description);  // NUL-terminated like data

 private:
  const char* kindName() const noexcept override { return "UrlFrame"; }

  std::string description_ = std::string(1, '\0');
};

}  // namespace tagdeck::frames
