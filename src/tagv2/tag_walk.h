#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "frames/frame.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_body.h"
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

// Walks the frames of a tag body from its start, their headers laid out as the format says. stored holds the body bytes read from
// the file, declaredSize is the body size the tag header declared; declared bytes beyond
// the stored ones count as zero. The walk ends at padding (a NUL in a frame code), at a
// frame of size 0, at a frame whose body would run past the declared end, and when fewer
// than ten bytes are left. Returns where it ended: the offset of the first byte it did not
// take.
//
// Other programs write frame sizes as plain 32-bit numbers where this format codes them
// in 7-bit groups; both readings agree below 128. Where they differ, the first of them
// (7-bit, then plain) that lands cleanly is the size: on the end of the body, on nothing
// but zeros up to it, or on a frame header whose code is A-Z or 0-9 (the next frame's).
// When neither does, the 7-bit reading stands. Version 2's sizes are plain only.
std::size_t walkFrames(std::span<const uint8_t> stored, int32_t declaredSize, const FrameVisitor& visit,
                       const FrameFormat& format = {});

// A stretch of a tag as a new tag of its version carries it: the frame that stands for a
// value the engine models, or the frames between such frames, as many as there are, taken
// together. Each frame's size is in the version's own coding, and a whole-tag
// unsynchronisation is undone.
struct StoredFrame {
  std::span<const uint8_t> bytes;  // headers and bodies; a view of the bytes walked or of TagContents::held
  frames::FramePtr model;          // the frame that stands for its value, parsed; none for a stretch
  FrameId id = FrameId::Track;     // of the model
};

// What a tag body holds, as far as reading reaches: it ends at a modelled frame that its
// class refuses, and the frames before it stay. Every frame of a modelled code is parsed
// (an encrypted one or one that does not inflate is only carried), to find such a refusal,
// but only the one that stands for its value (FrameChoice) is kept as a model, so a tag of
// millions of frames takes little more memory than its bytes.
struct TagContents {
  std::vector<StoredFrame> stored;  // every frame reached, in its order
  std::vector<Bytes> held;          // frames whose bytes had to change to be carried
  std::size_t readTo = 0;           // where reading stopped, in the frames' bytes
};

TagContents readTagBody(const TagBody& body);

}  // namespace tagdeck::tagv2
