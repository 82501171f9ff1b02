#pragma once

#include "frames/frame.h"

namespace tagdeck::frames {

// A text-information frame: the encoding byte, then the text as data.
class TextFrame final : public Frame {
 public:
  int32_t bodySize() const override;
  void parse(std::span<const uint8_t> body) override;
  Bytes serialize() const override;

 private:
  const char* kindName() const noexcept override { return "TextFrame"; }
};

}  // namespace tagdeck::frames
