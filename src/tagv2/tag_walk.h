#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "frames/frame.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// One frame as the walk reaches it.
struct WalkedFrame {
  FrameHeader header;
  std::span<const uint8_t> body;
  // Header and body as stored; empty when the body runs past the stored bytes.
  std::span<const uint8_t> stored;
};

// Gets each frame the walk reaches; returns false to end the walk at that frame.
using FrameVisitor = std::function<bool(const WalkedFrame&)>;

// Walks the frames of a tag body from its start. stored holds the body bytes read from
// the file, declaredSize is the body size the tag header declared; declared bytes beyond
// the stored ones count as zero. The walk ends at padding (a NUL in a frame code), at a
// frame of size 0, at a frame whose body would run past the declared end, and when fewer
// than ten bytes are left. Returns where it ended: the offset of the first byte it did not
// take.
//
// Other programs write frame sizes as plain 32-bit numbers where this format codes them
// in 7-bit groups; both readings agree below 128. Where they differ, the first of them
// (7-bit, then plain) that lands cleanly is the size: on the end of the body, on nothing
// but zeros up to it, or on ten bytes whose first four are A-Z or 0-9 (the next frame's
// code). When neither does, the 7-bit reading stands.
std::size_t walkFrames(std::span<const uint8_t> stored, int32_t declaredSize, const FrameVisitor& visit);

// A stretch of a tag as it is stored there: the first frame of a code the engine models,
// or the frames between such frames, as many as there are, taken together.
struct StoredFrame {
  std::span<const uint8_t> bytes;  // headers and bodies; a view of the bytes walked
  frames::FramePtr model;          // the first frame of its code, parsed; none for a stretch
};

// What a tag body holds, as far as reading reaches: it ends at a modelled frame that its
// class refuses, and the frames before it stay. Later frames of a modelled code are parsed
// too, to find such a refusal, but only the first of each code is kept as a model, so a
// tag of millions of frames takes little more memory than its bytes.
struct TagContents {
  std::vector<StoredFrame> stored;  // every frame reached, in its order
  std::size_t readTo = 0;           // where reading stopped
};

TagContents readTagBody(std::span<const uint8_t> stored, int32_t declaredSize);

}  // namespace tagdeck::tagv2
