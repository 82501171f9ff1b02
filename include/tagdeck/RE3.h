#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tagdeck/display.h"
#include "tagdeck/error.h"
#include "tagdeck/export.h"
#include "tagdeck/save.h"

namespace tagdeck {

class BaseFolder;

// The control's one event: a save or strip reports its failure code through it.
class TAGDECK_API ErrorEvent {
 public:
  using Handler = std::function<void(int16_t& Error)>;
  int connect(Handler handler);
  void disconnect(int connection);
  void raise(int16_t code);

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

// The RE3 control: call an operation with a path, then read the properties. Texts are UTF-8.
class TAGDECK_API RE3 {
 public:
  RE3();
  ~RE3();
  RE3(const RE3&) = delete;
  RE3& operator=(const RE3&) = delete;

  bool TAGv1Exists = false;
  std::string TAGv1Genre;
  std::string TAGv1Title;
  std::string TAGv1Artist;
  std::string TAGv1Album;
  std::string TAGv1Created;
  std::string TAGv1Comment;
  int16_t TAGv1GenreIndex = 0;
  bool TAGv2Exists = false;
  std::string TAGv2Track;
  std::string TAGv2Genre;
  std::string TAGv2Title;
  std::string TAGv2Artist;
  std::string TAGv2Album;
  std::string TAGv2Created;
  std::string TAGv2Comment;
  std::string TAGv2Composer;
  std::string TAGv2OriginalArtist;
  std::string TAGv2Copyright;
  std::string TAGv2Url;
  std::string TAGv2EncodedBy;
  int32_t WAVLenghtInSeconds = 0;
  std::string WAVLenght;
  int32_t WAVBitrate = 0;
  int32_t WAVFrequency = 0;
  int32_t WAVFileSizeInBytes = 0;
  std::string WAVFileSize;
  int32_t WAVChannels = 0;
  int32_t WAVBits = 0;
  int32_t Mp3FileSizeInBytes = 0;
  std::string Mp3FileSize;
  std::string Mp3FileLenghtInSeconds;
  std::string Mp3FileLenght;
  std::string Mp3Bitrate;
  std::string Mp3Frequency;
  std::string Mp3Channels;
  std::string Mp3Copyright;
  std::string Mp3CRC;
  std::string Mp3Emphasis;
  std::string Mp3Layer;
  std::string Mp3MPEG;
  std::string Mp3Original;

  void ReadRE3(const std::string& FileName);
  void RemoveRE3Tagv2();
  void SaveRE3();
  void ReadWAV(const std::string& FileName);  // raises RuntimeError

  ErrorEvent sError;

  // Beside the published surface, for hosts that want to know more than it tells.

  // Why the last ReadRE3 could not read its file (it raises nothing); none after a read.
  const std::optional<RuntimeError>& readFailure() const noexcept;
  // Why the operation that raises sError failed, while the event runs and after it:
  // "cannot replace song.mp3: No space left on device".
  const std::string& errorReason() const noexcept;
  // What the last SaveRE3 noticed without failing.
  const SaveNotes& saveNotes() const noexcept;
  void setSaveOptions(const SaveOptions& options) noexcept;
  // The folder that the paths of the operations are looked up beneath (it must outlive the
  // control's use of it); none, the default: the working folder, links followed.
  void setBaseFolder(const BaseFolder* folder) noexcept;

  const ControlDisplay& display() const;
  void resize(int32_t width, int32_t height);  // as a host would; the control snaps back

 private:
  void raiseFailure(const std::string& reason);

  struct State;
  std::unique_ptr<State> state_;
};

// Creates a control by its class identifier; nullptr for any other identifier.
TAGDECK_API std::unique_ptr<RE3> createObject(const std::string& classId);
inline constexpr const char* kRE3ClassId = "TagDeckOCX.RE3";

}  // namespace tagdeck
