/*
 * Implements the state and checks that every Frame kind shares, plus the text helpers kinds use to
 * build bodies. A kind's parse calls takeEncoding and then requireWalkable. Its serialize gets a
 * body from newBody with the encoding already at index 0, then fills the later fields with
 * putText. Errors name kindName plus the routine as their source.
 */
#include "frames/frame.h"

#include <algorithm>
#include <limits>

#include "tagdeck/error.h"

namespace tagdeck::frames {

namespace {
constexpr std::size_t kCodeWidth = 4;
}  // namespace

std::string nulTerminated(const std::string& value) {
  // Data that already ends in NUL is kept, so setting a value read back from data() adds no second
  // NUL.
  if (!value.empty() && value.back() == '\0') return value;
  return value + '\0';
}

std::string fixedWidth(std::string_view value, std::size_t width) {
  std::string fitted(value.substr(0, width));
  // The resize pads only when the cut left fewer than width characters: "TIT" with width 4 becomes
  // "TIT ".
  fitted.resize(width, ' ');
  return fitted;
}

std::size_t putText(Bytes& body, std::size_t offset, const std::string& text) {
  // Precondition: body already holds offset plus text.size() bytes, as newBody sized it; nothing
  // is checked here.
  std::copy(text.begin(), text.end(), body.begin() + static_cast<std::ptrdiff_t>(offset));
  return offset + text.size();
}

void Frame::setCode(std::string_view code) { code_ = fixedWidth(code, kCodeWidth); }

void Frame::setFlags(std::span<const uint8_t> flags) {
  // More than two bytes are accepted, and only the first two are copied.
  if (flags.size() < flags_.size()) raise(errSubscriptOutOfRange, errorSource("setFlags"));
  std::copy_n(flags.begin(), flags_.size(), flags_.begin());
}

void Frame::setData(const std::string& data) { data_ = nulTerminated(data); }

void Frame::takeEncoding(std::span<const uint8_t> body, const char* routine) {
  if (body.empty()) raise(errSubscriptOutOfRange, errorSource(routine));
  encoding_ = body[0];
}

void Frame::requireWalkable(std::span<const uint8_t> body, const char* routine) const {
  if (body.size() > kMaxBodyLength) raise(errOverflow, errorSource(routine));
}

int32_t Frame::checkedBodySize(std::size_t length) const {
  if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    raise(errOverflow, errorSource("bodySize"));
  }
  return static_cast<int32_t>(length);
}

Bytes Frame::newBody(std::size_t length, const char* routine) const {
  if (length > kMaxBodyLength) raise(errOverflow, errorSource(routine));
  Bytes body(length, 0);
  // Index 0 is written without a check, so length must be at least 1; the kinds pass an offset of
  // 1 or more plus their field sizes.
  body[0] = encoding_;
  return body;
}

std::string Frame::errorSource(const char* routine) const { return std::string(kindName()) + "::" + routine; }

}  // namespace tagdeck::frames
