/*
 * Lists every frame of a tag for display, modelled or not. listFrames walks the tag body and
 * records each frame's code, flags and stored size. It passes the content that frameContent gives
 * to takeContent, which picks the parts by the shape shapeOf reads from the code. BodyParts reads
 * those parts in order; at the first part that does not fit it empties itself, so all later parts
 * come back empty and the frame is marked unreadable.
 */
#include "tagv2/frame_listing.h"

#include <string_view>

#include "platform/code_page.h"
#include "tagv2/frame_content.h"
#include "tagv2/frame_text.h"
#include "tagv2/image_formats.h"
#include "tagv2/tag_body.h"
#include "tagv2/tag_walk.h"

namespace tagdeck::tagv2 {
namespace {

constexpr std::size_t kLanguageLength = 3;
constexpr std::size_t kVersion2ImageFormatLength = 3;

FrameShape shapeOf(std::string_view code) {
  // The special codes are tested before the T and W prefixes, so TXXX and WXXX are not listed as
  // plain text or URLs; each matches in both its three- and four-character form.
  if (code == "TXXX" || code == "TXX") return FrameShape::DescribedText;
  if (code == "WXXX" || code == "WXX") return FrameShape::DescribedUrl;
  if (code == "COMM" || code == "COM" || code == "USLT" || code == "ULT") return FrameShape::Comment;
  if (code == "APIC" || code == "PIC") return FrameShape::Picture;
  if (code.starts_with('T')) return FrameShape::Text;
  if (code.starts_with('W')) return FrameShape::Url;
  return FrameShape::Other;
}

std::string_view asText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads a body's parts from its start, each bounded by what is left.
class BodyParts {
 public:
  BodyParts(std::span<const uint8_t> bytes, uint8_t version) : rest_(bytes), version_(version) {}

  bool complete() const { return complete_; }
  std::span<const uint8_t> rest() const { return rest_; }

  uint8_t byte() {
    if (rest_.empty()) return fail<uint8_t>();
    const uint8_t value = rest_[0];
    rest_ = rest_.subspan(1);
    return value;
  }

  std::span<const uint8_t> fixed(std::size_t length) {
    if (rest_.size() < length) return fail<std::span<const uint8_t>>();
    const auto part = rest_.first(length);
    rest_ = rest_.subspan(length);
    return part;
  }

  // A string up to its terminator, which it takes too.
  std::span<const uint8_t> string(uint8_t encoding) {
    // The length includes the terminator, so fixed takes it off rest too; with no terminator
    // inside rest the part fails.
    const std::optional<std::size_t> length = stringLength(rest_, encoding, version_);
    if (!length) return fail<std::span<const uint8_t>>();
    return fixed(*length);
  }

 private:
  template <typename T>
  T fail() {
    // Clearing rest makes every later read fail too, returning an empty value instead of bytes
    // past the broken part.
    complete_ = false;
    rest_ = {};
    return T{};
  }

  std::span<const uint8_t> rest_;
  uint8_t version_;
  bool complete_ = true;
};

void takeContent(TagFrame& listed, std::span<const uint8_t> content, uint8_t version, bool keepImage) {
  BodyParts parts(content, version);
  // Frames of unknown shape are counted, not decoded.
  if (listed.shape == FrameShape::Other) {
    listed.bytes = content.size();
    return;
  }
  const auto latin = [](std::span<const uint8_t> bytes) { return decodedText(asText(bytes), 0, 0); };
  // A URL frame has no encoding byte: its whole content is Latin-1.
  if (listed.shape == FrameShape::Url) {
    listed.text = latin(content);
    return;
  }
  // Every other shape starts with the encoding byte, which decodes its description and, except for
  // described URLs, its value.
  const uint8_t encoding = parts.byte();
  if (listed.shape == FrameShape::Comment) listed.language = platform::ansiToUtf8(asText(parts.fixed(kLanguageLength)));
  if (listed.shape == FrameShape::Picture) {
    // Version 2 stores a three-character image format that is mapped to a MIME type; later
    // versions store a terminated Latin-1 string.
    listed.mime = version == 2 ? mimeOfVersion2Format(latin(parts.fixed(kVersion2ImageFormatLength)))
                               : latin(parts.string(0));
    listed.pictureType = parts.byte();
  }
  // Plain text has no description; every other shape here reads one up to its terminator.
  if (listed.shape != FrameShape::Text) listed.description = decodedText(asText(parts.string(encoding)), encoding, version);
  if (listed.shape == FrameShape::Picture) {
    listed.bytes = parts.rest().size();
    // The image is copied only on request; bytes gives its size either way.
    if (keepImage) listed.image.assign(parts.rest().begin(), parts.rest().end());
  } else if (listed.shape == FrameShape::DescribedUrl) {
    listed.text = latin(parts.rest());
  } else {
    listed.text = decodedText(asText(parts.rest()), encoding, version, listed.shape == FrameShape::Text);
  }
  // Fields read before a part ran short are kept, but readable is then false.
  listed.readable = parts.complete();
}

}  // namespace

TagListing listFrames(std::span<const uint8_t> fileStart, bool keepImages) {
  TagListing listing;
  const TagBody body = tagBodyOf(fileStart);
  // With no readable header the listing is empty and version keeps its default.
  if (!body.header.isReadable()) return listing;
  listing.version = body.header.version;
  walkFrames(body.frames, body.declaredSize,
             [&](const WalkedFrame& walked) {
               TagFrame& listed = listing.frames.emplace_back();
               listed.code = walked.header.code;
               listed.flags = walked.header.flags;
               listed.storedSize = walked.body.size();
               listed.shape = shapeOf(listed.code);
               const std::optional<FrameContent> content =
                   frameContent(walked.header, walked.body, listing.version, body.header.isUnsynchronised());
               if (content) {
                 takeContent(listed, content->bytes, listing.version, keepImages);
               } else {
                 listed.readable = false;
                 // An unread frame of unknown shape reports its stored size; one of a known shape
                 // gets no byte count.
                 if (listed.shape == FrameShape::Other) listed.bytes = listed.storedSize;
               }
               return true;
             },
             frameFormatOf(listing.version));
  return listing;
}

}  // namespace tagdeck::tagv2
