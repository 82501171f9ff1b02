/*
 * Checks how takeWavHeader fills a WavRecord from a parsed header and the file length. It also
 * covers which fields a non-RIFF or failing run leaves, how frequencyOf reports an unset or
 * oversized frequency, and that threadWavRecord gives each thread its own record. Most tests start
 * from earlierRun, so stale values show whether a later call overwrote, cleared or kept each
 * field.
 */
#include "control/wav_record.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/errors.h"

namespace tagdeck::control {
namespace {

using tagdeck::testing::errorNumberOf;

// The first header field marks the file as RIFF; the others are channels, bits per sample and
// sample rate.
audio::WavHeader riffHeader(int16_t channels, int16_t bits, uint32_t rate) { return {true, channels, bits, rate}; }

WavRecord earlierRun() {
  WavRecord record;
  // 2 channels of 16 bits at 44100 give a bitrate of 1411200, which is 176400 bytes a second, so
  // 1764044 bytes last 10 whole seconds.
  takeWavHeader(record, riffHeader(2, 16, 44100), 1764044);
  return record;
}

TEST(WavRecord, ARiffFileSetsEveryField) {
  const WavRecord record = earlierRun();
  EXPECT_EQ(record.channels, 2);
  EXPECT_EQ(record.bits, 16);
  EXPECT_EQ(frequencyOf(record), 44100);
  EXPECT_EQ(record.bitrate, 1411200);
  EXPECT_EQ(record.lengthSeconds, 10);
}

TEST(WavRecord, AFileThatIsNotRiffEmptiesTheRecordAndSetsOnlyChannelsAndBits) {
  WavRecord record = earlierRun();
  // Channels and bits are taken from any header, while frequency, bitrate and length are cleared.
  takeWavHeader(record, {false, 1, 8, 8000}, 5000);
  EXPECT_EQ(record.channels, 1);
  EXPECT_EQ(record.bits, 8);
  EXPECT_EQ(record.frequency, std::nullopt);
  EXPECT_EQ(errorNumberOf([&] { frequencyOf(record); }), errTypeMismatch);
  EXPECT_EQ(record.bitrate, 0);
  EXPECT_EQ(record.lengthSeconds, 0);
}

TEST(WavRecord, ARiffFileWithoutAFormatChunkEmptiesTheRecordAsOneThatIsNotRiff) {
  WavRecord record = earlierRun();
  audio::WavHeader header = riffHeader(1, 8, 8000);
  header.formatMissing = true;
  takeWavHeader(record, header, 5000);
  EXPECT_EQ(record.channels, 1);
  EXPECT_EQ(record.frequency, std::nullopt);
  EXPECT_EQ(errorNumberOf([&] { frequencyOf(record); }), errTypeMismatch);
  EXPECT_EQ(record.bitrate, 0);
  EXPECT_EQ(record.lengthSeconds, 0);
}

TEST(WavRecord, TheLengthLeavesOutTheUncountedChunks) {
  audio::WavHeader header = riffHeader(2, 16, 44100);
  header.uncountedLength = 176400 * 3;  // three seconds' worth
  WavRecord record;
  // The uncounted 529200 bytes are left out, which leaves 1764044 bytes and 10 seconds again.
  takeWavHeader(record, header, 1764044 + header.uncountedLength);
  EXPECT_EQ(record.lengthSeconds, 10);
  // Never more than the whole file.
  takeWavHeader(record, header, 1000);
  // 1000 bytes is less than the uncounted length, and the result is 0 seconds.
  EXPECT_EQ(record.lengthSeconds, 0);
}

TEST(WavRecord, AFailedRunKeepsWhatItSetBeforeTheError) {
  struct Case {
    const char* name;
    audio::WavHeader header;
    uint64_t length;
    int32_t error;
    int32_t bitrate;  // as the run leaves it
  };
  // Channels and frequency are set before each error. With no channels the run stops with a
  // division by zero and the bitrate reads 0. With a rate past 32 bits the bitrate keeps the
  // earlier 1411200. With 1 channel, 1 bit and rate 1 the bitrate 1 is set and then the length
  // overflows. lengthSeconds keeps the earlier run's 10 in every case.
  const Case cases[] = {
      {"no channels", riffHeader(0, 16, 22050), 5000, errDivisionByZero, 0},
      {"rate past 32 bits", riffHeader(2, 16, 3000000000u), 5000, errOverflow, 1411200},
      {"length past 32 bits", riffHeader(1, 1, 1), 600000000, errOverflow, 1},
  };
  for (const Case& c : cases) {
    WavRecord record = earlierRun();
    EXPECT_EQ(errorNumberOf([&] { takeWavHeader(record, c.header, c.length); }), c.error) << c.name;
    EXPECT_EQ(record.channels, c.header.channels) << c.name;
    EXPECT_EQ(record.frequency, c.header.sampleRate) << c.name;
    EXPECT_EQ(record.bitrate, c.bitrate) << c.name;
    EXPECT_EQ(record.lengthSeconds, 10) << c.name;
  }
}

TEST(WavRecord, TheFrequencyIsATypeMismatchUntilSetAndOverflowsPast32Bits) {
  WavRecord record;
  EXPECT_EQ(errorNumberOf([&] { frequencyOf(record); }), errTypeMismatch);
  // Set directly, 3000000000 is stored, but reading it through frequencyOf reports an overflow.
  record.frequency = 3000000000u;
  EXPECT_EQ(errorNumberOf([&] { frequencyOf(record); }), errOverflow);
}

// Threads of their own, so that no other test's record is touched.
TEST(WavRecord, EachThreadHasItsOwn) {
  std::optional<uint32_t> seenHere;
  // Starts at 1, so reading nullopt proves the inner thread assigned it.
  std::optional<uint32_t> seenThere = 1;
  std::thread([&] {
    threadWavRecord().frequency = 44100;
    // The inner thread gets a fresh record and sees no frequency, while the outer thread still
    // sees the 44100 it set.
    std::thread([&] { seenThere = threadWavRecord().frequency; }).join();
    seenHere = threadWavRecord().frequency;
  }).join();
  EXPECT_EQ(seenThere, std::nullopt);
  EXPECT_EQ(seenHere, 44100u);
}

}  // namespace
}  // namespace tagdeck::control
