// `tagdeck save` and `tagdeck apply`: the edits of many files, from the command line or from
// records that `read --json`, `scan --json` or `scan --csv` printed.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "edits.h"
#include "outcome.h"
#include "properties.h"
#include "suggestions.h"
#include "tagdeck/error.h"
#include "tagdeck/genres.h"

namespace tagdeck::cli {
namespace {

using Put = PropertyPut;

// --- save ----------------------------------------------------------------------------------

// WORD=VALUE with WORD of letters and digits only.
bool isAssignment(std::string_view argument) {
  const auto equals = argument.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  return std::all_of(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(equals), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

Put parseAssignment(std::string_view text) {
  const auto equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const PropertyEntry* property = findProperty(name);
  if (!property) throw UsageError("unknown property " + std::string(name) + didYouMeanProperty(name));
  std::string reason;
  std::optional<Value> value = valueFromText(property->type, text.substr(equals + 1), reason);
  if (!value) throw UsageError("bad value for " + std::string(name) + ": " + reason);
  return {property, *value};
}

std::string unknownGenre(const std::string& text) { return "unknown genre: " + text + " (a genre name or a code 0-255)"; }

int parseGenre(const std::string& text) {
  if (const std::optional<int> code = genreFromUser(text)) return *code;
  throw UsageError(unknownGenre(text));
}

// --- apply ---------------------------------------------------------------------------------

// A record that cannot be used: nothing of it is done.
Edit badRecord(const std::string& where, const std::string& problem, std::string file = {}, int number = -1) {
  return Edit{std::move(file), {}, false, {}, where + ": " + problem, number};
}

// The keys of a record beside the properties: the file, its version, and a genre for both tags.
bool isRecordWord(std::string_view key) { return key == "file" || key == "version" || key == "genre"; }

// Builds one record's edit from its keys, given as (key, value reader) pairs.
struct RecordBuilder {
  std::string where;  // "line 3", "row 4"
  std::optional<std::string> file;
  std::optional<std::string> version;
  std::vector<Put> puts;
  std::optional<int> genre;  // as `save --genre` gives it
  std::string problem;

  void fail(std::string text) {
    if (problem.empty()) problem = std::move(text);
  }

  // read(type, reason) gives the value of the key as that type, or none with a reason.
  template <typename ReadValue>
  void take(const std::string& key, ReadValue&& read) {
    std::string reason;
    if (isRecordWord(key)) {
      std::optional<Value> value = read(ValueType::Text, reason);
      const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
      if (!text) return fail(key + ": not a text");
      if (key == "genre") return takeGenre(*text);
      (key == "file" ? file : version) = *text;
      return;
    }
    const PropertyEntry* property = findProperty(std::string_view(key));
    if (!property) return fail(key + ": unknown property" + didYouMeanProperty(key));
    std::optional<Value> value = read(property->type, reason);
    if (!value) return fail(key + ": " + reason);
    puts.push_back({property, std::move(*value)});
  }

  void takeGenre(const std::string& text) {
    genre = genreFromUser(text);
    if (!genre) fail("genre: " + unknownGenre(text));
  }

  Edit edit() && {
    // Cut at the NUL, the path would name another file.
    if (file && file->find('\0') != std::string::npos) return badRecord(where, "file", {}, errInvalidCall);
    if (problem.empty() && !file) problem = "file: missing";
    if (!problem.empty()) return badRecord(where, problem, file.value_or(""));
    auto change = [puts = std::move(puts), genre = genre](FileEdit& edit) {
      edit.putRecord(puts);
      if (genre) edit.setGenre(*genre);
    };
    return Edit{*file, std::move(change), false, std::move(version), {}};
  }
};

// JSON has no way to write a byte that is not UTF-8; `read --json` writes such a byte of a
// path as "\udcXX" (XX 80-FF). A lone surrogate does not parse, so each becomes the pair for
// U+10FFXX on the way in, and that character the byte again afterwards.
std::string pairedSurrogates(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const std::string_view escape = line.substr(i, 6);
    const bool stray = escape.size() == 6 && (escape.substr(0, 4) == "\\udc" || escape.substr(0, 4) == "\\uDC") &&
                       std::string_view("89abcdefABCDEF").find(escape[4]) != std::string_view::npos &&
                       std::isxdigit(static_cast<unsigned char>(escape[5]));
    if (stray) {
      out += "\\udbff\\udf";
      out += escape.substr(4, 2);
      i += 5;
    } else {
      out += line.substr(i, 2);  // an escape of its own, "\\" included
      ++i;
    }
  }
  return out;
}

std::string strayBytesRestored(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<uint8_t>(text[at]) : 0; };
    // U+10FF80 to U+10FFFF: F4 8F BE 80 to F4 8F BF BF.
    if (byte(i) == 0xF4 && byte(i + 1) == 0x8F && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF)) {
      out += static_cast<char>(((byte(i + 2) & 0x03) << 6) | (byte(i + 3) & 0x3F));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

Edit jsonRecord(std::string_view line, std::size_t number) {
  RecordBuilder record{"line " + std::to_string(number), {}, {}, {}, {}, {}};
  nlohmann::json object = nlohmann::json::parse(pairedSurrogates(line), nullptr, false);
  if (object.is_discarded() || !object.is_object()) return badRecord(record.where, "not a JSON object");
  for (const auto& item : object.items()) {
    // Named copies: clang 14 lets no lambda capture a structured binding.
    const std::string& key = item.key();
    const nlohmann::json& literal = item.value();
    record.take(key, [&](ValueType type, std::string& reason) -> std::optional<Value> {
      if (key == "genre" && literal.is_number_integer()) return Value(literal.dump());
      if (isRecordWord(key)) {
        if (!literal.is_string()) return std::nullopt;
        const std::string text = literal.get<std::string>();
        return Value(key == "file" ? strayBytesRestored(text) : text);
      }
      return valueFromJson(type, literal, reason);
    });
  }
  return std::move(record).edit();
}

std::vector<Edit> jsonRecords(std::string_view text) {
  std::vector<Edit> edits;
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    if (line.find_first_not_of(" \t") != std::string_view::npos) edits.push_back(jsonRecord(line, number));
    start = end + 1;
  }
  return edits;
}

// RFC 4180: fields split by commas, rows by line ends; a quoted field may hold both, and
// doubles its quotes.
std::vector<std::vector<std::string>> csvRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& field = rows.back().back();
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.emplace_back(1);
    } else {
      field += c;
    }
  }
  std::erase_if(rows, [](const std::vector<std::string>& row) { return row.size() == 1 && row[0].empty(); });
  return rows;
}

