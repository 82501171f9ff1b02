// The `--json` record against the JSON library: the line of a random record, parsed back,
// equals the library's own object of the same values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "properties.h"
#include "tagdeck/RE3.h"
#include "tagdeck/surface.h"

namespace tagdeck::cli {
namespace {

void appendCodePoint(std::string& out, char32_t c) {
  const auto add = [&](char32_t byte) { out += static_cast<char>(byte); };
  if (c < 0x80) {
    add(c);
  } else if (c < 0x800) {
    add(0xC0 | (c >> 6));
    add(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    add(0xE0 | (c >> 12));
    add(0x80 | ((c >> 6) & 0x3F));
    add(0x80 | (c & 0x3F));
  } else {
    add(0xF0 | (c >> 18));
    add(0x80 | ((c >> 12) & 0x3F));
    add(0x80 | ((c >> 6) & 0x3F));
    add(0x80 | (c & 0x3F));
  }
}

// The JSON library refuses a lone surrogate, so the test reads a path's "\udcXX" as the
// private-use character U+F7XX, which no generated text holds.
constexpr char32_t kByteMark = 0xF700;

std::string markedBytes(std::string line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != '\\') continue;
    if (line.compare(i + 1, 3, "udc") == 0) line.replace(i + 2, 2, "f7");
    ++i;  // the escaped character
  }
  return line;
}

// A path's bytes, and its text as the test reads the record.
struct RandomPath {
  std::string bytes;
  std::string marked;

  void add(char32_t c) {
    appendCodePoint(bytes, c);
    appendCodePoint(marked, c);
  }
  void addStray(std::string_view strayBytes) {
    bytes += strayBytes;
    for (char byte : strayBytes) appendCodePoint(marked, kByteMark | static_cast<unsigned char>(byte));
  }
};

// The record as the JSON library makes it of the same values.
OrderedJson libraryRecord(const std::string& file, const RE3& control) {
  OrderedJson record = {{"file", file}};
  for (const PropertyEntry& property : typeLibrary().properties) {
    record[std::string(property.name)] =
        std::visit([](const auto& held) { return OrderedJson(held); }, getProperty(control, property));
  }
  return record;
}

class RandomRecords {
 public:
  explicit RandomRecords(unsigned seed) : random_(seed) {}

  // Control characters, quotes, backslashes and characters of every UTF-8 length.
  char32_t character() {
    switch (below(6)) {
      case 0: return below(0x20);
      case 1: return U"\"\\/\x7F"[below(4)];
      case 2: return 0x20 + below(0x5F);
      case 3: return 0x80 + below(0x780);
      case 4: {
        const char32_t c = 0x800 + below(0xF800);
        return (c >= 0xD800 && c < 0xE000) || (c & 0xFF00) == kByteMark ? U'\uFFFD' : c;
      }
      default: return 0x10000 + below(0x100000);
    }
  }

  std::string text() {
    std::string text;
    for (uint32_t n = below(12); n > 0; --n) appendCodePoint(text, character());
    return text;
  }

  // Characters, and bytes that are not UTF-8: one that never belongs in it, or a stray
  // continuation or a cut sequence before a letter.
  RandomPath path() {
    RandomPath path;
    for (uint32_t n = below(10); n > 0; --n) {
      switch (below(4)) {
        case 0: path.addStray(std::string_view("\xC0\xC1\xF5\xFF").substr(below(4), 1)); break;
        case 1:
          path.addStray(std::string(1, static_cast<char>(0x80 + below(0x40))));
          path.add('a');
          break;
        case 2:
          path.addStray(std::string_view("\xE6\x97").substr(0, 1 + below(2)));
          path.add('b');
          break;
        default: path.add(character());
      }
    }
    return path;
  }

  Value value(ValueType type) {
    switch (type) {
      case ValueType::Boolean: return below(2) == 1;
      case ValueType::Text: return text();
      case ValueType::Integer16: return static_cast<int16_t>(random_());
      case ValueType::Integer32: return static_cast<int32_t>(random_());
    }
    return {};
  }

 private:
  uint32_t below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_); }

  std::mt19937 random_;
};

TEST(RecordJson, ParsesBackToTheJsonLibrarysObject) {
  RandomRecords random(20261213);
  for (int round = 0; round < 2000; ++round) {
    RE3 control;
    for (const PropertyEntry& property : typeLibrary().properties)
      putProperty(control, property, random.value(property.type));
    const RandomPath path = random.path();
    const std::string version = random.text();

    OrderedJson expected = libraryRecord(path.marked, control);
    const std::string line = fileRecordLine(path.bytes, control);
    SCOPED_TRACE(line);
    EXPECT_EQ(OrderedJson::parse(markedBytes(line)), expected);
    if (path.bytes == path.marked) {
      EXPECT_EQ(line, expected.dump() + '\n');  // byte for byte
    }

    expected["version"] = version;
    EXPECT_EQ(OrderedJson::parse(markedBytes(versionedRecordLine(path.bytes, control, version))), expected);
  }
}

// Reads give UTF-8 only; a text put by hand may hold other bytes.
TEST(RecordJson, WritesReplacementCharactersAsTheJsonLibraryDoes) {
  RE3 control;
  control.TAGv2Title = "a\xE0\x80" "b\xF0\x9F\x8E" "c\xFF";
  const OrderedJson expected = libraryRecord("song.mp3", control);
  EXPECT_EQ(fileRecordLine("song.mp3", control), expected.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + '\n');
}

}  // namespace
}  // namespace tagdeck::cli
