#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace tagdeck::frames {

using platform::Bytes;

// One RE3v2 frame: its code (four characters; three in version 2), two flag bytes, the
// encoding byte and the decoded body. Text fields hold one byte per character; every byte 0-255 is kept, NUL
// included. The kinds differ in how the body is laid out.
class Frame {
 public:
  // Encoding bytes: text in the code page, or in UTF-16 with a byte-order mark; newer tags
  // also hold UTF-16BE without a mark and UTF-8.
  static constexpr uint8_t kCodePageEncoding = 0;
  static constexpr uint8_t kUtf16Encoding = 1;
  static constexpr uint8_t kUtf16BigEndianEncoding = 2;
  static constexpr uint8_t kUtf8Encoding = 3;

  virtual ~Frame() = default;

  const std::string& code() const noexcept { return code_; }
  void setCode(std::string_view code);  // cut or padded with spaces to four characters
  std::array<uint8_t, 2> flags() const noexcept { return flags_; }
  void setFlags(std::span<const uint8_t> flags);  // error 9 for fewer than two bytes
  uint8_t encoding() const noexcept { return encoding_; }
  void setEncoding(uint8_t encoding) noexcept { encoding_ = encoding; }
  const std::string& data() const noexcept { return data_; }
  void setData(const std::string& data);  // a NUL is appended unless the data ends in one

  // The length of the body serialize() gives; overflow (6) beyond 32 bits.
  virtual int32_t bodySize() const = 0;
  // Takes a body as stored; error 9 for an empty body, 6 for one too long to walk.
  virtual void parse(std::span<const uint8_t> body) = 0;
  // The body as stored; overflow (6) beyond the walkable length.
  virtual Bytes serialize() const = 0;

 protected:
  // Positions in a body are 16-bit signed counters, so no body may exceed this.
  static constexpr std::size_t kMaxBodyLength = 32767;

  // The name that errors of this kind carry as their source.
  virtual const char* kindName() const noexcept = 0;

  std::string& dataField() noexcept { return data_; }
  const std::string& dataField() const noexcept { return data_; }

  // Takes the encoding byte of a body; error 9 when there is none.
  void takeEncoding(std::span<const uint8_t> body, const char* routine);
  // Overflow (6) when a body is longer than a 16-bit counter can walk.
  void requireWalkable(std::span<const uint8_t> body, const char* routine) const;
  // The body length a kind computed, as bodySize reports it.
  int32_t checkedBodySize(std::size_t length) const;
  // A new zero-filled body with the encoding at index 0; overflow past the 16-bit limit.
  Bytes newBody(std::size_t length, const char* routine) const;

  std::string errorSource(const char* routine) const;

 private:
  std::string code_;
  std::array<uint8_t, 2> flags_{};
  uint8_t encoding_ = 0;
  std::string data_ = std::string(1, '\0');
};

// Frames are shared between the list and any other holder.
using FramePtr = std::shared_ptr<Frame>;

// The NUL-termination rule of data and description: a value that does not end in NUL
// (an empty one included) gets one appended.
std::string nulTerminated(const std::string& value);
// A value padded on the right with spaces, or cut, to exactly width characters.
std::string fixedWidth(std::string_view value, std::size_t width);
// Writes the one-byte codes of text into body from offset on; returns the next offset.
std::size_t putText(Bytes& body, std::size_t offset, const std::string& text);

}  // namespace tagdeck::frames
