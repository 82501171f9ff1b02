#include "tagdeck/RE3.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

#include "audio/mpeg_header.h"
#include "control/property_texts.h"
#include "control/file_snapshot.h"
#include "control/save_file.h"
#include "control/saved_properties.h"
#include "tagv1/tag_v1.h"
#include "control/wav_record.h"
#include "platform/ascii_text.h"
#include "platform/code_page.h"
#include "platform/failure.h"
#include "platform/file.h"
#include "tagdeck/base_folder.h"
#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_reader.h"

namespace tagdeck {

struct RE3::State {
  std::string fileName;  // of the last ReadRE3: the file a save or strip writes
  // Made when a host first looks at it or sizes it: most controls are never shown.
  mutable std::optional<ControlDisplay> display;
  std::optional<std::string> artistCaption;  // Label3's caption after a read

  ControlDisplay& shownDisplay() const {
    if (!display) {
      display = ControlDisplay::initial();
      if (artistCaption) display->label("Label3").caption = *artistCaption;
    }
    return *display;
  }
  std::optional<RuntimeError> readFailure;
  std::string errorReason;
  SaveNotes saveNotes;
  SaveOptions saveOptions;
  const BaseFolder* baseFolder = nullptr;

  platform::Location locationOf(const std::string& path) const {
    return baseFolder ? platform::Location(baseFolder->descriptor(), path) : platform::Location(path);
  }
};

namespace {

using tagv2::FrameId;

constexpr int16_t kNoFileRead = 8001;
constexpr int16_t kWriteFailed = 10;

using control::FrameProperty;
using control::kSaveOrder;

// The frame behind each RE3v2 property, in the order a read fills them.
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

struct SnapshotOrFailure {
  std::optional<control::FileSnapshot> snapshot;
  std::optional<RuntimeError> failure;
};

SnapshotOrFailure snapshotOf(const platform::Location& file) {
  SnapshotOrFailure result;
  result.failure = platform::failureOf([&] { result.snapshot = control::readMp3Snapshot(file); });
  return result;
}

// A file that cannot be read still shows its size, as a folder listing would.
void showSize(RE3& control, const platform::Location& file, const control::FileSnapshot* snapshot) {
  skippingFailure([&] { control.Mp3FileSizeInBytes = sizeInBytes(snapshot ? snapshot->length : platform::fileLength(file)); });
  control.Mp3FileSize = control::sizeText(control.Mp3FileSizeInBytes);
}

// The audio of a file that begins with a tag lies between the tag and the RE3v1 record; a
// file without a tag counts whole, as it always has.
struct AudioPart {
  std::span<const uint8_t> start;
  uint64_t length = 0;
};

AudioPart audioPart(const control::FileSnapshot& snapshot, bool hasRecord) {
  const std::span<const uint8_t> start(snapshot.start);
  if (snapshot.audioStart == 0) return AudioPart{start, snapshot.length};
  const uint64_t begin = std::min<uint64_t>(snapshot.audioStart, start.size());
  const uint64_t end = hasRecord ? snapshot.length - tagv1::kTagV1Length : snapshot.length;
  return AudioPart{start.subspan(static_cast<std::size_t>(begin)), end > snapshot.audioStart ? end - snapshot.audioStart : 0};
}

// The facts of the first frame header in the order they are found: a length that cannot
// be worked out leaves the facts after it unreported.
void showMpegFacts(RE3& control, const AudioPart& audio) {
  const std::optional<audio::MpegHeader> header = audio::findMpegHeader(audio.start);
  if (!header) return;
  control.Mp3CRC = control::yesNoText(header->crcProtected);
  control.Mp3MPEG = control::mpegVersionText(header->mpeg2);
  control.Mp3Layer = control::layerText(header->layer);
  control.Mp3Frequency = control::frequencyText(header->frequency);
  control.Mp3Bitrate = std::to_string(header->bitrate);
  skippingFailure([&] {
    const audio::PlayLength length = audio::playLength(*header, audio.start, audio.length);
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
  tagv2::TagValues values = tagv2::readTagValues(snapshot.start);
  control.TAGv2Exists = values.hasTag;
  if (!values.hasTag) return;
  for (const auto& entry : kReadOrder) control.*entry.property = std::move(values.texts[tagv2::frameIndex(entry.frame)]);
}

void showTagV1(RE3& control, tagv1::TagV1Record record) {
  control.TAGv1Title = platform::ansiToUtf8(std::move(record.title));
  control.TAGv1Artist = platform::ansiToUtf8(std::move(record.artist));
  control.TAGv1Album = platform::ansiToUtf8(std::move(record.album));
  control.TAGv1Created = platform::ansiToUtf8(std::move(record.year));
  control.TAGv1Comment = platform::ansiToUtf8(std::move(record.comment));
  control.TAGv1GenreIndex = record.genre;
}

// The busy pointer shows while the file is rewritten, and the host gets one pass of its
// event loop before the work starts. The save reports its failures, it never raises.
control::SaveResult saveShowingBusy(const platform::Location& file, std::span<const tagv2::FrameValue> values,
                                    const tagv1::TagV1Fields& record, const SaveOptions& options) {
  setMousePointer(MousePointer::Hourglass);
  doEvents();
  control::SaveResult result = control::saveFile(file, values, record, options);
  setMousePointer(MousePointer::Default);
  return result;
}

// The genre byte a save writes: TAGv1Genre's character when there is one, else the genre
// read with the record, else 255 (no genre).
uint8_t genreByte(const RE3& control) {
  if (!control.TAGv1Genre.empty()) return static_cast<uint8_t>(platform::utf8ToAnsi(control.TAGv1Genre).front());
  if (control.TAGv1Exists) return static_cast<uint8_t>(control.TAGv1GenreIndex);
  return 255;
}

// The texts a save writes through the code page, where a character it lacks becomes "?".
std::vector<std::string> lossyProperties(const RE3& control, const tagv1::TagV1Fields& record) {
  std::vector<std::string> lossy;
  if (platform::toCodePage(control.TAGv2Url).firstLoss != std::string::npos) lossy.emplace_back("TAGv2Url");
  constexpr std::array<const char*, control::kRecordTexts.size()> kRecordTextNames = {
      "TAGv1Title", "TAGv1Artist", "TAGv1Album", "TAGv1Created", "TAGv1Comment"};
  for (std::size_t i = 0; i < kRecordTextNames.size(); ++i) {
    if (record.lossy[i]) lossy.emplace_back(kRecordTextNames[i]);
  }
  if (!control.TAGv1Genre.empty() && platform::toCodePage(control.TAGv1Genre).lostAnyIn(1)) lossy.emplace_back("TAGv1Genre");
  return lossy;
}

// "No space left on device": the system's words where there are some.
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

const ControlDisplay& RE3::display() const { return state_->shownDisplay(); }

void RE3::resize(int32_t width, int32_t height) { state_->shownDisplay().resize(width, height); }

void RE3::ReadRE3(const std::string& FileName) {
  // The path may be one of this control's own texts, which the read empties.
  state_->fileName = FileName;
  const std::string& path = state_->fileName;
  for (const auto& entry : kReadOrder) (this->*entry.property).clear();
  for (auto text : kTagV1Texts) (this->*text).clear();
  for (auto text : kMpegTexts) (this->*text).clear();

  const platform::Location file = state_->locationOf(path);
  const SnapshotOrFailure read = snapshotOf(file);
  const std::optional<control::FileSnapshot>& snapshot = read.snapshot;
  state_->readFailure = read.failure;
  showSize(*this, file, snapshot ? &*snapshot : nullptr);
  TAGv2Exists = false;
  TAGv1Exists = false;
  if (snapshot) {
    std::optional<tagv1::TagV1Record> record = tagv1::parseTagV1(snapshot->end);
    showMpegFacts(*this, audioPart(*snapshot, record.has_value()));
    skippingFailure([&] { showTagV2(*this, *snapshot); });
    TAGv1Exists = record.has_value();
    if (record) showTagV1(*this, std::move(*record));
  }
  state_->artistCaption = TAGv1Artist;
  if (state_->display) state_->display->label("Label3").caption = TAGv1Artist;
}

void RE3::SaveRE3() {
  if (state_->fileName.empty()) {
    sError.raise(kNoFileRead);
    return;
  }
  const std::string& path = state_->fileName;
  state_->saveNotes = SaveNotes{};
  std::array<tagv2::FrameValue, kSaveOrder.size()> values{};
  std::transform(kSaveOrder.begin(), kSaveOrder.end(), values.begin(), [this](const FrameProperty& entry) {
    return tagv2::FrameValue{entry.frame, this->*entry.property};
  });
  const tagv1::TagV1Fields record =
      tagv1::makeTagV1Fields(TAGv1Title, TAGv1Artist, TAGv1Album, TAGv1Created, TAGv1Comment, genreByte(*this));
  const control::SaveResult result = saveShowingBusy(state_->locationOf(path), values, record, state_->saveOptions);
  if (const auto& failure = result.failure) {
    // Every failure of a save is error 10.
    const std::string what = failure->step == control::SaveStep::Record ? "cannot write the RE3v1 record of "
                                                                        : "cannot replace ";
    raiseFailure(what + path + ": " + platform::causeOf(failure->error));
    return;
  }
  state_->saveNotes.droppedTagBytes = result.droppedTagBytes;
  state_->saveNotes.droppedTrack = result.droppedTrack;
  state_->saveNotes.links = result.links;
  state_->saveNotes.changed = result.changed;
  state_->saveNotes.lossyProperties = lossyProperties(*this, record);
}

void RE3::RemoveRE3Tagv2() {
  if (state_->fileName.empty()) {
    sError.raise(kNoFileRead);
    return;
  }
  if (const auto failure = control::stripTag(state_->locationOf(state_->fileName))) {
    raiseFailure("cannot replace " + state_->fileName + ": " + platform::causeOf(*failure));
  }
}

void RE3::raiseFailure(const std::string& reason) {
  state_->errorReason = reason;
  sError.raise(kWriteFailed);
}

const std::optional<RuntimeError>& RE3::readFailure() const noexcept { return state_->readFailure; }

const std::string& RE3::errorReason() const noexcept { return state_->errorReason; }

const SaveNotes& RE3::saveNotes() const noexcept { return state_->saveNotes; }

void RE3::setSaveOptions(const SaveOptions& options) noexcept { state_->saveOptions = options; }

void RE3::setBaseFolder(const BaseFolder* folder) noexcept { state_->baseFolder = folder; }

void RE3::ReadWAV(const std::string& FileName) {
  const control::WavSnapshot snapshot = control::readWavSnapshot(state_->locationOf(FileName));
  control::WavRecord& record = control::threadWavRecord();
  control::takeWavHeader(record, snapshot.header, snapshot.length);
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
