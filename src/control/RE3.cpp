#include "tagdeck/RE3.h"

#include <array>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

#include "audio/mpeg_header.h"
#include "audio/wav_header.h"
#include "control/display_texts.h"
#include "control/file_snapshot.h"
#include "control/tag_v1.h"
#include "control/wav_record.h"
#include "platform/ascii_text.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"
#include "tagv2/tag_engine.h"

namespace tagdeck {

struct RE3::State {
  std::string fileName;  // of the last ReadRE3: the file a save or strip writes
  ControlDisplay display = ControlDisplay::initial();
};

namespace {

using tagv2::FrameId;

constexpr int16_t kNoFileRead = 8001;
constexpr int16_t kWriteFailed = 10;

struct FrameProperty {
  FrameId frame;
  std::string RE3::*property;
};

// The order in which a read fetches the frames.
constexpr std::array<FrameProperty, 12> kReadOrder{{
    {FrameId::Track, &RE3::TAGv2Track},
    {FrameId::Genre, &RE3::TAGv2Genre},
    {FrameId::Title, &RE3::TAGv2Title},
    {FrameId::Artist, &RE3::TAGv2Artist},
    {FrameId::Album, &RE3::TAGv2Album},
    {FrameId::Year, &RE3::TAGv2Created},
    {FrameId::Comment, &RE3::TAGv2Comment},
    {FrameId::Composer, &RE3::TAGv2Composer},
    {FrameId::OriginalArtist, &RE3::TAGv2OriginalArtist},
    {FrameId::Copyright, &RE3::TAGv2Copyright},
    {FrameId::Url, &RE3::TAGv2Url},
    {FrameId::EncodedBy, &RE3::TAGv2EncodedBy},
}};

// The order in which a save sets the frames: also the frame order of the new tag.
constexpr std::array<FrameProperty, 12> kSaveOrder{{
    {FrameId::Title, &RE3::TAGv2Title},
    {FrameId::Album, &RE3::TAGv2Album},
    {FrameId::Artist, &RE3::TAGv2Artist},
    {FrameId::Genre, &RE3::TAGv2Genre},
    {FrameId::Year, &RE3::TAGv2Created},
    {FrameId::EncodedBy, &RE3::TAGv2EncodedBy},
    {FrameId::Comment, &RE3::TAGv2Comment},
    {FrameId::Track, &RE3::TAGv2Track},
    {FrameId::OriginalArtist, &RE3::TAGv2OriginalArtist},
    {FrameId::Composer, &RE3::TAGv2Composer},
    {FrameId::Url, &RE3::TAGv2Url},
    {FrameId::Copyright, &RE3::TAGv2Copyright},
}};

constexpr std::array kMpegTexts{&RE3::Mp3FileLenghtInSeconds, &RE3::Mp3FileLenght, &RE3::Mp3Bitrate,
                                &RE3::Mp3Frequency,           &RE3::Mp3Channels,   &RE3::Mp3Copyright,
                                &RE3::Mp3CRC,                 &RE3::Mp3Emphasis,   &RE3::Mp3Layer,
                                &RE3::Mp3MPEG,                &RE3::Mp3Original};

constexpr std::array kTagV1Texts{&RE3::TAGv1Title,   &RE3::TAGv1Artist,  &RE3::TAGv1Album,
                                 &RE3::TAGv1Created, &RE3::TAGv1Comment, &RE3::TAGv1Genre};

// The size properties are 32-bit: the length of a file of 2 GiB or more overflows.
int32_t sizeInBytes(uint64_t length) {
  if (length > static_cast<uint64_t>(INT32_MAX)) raise(errOverflow, "FileLen");
  return static_cast<int32_t>(length);
}

// The read goes on past a step that fails.
template <typename Step>
void skippingFailure(Step step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

std::optional<control::FileSnapshot> snapshotOrNone(const std::string& path) {
  std::optional<control::FileSnapshot> snapshot;
  skippingFailure([&] { snapshot = control::readMp3Snapshot(path); });
  return snapshot;
}

// A file that cannot be read still shows its size, as a folder listing would.
void showSize(RE3& control, const std::string& path, const control::FileSnapshot* snapshot) {
  skippingFailure([&] { control.Mp3FileSizeInBytes = sizeInBytes(snapshot ? snapshot->length : platform::fileLength(path)); });
  control.Mp3FileSize = control::sizeText(control.Mp3FileSizeInBytes);
}

// The facts of the first frame header in the order they are found: a length that cannot
// be worked out leaves the facts after it unreported.
void showMpegFacts(RE3& control, const control::FileSnapshot& snapshot) {
  const std::optional<audio::MpegHeader> header = audio::findMpegHeader(snapshot.start);
  if (!header) return;
  control.Mp3CRC = control::yesNoText(header->crcProtected);
  control.Mp3MPEG = control::mpegVersionText(header->mpeg2);
  control.Mp3Layer = control::layerText(header->layer);
  control.Mp3Frequency = control::frequencyText(header->frequency);
  control.Mp3Bitrate = std::to_string(header->bitrate);
  skippingFailure([&] {
    const audio::PlayLength length = audio::playLength(*header, snapshot.start, snapshot.length);
    control.Mp3Bitrate = std::to_string(length.bitrate);
    control.Mp3FileLenghtInSeconds = std::to_string(length.seconds);
    if (length.seconds <= static_cast<uint64_t>(INT32_MAX)) {
      control.Mp3FileLenght = control::minutesSecondsText(static_cast<int32_t>(length.seconds));
    }
    control.Mp3Copyright = control::yesNoText(header->copyright);
    control.Mp3Original = control::yesNoText(header->original);
    control.Mp3Emphasis = control::emphasisText(header->emphasis);
    control.Mp3Channels = control::channelModeText(header->channelMode);
  });
}

void showTagV2(RE3& control, const control::FileSnapshot& snapshot) {
  tagv2::TagEngine engine;
  engine.read(snapshot.start);
  control.TAGv2Exists = engine.hasTag();
  if (!engine.hasTag()) return;
  for (const auto& entry : kReadOrder) control.*entry.property = platform::ansiToUtf8(engine.value(entry.frame));
}

void showTagV1(RE3& control, const control::TagV1Record& record) {
  control.TAGv1Title = platform::ansiToUtf8(record.title);
  control.TAGv1Artist = platform::ansiToUtf8(record.artist);
  control.TAGv1Album = platform::ansiToUtf8(record.album);
  control.TAGv1Created = platform::ansiToUtf8(record.year);
  control.TAGv1Comment = platform::ansiToUtf8(record.comment);
  control.TAGv1GenreIndex = record.genre;
}

std::string cutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// The busy pointer shows while the tag is rewritten, and the host gets one pass of its
// event loop before the work starts. The write reports its failure, it never raises.
std::optional<RuntimeError> writeTagV2(tagv2::TagEngine& engine, const std::string& path) {
  setMousePointer(MousePointer::Hourglass);
  doEvents();
  std::optional<RuntimeError> failure = engine.write(path, true);
  setMousePointer(MousePointer::Default);
  return failure;
}

}  // namespace

int ErrorEvent::connect(Handler handler) {
  handlers_.emplace_back(next_, std::move(handler));
  return next_++;
}

void ErrorEvent::disconnect(int connection) {
  std::erase_if(handlers_, [connection](const auto& entry) { return entry.first == connection; });
}

void ErrorEvent::raise(int16_t code) {
  // A handler may connect or disconnect while the event runs: deliver to those present now.
  auto handlers = handlers_;
  int16_t Error = code;
  for (auto& entry : handlers) entry.second(Error);
}

RE3::RE3() : state_(std::make_unique<State>()) {}

RE3::~RE3() = default;

const ControlDisplay& RE3::display() const noexcept { return state_->display; }

void RE3::resize(int32_t width, int32_t height) { state_->display.resize(width, height); }

void RE3::ReadRE3(const std::string& FileName) {
  // The path may be one of this control's own texts, which the read empties.
  const std::string path = FileName;
  state_->fileName = path;
  for (const auto& entry : kReadOrder) (this->*entry.property).clear();
  for (auto text : kTagV1Texts) (this->*text).clear();
  for (auto text : kMpegTexts) (this->*text).clear();

  const std::optional<control::FileSnapshot> snapshot = snapshotOrNone(path);
  showSize(*this, path, snapshot ? &*snapshot : nullptr);
  TAGv2Exists = false;
  TAGv1Exists = false;
  if (snapshot) {
    showMpegFacts(*this, *snapshot);
    skippingFailure([&] { showTagV2(*this, *snapshot); });
    const std::optional<control::TagV1Record> record = control::parseTagV1(snapshot->end);
    TAGv1Exists = record.has_value();
    if (record) showTagV1(*this, *record);
  }
  TAGv1Title = cutAtNul(TAGv1Title);
  TAGv1Artist = cutAtNul(TAGv1Artist);
  state_->display.label("Label3").caption = TAGv1Artist;
}

void RE3::SaveRE3() {
  if (state_->fileName.empty()) {
    sError.raise(kNoFileRead);
    return;
  }
  tagv2::TagEngine engine;
  for (const auto& entry : kSaveOrder) engine.setValue(entry.frame, platform::utf8ToAnsi(this->*entry.property));
  const auto tagFailure = writeTagV2(engine, state_->fileName);
  if (tagFailure) sError.raise(kWriteFailed);

  const auto recordFailure = control::writeTagV1(
      state_->fileName,
      control::makeTagV1Fields(TAGv1Title, TAGv1Artist, TAGv1Album, TAGv1Created, TAGv1Comment, TAGv1Genre));
  // Both writes fail with 10: the one event already raised reports them both.
  if (recordFailure && !tagFailure) sError.raise(kWriteFailed);
}

void RE3::RemoveRE3Tagv2() {
  if (state_->fileName.empty()) {
    sError.raise(kNoFileRead);
    return;
  }
  tagv2::TagEngine engine;
  if (engine.strip(state_->fileName, true)) sError.raise(kWriteFailed);
}

void RE3::ReadWAV(const std::string& FileName) {
  const control::FileSnapshot snapshot = control::readWavSnapshot(FileName);
  control::WavRecord& record = control::threadWavRecord();
  control::takeWavHeader(record, audio::parseWavHeader(snapshot.start), snapshot.length);
  WAVLenghtInSeconds = record.lengthSeconds;
  WAVBitrate = record.bitrate;
  WAVFrequency = control::frequencyOf(record);
  WAVFileSizeInBytes = sizeInBytes(snapshot.length);
  WAVChannels = record.channels;
  WAVBits = record.bits;
  WAVFileSize = control::sizeText(WAVFileSizeInBytes);
  WAVLenght = control::minutesSecondsText(WAVLenghtInSeconds);
}

std::unique_ptr<RE3> createObject(const std::string& classId) {
  // Class identifiers are compared as the component runtime does, without regard to case.
  if (!platform::equalIgnoringAsciiCase(classId, kRE3ClassId)) return nullptr;
  return std::make_unique<RE3>();
}

}  // namespace tagdeck
