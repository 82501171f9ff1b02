// The commands that act on files: read, save, strip, wav, badge.
#include <array>
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>

#include "commands.h"
#include "outcome.h"
#include "properties.h"
#include "tagdeck/display.h"
#include "tagdeck/error.h"
#include "tagdeck/genres.h"
#include "tagdeck/surface.h"

namespace tagdeck::cli {

namespace {

constexpr std::array kMp3Groups{PropertyGroup::RE3v1, PropertyGroup::RE3v2, PropertyGroup::MP3};
constexpr std::array kWavGroups{PropertyGroup::WAV};

void printRecord(const std::string& file, const RE3& control, bool json,
                 std::span<const PropertyGroup> groups, bool& firstListing) {
  if (json) {
    standardOutput().add(fileRecordLine(file, control));
    return;
  }
  std::ostringstream listing;
  if (!firstListing) listing << '\n';
  firstListing = false;
  printListing(listing, file, control, groups);
  standardOutput().add(listing.str());
}

struct Assignment {
  const PropertyEntry* property;
  Value value;
};

Assignment parseAssignment(const std::string& text) {
  auto equals = text.find('=');
  if (equals == std::string::npos) throw UsageError("expected NAME=VALUE, got: " + text);
  std::string name = text.substr(0, equals);
  const PropertyEntry* property = findProperty(std::string_view(name));
  if (!property) throw UsageError("unknown property: " + name);
  std::string reason;
  auto value = valueFromText(property->type, std::string_view(text).substr(equals + 1), reason);
  if (!value) throw UsageError("bad value for " + name + ": " + reason);
  return {property, *value};
}

// TAGv1GenreIndex=N with N a byte value also names that genre in TAGv1Genre, which the save
// writes ahead of the index: so the byte written is the one asked for, even where the file
// has no RE3v1 record yet.
void putAssignment(RE3& control, const Assignment& assignment) {
  putProperty(control, *assignment.property, assignment.value);
  if (assignment.property->name != "TAGv1GenreIndex") return;
  const auto* index = std::get_if<int16_t>(&assignment.value);
  if (index && *index >= 0 && *index <= 255) control.TAGv1Genre = genreText(static_cast<uint8_t>(*index));
}

// What the save noticed without failing, one warning line each.
void printSaveWarnings(const std::string& file, const SaveNotes& notes) {
  if (notes.droppedTagBytes > 0) {
    std::cerr << "warning: " << file << ": " << notes.droppedTagBytes
              << " bytes of the old RE3v2 tag could not be read and were dropped\n";
  }
  for (const std::string& name : notes.lossyProperties) {
    std::cerr << "warning: " << file << ": " << name
              << ": a character the code page cannot hold was written as \"?\"\n";
  }
  if (notes.links > 1) std::cerr << "warning: " << file << " has " << notes.links << " links; the others keep the old content\n";
}

int parseGenre(const std::string& text) {
  if (auto code = genreCode(text)) return *code;
  int code = -1;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (text.empty() || error != std::errc{} || stop != text.data() + text.size() || code < 0 || code > 255)
    throw UsageError("unknown genre: " + text + " (a genre name or a code 0-255)");
  return code;
}

}  // namespace

int readFiles(const std::vector<std::string>& files, bool json) {
  Outcome outcome;
  bool firstListing = true;
  for (const std::string& file : files) {
    auto control = newControl();
    if (runCall(outcome, file, [&] { control->ReadRE3(file); }) && readWentThrough(outcome, file, *control))
      printRecord(file, *control, json, kMp3Groups, firstListing);
  }
  return outcome.status();
}

int saveTags(const std::string& file, const std::optional<std::string>& genre,
             const std::vector<std::string>& assignments, bool replaceUnreadableTag) {
  std::vector<Assignment> puts;
  for (const std::string& text : assignments) puts.push_back(parseAssignment(text));
  std::optional<int> genreCodeToSet;
  if (genre) genreCodeToSet = parseGenre(*genre);

  Outcome outcome;
  auto control = newControl();
  EventReporter events(*control, outcome);
  control->setSaveOptions({.replaceUnreadableTag = replaceUnreadableTag});
  if (!runCall(outcome, file, [&] { control->ReadRE3(file); })) return outcome.status();
  for (const Assignment& assignment : puts) runCall(outcome, file, [&] { putAssignment(*control, assignment); });
  if (genreCodeToSet) control->TAGv1Genre = genreText(static_cast<uint8_t>(*genreCodeToSet));
  runCall(outcome, file, [&] { control->SaveRE3(); });
  printSaveWarnings(file, control->saveNotes());
  return outcome.status();
}

int stripTag(const std::string& file) {
  Outcome outcome;
  auto control = newControl();
  EventReporter events(*control, outcome);
  if (runCall(outcome, file, [&] { control->ReadRE3(file); }))
    runCall(outcome, file, [&] { control->RemoveRE3Tagv2(); });
  return outcome.status();
}

int readWavFiles(const std::vector<std::string>& files, bool json) {
  Outcome outcome;
  bool firstListing = true;
  auto control = newControl();
  for (const std::string& file : files) {
    if (runCall(outcome, file, [&] { control->ReadWAV(file); }))
      printRecord(file, *control, json, kWavGroups, firstListing);
  }
  return outcome.status();
}

int drawBadge(const std::string& file, const std::optional<std::string>& outputPath) {
  Outcome outcome;
  auto control = newControl();
  if (!runCall(outcome, file, [&] { control->ReadRE3(file); }) || !readWentThrough(outcome, file, *control))
    return outcome.status();
  std::string svg = drawSvg(control->display());
  if (!outputPath) {
    standardOutput().add(svg);
    return outcome.status();
  }
  std::ofstream out(*outputPath, std::ios::binary | std::ios::trunc);
  if (out) out << svg;
  if (out) out.close();
  if (!out) {
    printErrorLine(errPathFileAccess, standardDescription(errPathFileAccess), *outputPath);
    outcome.fail();
  }
  return outcome.status();
}

}  // namespace tagdeck::cli