std::vector<Edit> csvRecords(std::string_view text) {
  const std::vector<std::vector<std::string>> rows = csvRows(text);
  std::vector<Edit> edits;
  if (rows.empty()) return edits;
  const std::vector<std::string>& header = rows.front();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    RecordBuilder record{"row " + std::to_string(r + 1), {}, {}, {}, {}, {}};
    if (rows[r].size() != header.size()) {
      edits.push_back(badRecord(record.where, std::to_string(rows[r].size()) + " fields where the header has " +
                                                  std::to_string(header.size())));
      continue;
    }
    for (std::size_t c = 0; c < header.size(); ++c) {
      record.take(header[c], [&](ValueType type, std::string& reason) -> std::optional<Value> {
        if (isRecordWord(header[c])) return Value(rows[r][c]);
        return valueFromText(type, rows[r][c], reason);
      });
    }
    edits.push_back(std::move(record).edit());
  }
  return edits;
}

std::string readAll(const std::string& source) {
  if (source.empty() || source == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::ifstream in(source, std::ios::binary);
  if (!in) throw UsageError("cannot read " + source);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int saveFiles(const std::vector<std::string>& arguments, std::size_t literalFiles, const SaveRequest& request,
              const EditOptions& options) {
  std::vector<std::string> files;
  std::vector<Put> puts;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i < arguments.size() - literalFiles && isAssignment(arguments[i])) puts.push_back(parseAssignment(arguments[i]));
    else files.push_back(arguments[i]);
  }
  if (files.empty()) throw UsageError("save needs a FILE");
  std::optional<int> genre;
  if (request.genre) genre = parseGenre(*request.genre);

  auto change = [&](FileEdit& edit) {
    if (request.copy) edit.copy(*request.copy);
    for (const Put& put : puts) edit.put(*put.property, put.value);
    if (genre) edit.setGenre(*genre);
  };
  std::vector<Edit> edits;
  for (const std::string& file : files) edits.push_back(Edit{file, change, true, {}, {}});
  return runEdits(edits, options);
}

std::vector<Edit> editsFromRecords(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const bool json = first != std::string::npos && text[first] == '{';
  return json ? jsonRecords(text) : csvRecords(text);
}

int applyRecords(const std::string& source, const EditOptions& options) {
  return runEdits(editsFromRecords(readAll(source)), options);
}

}  // namespace tagdeck::cli
