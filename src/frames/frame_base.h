#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "frames/clsF.h"

namespace tagdeck {

// The state every frame kind shares: code, two flag bytes, encoding byte and the data
// field, with the rules that hold for all kinds.
class FrameBase : public clsF {
 public:
  void frameid(const std::string& a_sframeid) override;
  std::string frameid() const override;
  void setflags(std::span<const uint8_t> a_flags) override;
  void getflags(ByteArray& a_flags) const override;
  uint8_t textencoding() const override;
  void textencoding(uint8_t a_enc) override;
  std::string data() const override;
  void data(const std::string& a_sdata) override;

 protected:
  // Positions in a body are 16-bit signed counters, so no body may exceed this.
  static constexpr std::size_t kMaxBodyLength = 32767;

  // The name that errors of this kind carry as their source.
  virtual const char* kindName() const noexcept = 0;

  std::string& dataField() noexcept { return data_; }
  const std::string& dataField() const noexcept { return data_; }
  void setEncoding(uint8_t a_enc) noexcept { encoding_ = a_enc; }

  // Raises index out of range when a body has no encoding byte.
  void requireEncodingByte(std::span<const uint8_t> a_bytes, const char* a_routine) const;
  // Raises overflow when a body is longer than a 16-bit counter can walk.
  void requireWalkableBody(std::span<const uint8_t> a_bytes, const char* a_routine) const;
  // The body length a kind computed, as framesize reports it (overflow beyond 32 bits).
  int32_t checkedFrameSize(std::size_t a_length) const;
  // A new zero-filled body of framesize bytes with the encoding at index 0; overflow
  // when the body would exceed the 16-bit limit.
  ByteArray newBody(std::size_t a_length, const char* a_routine) const;

  std::string errorSource(const char* a_routine) const;

 private:
  std::string code_;
  uint8_t flags_[2] = {0, 0};
  uint8_t encoding_ = 0;
  std::string data_ = std::string(1, '\0');
};

// The NUL-termination rule of data and description: a value that does not end in NUL
// (an empty one included) gets one appended.
std::string nulTerminated(const std::string& a_svalue);
// A value padded on the right with spaces, or cut, to exactly a_width characters.
std::string fixedWidth(const std::string& a_svalue, std::size_t a_width);
// One character per byte, every byte value kept.
std::string charsOf(std::span<const uint8_t> a_bytes);
// Writes the one-byte codes of a_stext into a_body from a_offset on; returns the next offset.
std::size_t putChars(ByteArray& a_body, std::size_t a_offset, const std::string& a_stext);

}  // namespace tagdeck
