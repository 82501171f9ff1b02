#include "control/wav_record.h"

#include <algorithm>
#include <limits>

#include "tagdeck/error.h"

namespace tagdeck::control {

WavRecord& threadWavRecord() {
  thread_local WavRecord record;
  return record;
}

void takeWavHeader(WavRecord& record, const audio::WavHeader& header, uint64_t fileLength) {
  // A RIFF file without a "fmt " chunk has no facts to give, as one that is not RIFF.
  const bool hasFacts = header.riff && !header.formatMissing;
  // No value of an earlier file may pass for this one's.
  if (!hasFacts) record = WavRecord{};
  record.channels = header.channels;
  record.bits = header.bits;
  if (!hasFacts) return;
  record.frequency = header.sampleRate;
  record.bitrate = audio::wavBitrate(header.sampleRate, header.channels, header.bits);
  // Chunks put before "fmt " change nothing: the length is that of the file without them.
  const uint64_t countedLength = fileLength - std::min(header.uncountedLength, fileLength);
  record.lengthSeconds = audio::wavLengthSeconds(countedLength, record.bitrate);
}

int32_t frequencyOf(const WavRecord& record) {
  if (!record.frequency) raise(errTypeMismatch);
  if (*record.frequency > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) raise(errOverflow);
  return static_cast<int32_t>(*record.frequency);
}

}  // namespace tagdeck::control
