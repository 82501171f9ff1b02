#pragma once

#include <cstdint>
#include <optional>

#include "audio/wav_header.h"

namespace tagdeck::control {

// The WAV results the controls of one thread share: a read of a RIFF file overwrites the
// fields its steps reach, and the others keep the values of an earlier read, of any control.
// A file that is not RIFF, or RIFF without a "fmt " chunk, empties the record first.
struct WavRecord {
  int16_t channels = 0;
  std::optional<uint32_t> frequency;  // none until a RIFF file set it
  int16_t bits = 0;
  int32_t bitrate = 0;
  int32_t lengthSeconds = 0;
};

WavRecord& threadWavRecord();

// Takes a file's header into the record: channels and bits always, the rest only from a
// RIFF file with a "fmt " chunk (any other empties the rest). The length leaves out the
// header's uncounted chunks. The errors of the bit rate and length (6, 11) end it, and the
// fields set before stay set.
void takeWavHeader(WavRecord& record, const audio::WavHeader& header, uint64_t fileLength);

// The frequency as the control's 32-bit property: type mismatch (13) when no RIFF file set
// it yet, overflow (6) when it is out of range.
int32_t frequencyOf(const WavRecord& record);

}  // namespace tagdeck::control
