#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "outcome.h"
#include "properties.h"
#include "tagdeck/frames.h"

namespace tagdeck::cli {
namespace {

std::string hexFlags(const TagFrame& frame) {
  std::array<char, 5> hex{};
  std::snprintf(hex.data(), hex.size(), "%02x%02x", frame.flags[0], frame.flags[1]);
  return hex.data();
}

OrderedJson frameObject(const TagFrame& frame) {
  OrderedJson object = {{"code", frame.code}, {"flags", hexFlags(frame)}, {"size", frame.storedSize}};
  if (!frame.readable) {
    object["readable"] = false;
    return object;
  }
  switch (frame.shape) {
    case FrameShape::Text: object["text"] = frame.text; break;
    case FrameShape::DescribedText: object["description"] = frame.description; object["text"] = frame.text; break;
    case FrameShape::Comment:
      object["language"] = frame.language;
      object["description"] = frame.description;
      object["text"] = frame.text;
      break;
    case FrameShape::Url: object["url"] = frame.text; break;
    case FrameShape::DescribedUrl: object["description"] = frame.description; object["url"] = frame.text; break;
    case FrameShape::Picture:
      object["mime"] = frame.mime;
      object["picture_type"] = frame.pictureType;
      object["picture_type_name"] = pictureTypeName(frame.pictureType);
      object["description"] = frame.description;
      object["bytes"] = frame.bytes;
      break;
    case FrameShape::Other: object["bytes"] = frame.bytes; break;
  }
  return object;
}

// {"file": ..., "version": N (null without a tag), "frames": [...], "record": {"track": N}} and its
// line end; "record" when the file has one, its track null when it holds none.
std::string framesLine(const std::string& file, const FileFrames& frames) {
  OrderedJson rest = {{"version", frames.version ? OrderedJson(frames.version) : OrderedJson()}, {"frames", OrderedJson::array()}};
  for (const TagFrame& frame : frames.frames) rest["frames"].push_back(frameObject(frame));
  if (frames.record) rest["record"] = {{"track", frames.record->track ? OrderedJson(frames.record->track) : OrderedJson()}};
  // The path goes in as the other records write it; the rest follows its opening brace.
  return "{\"file\":" + jsonPath(file) + "," + jsonLine(rest).substr(1) + "\n";
}

// One line a frame: code, flags, size, then its content as the JSON line gives it.
std::string framesListing(const std::string& file, const FileFrames& frames) {
  std::string out = file + (frames.version ? ": RE3v2 version " + std::to_string(frames.version) : ": no RE3v2 tag") + "\n";
  for (const TagFrame& frame : frames.frames) {
    OrderedJson content = frameObject(frame);
    for (const char* shown : {"code", "flags", "size"}) content.erase(shown);
    out += "  " + frame.code + " " + hexFlags(frame) + " " + std::to_string(frame.storedSize) + " " + jsonLine(content) + "\n";
  }
  if (frames.record) {
    out += "  RE3v1 record, track " + (frames.record->track ? std::to_string(frames.record->track) : std::string("none")) + "\n";
  }
  return out;
}

}  // namespace

int listFrames(const std::vector<std::string>& files, bool json) {
  Outcome outcome;
  for (const std::string& file : files) {
    FileFrames frames;
    if (!runCall(outcome, file, [&] { frames = readFileFrames(file); })) continue;
    standardOutput().add(json ? framesLine(file, frames) : framesListing(file, frames));
  }
  return outcome.status();
}

}  // namespace tagdeck::cli
