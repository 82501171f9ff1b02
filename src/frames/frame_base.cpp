/*
 * Gives the clsF-based frame kinds their shared state, accessors and body checks, and the free
 * text helpers they use. A kind such as clsWF checks for the encoding byte with
 * requireEncodingByte, stores it through setEncoding, then calls requireWalkableBody before
 * walking the body. requireEncodingByte only checks and leaves storing the byte to the caller.
 * Serialising goes through newBody and then putChars. Each raised error names kindName plus the
 * routine as its source.
 */
#include "frames/frame_base.h"

#include <algorithm>
#include <limits>

#include "tagdeck/error.h"

namespace tagdeck {

namespace {
constexpr std::size_t kFrameIdWidth = 4;
constexpr std::size_t kFlagCount = 2;
}  // namespace

std::string nulTerminated(const std::string& a_svalue) {
  // "abc" becomes "abc" plus a NUL, while a value already ending in NUL is returned unchanged. The
  // empty string becomes a single NUL, which is also the default of data_.
  if (!a_svalue.empty() && a_svalue.back() == '\0') return a_svalue;
  return a_svalue + '\0';
}

std::string fixedWidth(const std::string& a_svalue, std::size_t a_width) {
  std::string value = a_svalue.substr(0, a_width);
  // A longer value is cut: "WXXXY" with width 4 becomes "WXXX".
  value.resize(a_width, ' ');
  return value;
}

std::string charsOf(std::span<const uint8_t> a_bytes) {
  // Each byte becomes one char with no decoding, so 0x00 and bytes above 0x7F are kept.
  return std::string(a_bytes.begin(), a_bytes.end());
}

std::size_t putChars(ByteArray& a_body, std::size_t a_offset, const std::string& a_stext) {
  // Precondition: a_body already holds a_offset plus a_stext.size() bytes; nothing is checked
  // here.
  std::copy(a_stext.begin(), a_stext.end(), a_body.begin() + static_cast<std::ptrdiff_t>(a_offset));
  return a_offset + a_stext.size();
}

void FrameBase::frameid(const std::string& a_sframeid) { code_ = fixedWidth(a_sframeid, kFrameIdWidth); }

std::string FrameBase::frameid() const { return code_; }

void FrameBase::setflags(std::span<const uint8_t> a_flags) {
  // Fewer than two bytes raise index out of range; with more, only the first two are kept.
  if (a_flags.size() < kFlagCount) raise(errSubscriptOutOfRange, errorSource("setflags"));
  flags_[0] = a_flags[0];
  flags_[1] = a_flags[1];
}

// Replaces whatever a_flags held with exactly the two stored flag bytes.
void FrameBase::getflags(ByteArray& a_flags) const { a_flags = ByteArray{flags_[0], flags_[1]}; }

uint8_t FrameBase::textencoding() const { return encoding_; }

void FrameBase::textencoding(uint8_t a_enc) { encoding_ = a_enc; }

std::string FrameBase::data() const { return data_; }

void FrameBase::data(const std::string& a_sdata) { data_ = nulTerminated(a_sdata); }

void FrameBase::requireEncodingByte(std::span<const uint8_t> a_bytes, const char* a_routine) const {
  if (a_bytes.empty()) raise(errSubscriptOutOfRange, errorSource(a_routine));
}

void FrameBase::requireWalkableBody(std::span<const uint8_t> a_bytes, const char* a_routine) const {
  // 32767 is the largest position a signed 16-bit counter can reach.
  if (a_bytes.size() > kMaxBodyLength) raise(errOverflow, errorSource(a_routine));
}

int32_t FrameBase::checkedFrameSize(std::size_t a_length) const {
  // A length above INT32_MAX cannot be returned as int32_t, so overflow is raised instead of
  // letting the value wrap.
  if (a_length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    raise(errOverflow, errorSource("framesize"));
  }
  return static_cast<int32_t>(a_length);
}

ByteArray FrameBase::newBody(std::size_t a_length, const char* a_routine) const {
  if (a_length > kMaxBodyLength) raise(errOverflow, errorSource(a_routine));
  ByteArray body(a_length, 0);
  // Index 0 is written without a check, so a_length must be at least 1; clsWF passes 1 plus its
  // field sizes.
  body[0] = encoding_;
  return body;
}

std::string FrameBase::errorSource(const char* a_routine) const {
  return std::string(kindName()) + "::" + a_routine;
}

}  // namespace tagdeck
