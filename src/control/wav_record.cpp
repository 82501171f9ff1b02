#include "control/wav_record.h"

#include <limits>

#include "tagdeck/error.h"

namespace tagdeck::control {

WavRecord& threadWavRecord() {
  thread_local WavRecord record;
  return record;
}

void takeWavHeader(WavRecord& record, const audio::WavHeader& header, uint64_t fileLength) {
  // No value of an earlier file may pass for this one's.
  if (!header.riff) record = WavRecord{};
  record.channels = header.channels;
  record.bits = header.bits;
  if (!header.riff) return;
  record.frequency = header.sampleRate;
  record.bitrate = audio::wavBitrate(header.sampleRate, header.channels, header.bits);
  record.lengthSeconds = audio::wavLengthSeconds(fileLength, record.bitrate);
}

int32_t frequencyOf(const WavRecord& record) {
  if (!record.frequency) raise(errTypeMismatch);
  if (*record.frequency > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) raise(errOverflow);
  return static_cast<int32_t>(*record.frequency);
}

}  // namespace tagdeck::control
