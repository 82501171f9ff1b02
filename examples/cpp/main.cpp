// Embedding TagDeck in C++: copy an MP3 file, save a title into the copy, then print the
// copy's 42 properties as one JSON line, the same object as `tagdeck read --json COPY`.
//
//   tagdeck_example samples/sample.mp3 /tmp/copy.mp3

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <tagdeck/RE3.h>
#include <tagdeck/surface.h>

namespace {

// The length of the well-formed UTF-8 sequence that starts at text[at], 0 if there is none
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  uint32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t index = at + 1; index < at + length; ++index) {
    if ((byte(index) & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (byte(index) & 0x3Fu);
  }
  if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) return 0;
  if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return 0;
  return length;
}

// A JSON string literal. The library's texts are always UTF-8; a path need not be, and a byte
// of it that is not becomes \udcXX, which Python's surrogateescape turns back into the byte.
std::string jsonString(std::string_view text) {
  std::string literal = "\"";
  char escape[8];
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      literal += escape;
      ++at;
      continue;
    }
    switch (c) {
      case '"': literal += "\\\""; break;
      case '\\': literal += "\\\\"; break;
      case '\b': literal += "\\b"; break;
      case '\f': literal += "\\f"; break;
      case '\n': literal += "\\n"; break;
      case '\r': literal += "\\r"; break;
      case '\t': literal += "\\t"; break;
      default:
        if (c < 0x20) {
          // NUL included: RE3v2 texts may hold one.
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          literal += escape;
        } else {
          literal.append(text.substr(at, length));
        }
    }
    at += length;
  }
  return literal + '"';
}

// Booleans as true/false, the integer properties as numbers, texts as strings.
std::string jsonValue(const tagdeck::Value& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, bool>) {
          return held ? "true" : "false";
        } else if constexpr (std::is_same_v<Held, std::string>) {
          return jsonString(held);
        } else {
          return std::to_string(held);
        }
      },
      value);
}

// "file" first, then every published property in published order.
std::string propertiesLine(const std::string& file, const tagdeck::RE3& control) {
  std::string line = "{\"file\":" + jsonString(file);
  for (const tagdeck::PropertyEntry& property : tagdeck::typeLibrary().properties) {
    line += ',';
    line += jsonString(property.name);
    line += ':';
    line += jsonValue(tagdeck::getProperty(control, property));
  }
  return line + '}';
}

void printError(const tagdeck::RuntimeError& error, const std::string& file) {
  std::cerr << "error " << error.number() << ": " << error.description() << ": " << file << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tagdeck_example SOURCE.mp3 COPY.mp3\n";
    return 2;
  }
  const std::string source = argv[1];
  const std::string copy = argv[2];

  // The example writes into a copy, so the bundled sample stays as it is.
  std::error_code copyError;
  std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, copyError);
  if (copyError) {
    std::cerr << "cannot copy " << source << " to " << copy << ": " << copyError.message() << '\n';
    return 1;
  }

  try {
    auto control = tagdeck::createObject(tagdeck::kRE3ClassId);
    bool saveFailed = false;
    // A save reports its failure through the control's event instead of throwing.
    control->sError.connect([&](int16_t& code) {
      std::cerr << "sError " << code << ": " << control->errorReason() << '\n';
      saveFailed = true;
    });

    control->ReadRE3(copy);
    // ReadRE3 raises nothing: a file it cannot read leaves the properties empty.
    if (const auto& failure = control->readFailure()) {
      printError(*failure, copy);
      return 1;
    }
    control->TAGv2Title = "Example";
    control->TAGv1Title = "Example";
    control->SaveRE3();
    if (saveFailed) return 1;

    // A fresh control shows what the file holds now, not what this one was told.
    auto reader = tagdeck::createObject(tagdeck::kRE3ClassId);
    reader->ReadRE3(copy);
    if (const auto& failure = reader->readFailure()) {
      printError(*failure, copy);
      return 1;
    }
    std::cout << propertiesLine(copy, *reader) << '\n';
  } catch (const tagdeck::RuntimeError& error) {
    printError(error, copy);
    return 1;
  }
  return 0;
}
