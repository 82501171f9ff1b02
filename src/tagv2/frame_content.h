#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// Inflated frames are held whole: a larger one is not read.
inline constexpr std::size_t kLargestInflatedFrame = 16 * 1024 * 1024;

// What a frame's class parses: the body past the bytes its flags add (group, method, the
// inflated length), a frame's unsynchronisation undone (version 4: its own flag, or the
// tag's), a compressed body inflated.
struct FrameContent {
  Bytes held;  // when the bytes had to change
  std::span<const uint8_t> bytes;
};

// None for an encrypted frame and for one that does not inflate within the limit: such a
// frame is not read, only carried.
std::optional<FrameContent> frameContent(const FrameHeader& header, std::span<const uint8_t> body, uint8_t version,
                                         bool tagUnsynchronised);

// The stored body of a version-4 frame under the tag's unsynchronisation, undone, with
// the flag that says so cleared, so that it may go into a tag without it.
struct ResynchronisedFrame {
  Bytes body;
  std::array<uint8_t, 2> flags{};
};
ResynchronisedFrame resynchronisedFrame(const FrameHeader& header, std::span<const uint8_t> body);

}  // namespace tagdeck::tagv2
