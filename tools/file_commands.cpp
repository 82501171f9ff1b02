// The commands that read or strip files: read, strip, wav, badge.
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

// `read` and `badge` take the MP3 groups, `wav` only the WAV group.
constexpr std::array kMp3Groups{PropertyGroup::RE3v1, PropertyGroup::RE3v2, PropertyGroup::MP3};
constexpr std::array kWavGroups{PropertyGroup::WAV};

// In JSON, one line per file with the chosen fields; otherwise a listing, separated by a blank
// line from the one before. The caller's firstListing keeps the first listing from starting with
// one.
void printRecord(const std::string& file, const RE3& control, bool json,
                 std::span<const PropertyGroup> groups, bool& firstListing, const FieldList& fields = {}) {
  if (json) {
    standardOutput().add(fileRecordLine(file, control, fields));
    return;
  }
  std::ostringstream listing;
  if (!firstListing) listing << '\n';
  firstListing = false;
  printListing(listing, file, control, groups, fields);
  standardOutput().add(listing.str());
}

}  // namespace

int readFiles(const std::vector<std::string>& files, bool json, const FieldList& fields) {
  Outcome outcome;
  bool firstListing = true;
  for (const std::string& file : files) {
    // A fresh control for each file; a failed read goes into the outcome and the loop goes on to
    // the next file.
    auto control = newControl();
    if (runCall(outcome, file, [&] { control->ReadRE3(file); }) && readWentThrough(outcome, file, *control))
      printRecord(file, *control, json, kMp3Groups, firstListing, fields);
  }
  return outcome.status();
}

int stripTag(const std::string& file) {
  Outcome outcome;
  auto control = newControl();
  EventReporter events(*control, outcome);
  // The tag is removed only after the read went through.
  if (runCall(outcome, file, [&] { control->ReadRE3(file); }))
    runCall(outcome, file, [&] { control->RemoveRE3Tagv2(); });
  return outcome.status();
}

int readWavFiles(const std::vector<std::string>& files, bool json) {
  Outcome outcome;
  bool firstListing = true;
  // One control serves every WAV file in turn, each ReadWAV reading its own file into it.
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
  // The file is replaced, not appended to. A failure to open, write or close it is reported with
  // the output path and makes the status a failure.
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
