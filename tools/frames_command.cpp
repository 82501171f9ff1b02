#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "commands.h"
#include "outcome.h"
#include "properties.h"
#include "tagdeck/error.h"
#include "tagdeck/frames.h"

namespace tagdeck::cli {
namespace {

OrderedJson frameObject(const TagFrame& frame) {
  OrderedJson object = OrderedJson::object();
  for (const FrameField& field : frameFields(frame)) {
    std::visit([&](const auto& value) { object[std::string(field.name)] = value; }, field.value);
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
    const std::string flags = content["flags"];
    for (const char* shown : {"code", "flags", "size"}) content.erase(shown);
    out += "  " + frame.code + " " + flags + " " + std::to_string(frame.storedSize) + " " + jsonLine(content) + "\n";
  }
  if (frames.record) {
    out += "  RE3v1 record, track " + (frames.record->track ? std::to_string(frames.record->track) : std::string("none")) + "\n";
  }
  return out;
}

// FILE-STEM.EXT beside the file.
std::string besideTheFile(const std::string& file, std::string_view extension) {
  std::filesystem::path path(file);
  path.replace_extension(extension);
  return path.string();
}

// Writes the image; a new file only unless overwriting is asked for. False on failure, reported.
bool writeImage(const std::string& path, const std::vector<uint8_t>& image, bool mayOverwrite) {
  std::FILE* out = std::fopen(path.c_str(), mayOverwrite ? "wb" : "wbx");
  if (!out) {
    const int32_t number = errno == EEXIST ? errFileAlreadyExists : errno == EACCES ? errPermissionDenied : errPathFileAccess;
    printErrorLine(number, standardDescription(number), path);
    return false;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
  if (std::fclose(out) != 0 || !written) {
    printErrorLine(errDeviceIO, standardDescription(errDeviceIO), path);
    return false;
  }
  return true;
}

}  // namespace

int extractPicture(const std::string& file, const std::optional<std::string>& type, const std::optional<std::string>& output) {
  std::optional<uint8_t> wanted;
  if (type && !(wanted = pictureTypeFromUser(*type))) {
    throw UsageError("--type: not a picture type: " + *type + " (0-20, or a name such as front, back, artist)");
  }
  Outcome outcome;
  std::optional<TagFrame> picture;
  if (!runCall(outcome, file, [&] { picture = readPicture(file, wanted); })) return outcome.status();
  if (!picture) {
    printMessageLine("error: " + file + ": no picture" +
                     (wanted ? " of type " + std::to_string(*wanted) + " (" + std::string(pictureTypeName(*wanted)) + ")" : std::string()));
    outcome.fail();
    return outcome.status();
  }
  if (output == "-") {
    standardOutput().add(std::string_view(reinterpret_cast<const char*>(picture->image.data()), picture->image.size()));
    return outcome.status();
  }
  const std::string path = output ? *output : besideTheFile(file, pictureExtension(*picture));
  if (!writeImage(path, picture->image, output.has_value())) {
    outcome.fail();
  } else {
    standardOutput().add(path + "\n");
  }
  return outcome.status();
}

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
