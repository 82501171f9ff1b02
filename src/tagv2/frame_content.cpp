/*
 * Turns a stored frame body into the bytes a frame class parses. flagsOf reads the second flag
 * byte, by tag version, to find which transforms apply and how many bytes sit before the data.
 * frameContent then refuses encrypted frames, undoes unsynchronisation, skips those bytes and
 * inflates a compressed rest with zlib, in that order. The result points either into the caller's
 * body or into its own held buffer.
 */
#include "tagv2/frame_content.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "tagv2/tag_body.h"

namespace tagdeck::tagv2 {
namespace {

// Second flag byte, version 3.
constexpr uint8_t kCompressed3 = 0x80;
constexpr uint8_t kEncrypted3 = 0x40;
constexpr uint8_t kGrouped3 = 0x20;
// Second flag byte, version 4.
constexpr uint8_t kGrouped4 = 0x40;
constexpr uint8_t kCompressed4 = 0x08;
constexpr uint8_t kEncrypted4 = 0x04;
constexpr uint8_t kUnsynchronised4 = 0x02;
constexpr uint8_t kLengthIndicator4 = 0x01;

constexpr std::size_t kInflatedLengthBytes = 4;

struct FrameFlags {
  bool compressed = false;
  bool encrypted = false;
  bool unsynchronised = false;
  std::size_t extraBytes = 0;  // between the header and the data
};

// Only versions 3 and 4 set anything; for any other version every flag stays false and nothing is
// skipped, and version 3 ignores the tag's unsynchronisation here.
FrameFlags flagsOf(const FrameHeader& header, uint8_t version, bool tagUnsynchronised) {
  const uint8_t flags = header.flags[1];
  FrameFlags read;
  if (version == 3) {
    read.compressed = (flags & kCompressed3) != 0;
    read.encrypted = (flags & kEncrypted3) != 0;
    // For example a compressed, grouped version-3 frame skips 4 + 0 + 1 = 5 bytes.
    read.extraBytes = (read.compressed ? kInflatedLengthBytes : 0) + (read.encrypted ? 1u : 0u) + ((flags & kGrouped3) ? 1u : 0u);
  } else if (version == 4) {
    read.compressed = (flags & kCompressed4) != 0;
    read.encrypted = (flags & kEncrypted4) != 0;
    read.unsynchronised = tagUnsynchronised || (flags & kUnsynchronised4) != 0;
    // In version 4 the four length bytes follow their own indicator flag, not compression, so a
    // compressed frame without that flag skips none for them.
    read.extraBytes = ((flags & kGrouped4) ? 1u : 0u) + (read.encrypted ? 1u : 0u) + ((flags & kLengthIndicator4) ? kInflatedLengthBytes : 0);
  }
  return read;
}

// The data zlib gives back; none when it is not a whole stream or outgrows the limit.
std::optional<Bytes> inflated(std::span<const uint8_t> data) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  // The first buffer is four times the input, at least 1024 bytes and at most the limit: 100 input
  // bytes get 1024, 1 MiB gets 4 MiB.
  Bytes out(std::min<std::size_t>(std::max<std::size_t>(data.size() * 4, 1024), kLargestInflatedFrame));
  stream.next_in = const_cast<Bytef*>(data.data());  // zlib's interface is not const; it only reads
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max()));
  int status = Z_OK;
  while (status == Z_OK) {
    // The buffer grows only when full, doubling up to the limit; full at the limit ends the loop
    // with status still Z_OK, so the result is none.
    if (stream.total_out == out.size()) {
      if (out.size() == kLargestInflatedFrame) break;
      out.resize(std::min(out.size() * 2, kLargestInflatedFrame));
    }
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR && stream.avail_out > 0) break;  // the input ended early
    // Z_BUF_ERROR with no room left only means the buffer filled, so the loop goes on and grows
    // it.
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  const bool whole = status == Z_STREAM_END;
  out.resize(stream.total_out);
  // inflateEnd runs on every path once inflateInit succeeded, whole stream or not.
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace

std::optional<FrameContent> frameContent(const FrameHeader& header, std::span<const uint8_t> body, uint8_t version,
                                         bool tagUnsynchronised) {
  const FrameFlags flags = flagsOf(header, version, tagUnsynchronised);
  if (flags.encrypted) return std::nullopt;
  // bytes starts as the caller's body with held empty, so the caller's buffer must outlive the
  // content unless a step below replaces it.
  FrameContent content{{}, body};
  if (flags.unsynchronised) {
    // Undone first, so the extra bytes skipped next are counted in the resynchronised body.
    content.held = resynchronised(body);
    content.bytes = content.held;
  }
  // A body shorter than its flags' extra bytes is refused rather than read past.
  if (flags.extraBytes > content.bytes.size()) return std::nullopt;
  content.bytes = content.bytes.subspan(flags.extraBytes);
  if (flags.compressed) {
    std::optional<Bytes> data = inflated(content.bytes);
    if (!data) return std::nullopt;
    content.held = std::move(*data);
    content.bytes = content.held;
  }
  return content;
}

ResynchronisedFrame resynchronisedFrame(const FrameHeader& header, std::span<const uint8_t> body) {
  // Only the version-4 unsynchronisation bit is cleared; the first flag byte and the other bits
  // stay as stored.
  return {resynchronised(body), {header.flags[0], static_cast<uint8_t>(header.flags[1] & ~kUnsynchronised4)}};
}

}  // namespace tagdeck::tagv2
