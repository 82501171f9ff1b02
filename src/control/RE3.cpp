#include "tagdeck/RE3.h"

#include <array>
#include <climits>
#include <exception>
#include <utility>

#include "audio/mod1.h"
#include "control/display_texts.h"
#include "control/tag_v1.h"
#include "platform/ascii_text.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "tagdeck/error.h"
#include "tagv2/clsTv2.h"

namespace tagdeck {
namespace {

constexpr int16_t kNoFileRead = 8001;

struct FrameProperty {
  eFrameId frame;
  std::string RE3::*property;
};

// The order in which a read fetches the frames.
constexpr std::array<FrameProperty, 12> kReadOrder{{
    {fidTrack, &RE3::TAGv2Track},
    {fidGenre, &RE3::TAGv2Genre},
    {fidTitle, &RE3::TAGv2Title},
    {fidArtist, &RE3::TAGv2Artist},
    {fidAlbum, &RE3::TAGv2Album},
    {fidYear, &RE3::TAGv2Created},
    {fidComment, &RE3::TAGv2Comment},
    {fidComposer, &RE3::TAGv2Composer},
    {fidOriginalArtist, &RE3::TAGv2OriginalArtist},
    {fidCopyright, &RE3::TAGv2Copyright},
    {fidUrl, &RE3::TAGv2Url},
    {fidEncodedBy, &RE3::TAGv2EncodedBy},
}};

// The order in which a save sets the frames: also the frame order of the new tag.
constexpr std::array<FrameProperty, 12> kSaveOrder{{
    {fidTitle, &RE3::TAGv2Title},
    {fidAlbum, &RE3::TAGv2Album},
    {fidArtist, &RE3::TAGv2Artist},
    {fidGenre, &RE3::TAGv2Genre},
    {fidYear, &RE3::TAGv2Created},
    {fidEncodedBy, &RE3::TAGv2EncodedBy},
    {fidComment, &RE3::TAGv2Comment},
    {fidTrack, &RE3::TAGv2Track},
    {fidOriginalArtist, &RE3::TAGv2OriginalArtist},
    {fidComposer, &RE3::TAGv2Composer},
    {fidUrl, &RE3::TAGv2Url},
    {fidCopyright, &RE3::TAGv2Copyright},
}};

// The size properties are 32-bit: the length of a file of 2 GiB or more overflows.
int32_t fileLengthInBytes(const std::string& path) {
  uint64_t length = platform::fileLength(path);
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

std::string cutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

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

RE3::RE3() : m_display(ControlDisplay::initial()) {}

RE3::~RE3() = default;

void RE3::resize(int32_t width, int32_t height) { m_display.resize(width, height); }

void RE3::ReadRE3(const std::string& FileName) {
  // The path may be one of this control's own texts, which the read empties.
  const std::string path = FileName;
  m_sFileName = path;
  for (const auto& entry : kReadOrder) (this->*entry.property).clear();
  for (auto* text : {&TAGv1Title, &TAGv1Artist, &TAGv1Album, &TAGv1Created, &TAGv1Comment, &TAGv1Genre}) {
    text->clear();
  }

  skippingFailure([&] { Mp3FileSizeInBytes = fileLengthInBytes(path); });
  Mp3FileSize = sizeText(Mp3FileSizeInBytes);
  Mp3Info info;
  skippingFailure([&] { ReadMp3Info(path, info); });
  Mp3FileLenghtInSeconds = info.LengthSeconds;
  Mp3FileLenght = minutesSecondsText(Mp3FileLenghtInSeconds);
  Mp3Bitrate = info.Bitrate;
  Mp3Frequency = info.Frequency;
  Mp3Channels = info.Channels;
  Mp3Copyright = info.Copyright;
  Mp3CRC = info.CRC;
  Mp3Emphasis = info.Emphasis;
  Mp3Layer = info.Layer;
  Mp3MPEG = info.MPEG;
  Mp3Original = info.Original;

  try {
    m_oTv2 = std::make_unique<clsTv2>();
    m_oTv2->readtag(path);
    if (m_oTv2->hastag()) {
      for (const auto& entry : kReadOrder) {
        this->*entry.property = platform::ansiToUtf8(m_oTv2->getframevalue(entry.frame));
      }
    }
    TAGv2Exists = m_oTv2->hastag();
  } catch (const std::exception&) {
    TAGv2Exists = false;
  }

  auto record = parseTagV1(readTagV1Bytes(path));
  TAGv1Exists = record.has_value();
  if (record) {
    TAGv1Title = platform::ansiToUtf8(record->title);
    TAGv1Artist = platform::ansiToUtf8(record->artist);
    TAGv1Album = platform::ansiToUtf8(record->album);
    TAGv1Created = platform::ansiToUtf8(record->year);
    TAGv1Comment = platform::ansiToUtf8(record->comment);
    TAGv1GenreIndex = record->genre;
  }
  TAGv1Title = cutAtNul(TAGv1Title);
  TAGv1Artist = cutAtNul(TAGv1Artist);
  m_display.label("Label3").caption = TAGv1Artist;
}

void RE3::SaveRE3() {
  if (m_sFileName.empty()) {
    sError.raise(kNoFileRead);
    return;
  }
  m_oTv2 = std::make_unique<clsTv2>();
  m_oTv2->IError = 0;
  for (const auto& entry : kSaveOrder) m_oTv2->setframevalue(entry.frame, platform::utf8ToAnsi(this->*entry.property));
  m_oTv2->writetag(m_sFileName, true);
  if (m_oTv2->IError > 0) sError.raise(m_oTv2->IError);

  TagV1Error = 0;
  WriteTagV1(m_sFileName, makeTagV1Fields(TAGv1Title, TAGv1Artist, TAGv1Album, TAGv1Created, TAGv1Comment, TAGv1Genre));
  // Both writes fail with 10: the one event already raised reports them both.
  if (TagV1Error >= 1 && TagV1Error != m_oTv2->IError) sError.raise(TagV1Error);
}

void RE3::RemoveRE3Tagv2() {
  if (m_sFileName.empty()) {
    sError.raise(kNoFileRead);
    return;
  }
  m_oTv2 = std::make_unique<clsTv2>();
  m_oTv2->IError = 0;
  m_oTv2->removetag(m_sFileName, true);
  if (m_oTv2->IError >= 1) sError.raise(m_oTv2->IError);
}

void RE3::ReadWAV(const std::string& FileName) {
  const std::string path = FileName;
  ReadWavInfo(path);
  WAVLenghtInSeconds = WavInfo.LengthSeconds;
  WAVBitrate = WavInfo.Bitrate;
  WAVFrequency = decimalTextToInt32(WavInfo.Frequency);
  WAVFileSizeInBytes = fileLengthInBytes(path);
  WAVChannels = WavInfo.Channels;
  WAVBits = WavInfo.Bits;
  WAVFileSize = sizeText(WAVFileSizeInBytes);
  WAVLenght = minutesSecondsText(WAVLenghtInSeconds);
}

std::unique_ptr<RE3> createObject(const std::string& classId) {
  // Class identifiers are compared as the component runtime does, without regard to case.
  if (!platform::equalIgnoringAsciiCase(classId, kRE3ClassId)) return nullptr;
  return std::make_unique<RE3>();
}

}  // namespace tagdeck
