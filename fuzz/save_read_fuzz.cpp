// Saves new values into arbitrary bytes taken as a file, then reads the file again. When the
// save reports nothing, every value reads back as the save cut and converted it, and every
// frame of the old tag that the save does not stand for is still there byte for byte.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_file.h"
#include "platform/bytes.h"
#include "tagdeck/RE3.h"
#include "tagv2/tag_reader.h"
#include "tagv2/tag_walk.h"

namespace {

using tagdeck::RE3;
using tagdeck::platform::Bytes;

// Values a user types: empty, plain, padded with spaces, in the code page, beyond it, too long.
constexpr std::array<std::string_view, 6> kValues = {
    "", "Title", "  spaced out  ", "Caf\xC3\xA9", "\xE2\x98\x85 star", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// What the RE3v1 record gives back for a value: in the code page ("?" for what it lacks),
// cut to the field's width, without the spaces at its ends.
std::string recordValue(std::string_view value, std::size_t width) {
  std::string bytes = replaced(replaced(std::string(value), "\xC3\xA9", "\xE9"), "\xE2\x98\x85", "?");
  return replaced(trimmed(std::string_view(bytes).substr(0, std::min(width, bytes.size()))), "\xE9", "\xC3\xA9");
}

const std::array<std::string RE3::*, 12> kTagV2 = {
    &RE3::TAGv2Track,    &RE3::TAGv2Genre,    &RE3::TAGv2Title,          &RE3::TAGv2Artist,
    &RE3::TAGv2Album,    &RE3::TAGv2Created,  &RE3::TAGv2Comment,        &RE3::TAGv2Composer,
    &RE3::TAGv2OriginalArtist, &RE3::TAGv2Copyright, &RE3::TAGv2Url, &RE3::TAGv2EncodedBy};

struct RecordField {
  std::string RE3::*property;
  std::size_t width;
};
const std::array<RecordField, 5> kTagV1 = {{{&RE3::TAGv1Title, 30},
                                            {&RE3::TAGv1Artist, 30},
                                            {&RE3::TAGv1Album, 30},
                                            {&RE3::TAGv1Created, 4},
                                            {&RE3::TAGv1Comment, 30}}};

// The stretches of an old tag that a save carries over, as the new tag holds them.
std::vector<Bytes> carriedStretches(std::span<const uint8_t> image) {
  std::vector<Bytes> stretches;
  const std::size_t length = std::min(tagdeck::tagv2::tagLength(image), image.size());
  if (length <= 10) return stretches;
  const tagdeck::tagv2::TagBody body = tagdeck::tagv2::tagBodyOf(image.first(length));
  if (!body.intact) return stretches;
  for (const auto& stored : tagdeck::tagv2::readTagBody(body).stored) {
    if (!stored.model && !stored.bytes.empty()) stretches.emplace_back(stored.bytes.begin(), stored.bytes.end());
  }
  return stretches;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const uint8_t choice = data[0];
  const std::span<const uint8_t> image(data + 1, size - 1);
  const FuzzFile file("save_read", image.data(), image.size());

  RE3 control;
  bool failed = false;
  control.sError.connect([&](int16_t) { failed = true; });
  control.ReadRE3(file.path());
  if (control.readFailure()) return 0;
  auto valueFor = [&](std::size_t field) { return kValues[(choice + field) % kValues.size()]; };
  for (std::size_t i = 0; i < kTagV2.size(); ++i) control.*kTagV2[i] = std::string(valueFor(i));
  for (std::size_t i = 0; i < kTagV1.size(); ++i) control.*kTagV1[i].property = std::string(valueFor(i + 3));
  control.SaveRE3();
  if (failed) return 0;

  RE3 again;
  again.ReadRE3(file.path());
  for (std::size_t i = 0; i < kTagV2.size(); ++i) {
    // The URL holds the code page only; every other text takes any character.
    const std::string expected = kTagV2[i] == &RE3::TAGv2Url ? recordValue(valueFor(i), SIZE_MAX) : trimmed(valueFor(i));
    if (again.*kTagV2[i] != expected) std::abort();
  }
  for (std::size_t i = 0; i < kTagV1.size(); ++i) {
    if (again.*kTagV1[i].property != recordValue(valueFor(i + 3), kTagV1[i].width)) std::abort();
  }
  FILE* reopened = std::fopen(file.path().c_str(), "rb");
  std::string bytes;
  for (int c = std::fgetc(reopened); c != EOF; c = std::fgetc(reopened)) bytes += static_cast<char>(c);
  std::fclose(reopened);
  for (const Bytes& stretch : carriedStretches(image)) {
    if (bytes.find(std::string(stretch.begin(), stretch.end())) == std::string::npos) std::abort();
  }
  return 0;
}
