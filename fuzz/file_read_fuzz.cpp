// Reads arbitrary bytes as a whole file, the way a host reads a file the user picked: as an
// MP3 file and as a WAV file, and lists its frames and takes its cover out. Nothing may
// crash, and reading the same file twice must give the same properties.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_file.h"
#include "tagdeck/RE3.h"
#include "tagdeck/frames.h"
#include "tagdeck/surface.h"

namespace {

// Every property as text, in the published order.
std::string propertiesOf(const tagdeck::RE3& control) {
  std::string all;
  for (const tagdeck::PropertyEntry& property : tagdeck::typeLibrary().properties) {
    std::visit([&](auto member) {
      if constexpr (std::is_same_v<decltype(control.*member), const std::string&>) all += control.*member;
      else all += std::to_string(control.*member);
    }, tagdeck::propertyMember(property));
    all += '\n';
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const FuzzFile file("file_read", data, size);
  tagdeck::RE3 first;
  first.ReadRE3(file.path());
  tagdeck::RE3 second;
  second.ReadRE3(file.path());
  if (propertiesOf(first) != propertiesOf(second)) std::abort();
  try {
    first.ReadWAV(file.path());
  } catch (const tagdeck::RuntimeError&) {
    // A file that is not RIFF raises its error.
  }
  // Every frame listed with its fields, and the cover taken out.
  for (const tagdeck::TagFrame& frame : tagdeck::readFileFrames(file.path()).frames) tagdeck::frameFields(frame);
  if (const auto cover = tagdeck::readPicture(file.path()); cover && cover->image.size() != cover->bytes) std::abort();
  return 0;
}
