#include "properties.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "suggestions.h"

namespace tagdeck::cli {

namespace {

PropertyGroup groupOf(std::string_view name) {
  if (name.starts_with("TAGv1")) return PropertyGroup::RE3v1;
  if (name.starts_with("TAGv2")) return PropertyGroup::RE3v2;
  if (name.starts_with("WAV")) return PropertyGroup::WAV;
  return PropertyGroup::MP3;
}

std::string_view groupTitle(PropertyGroup group) {
  switch (group) {
    case PropertyGroup::RE3v1: return "RE3v1";
    case PropertyGroup::RE3v2: return "RE3v2";
    case PropertyGroup::MP3: return "MP3";
    case PropertyGroup::WAV: return "WAV";
  }
  return "";
}

// Control characters would upset a terminal; they show as \xNN.
std::string readableText(std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

template <typename Integer>
std::optional<Value> integerInRange(int64_t number, std::string& reason) {
  if (number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max()) {
    reason = "out of range (" + std::to_string(std::numeric_limits<Integer>::min()) + " to " +
             std::to_string(std::numeric_limits<Integer>::max()) + ")";
    return std::nullopt;
  }
  return Value{static_cast<Integer>(number)};
}

std::optional<Value> integerOfType(ValueType type, int64_t number, std::string& reason) {
  return type == ValueType::Integer16 ? integerInRange<int16_t>(number, reason)
                                      : integerInRange<int32_t>(number, reason);
}

}  // namespace

std::string jsonLine(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

OrderedJson valueToJson(const Value& value) {
  return std::visit([](const auto& held) { return OrderedJson(held); }, value);
}

OrderedJson propertyObject(const RE3& control) {
  OrderedJson object = OrderedJson::object();
  for (const PropertyEntry& property : typeLibrary().properties)
    object[std::string(property.name)] = valueToJson(getProperty(control, property));
  return object;
}

namespace {

// Whether a character may stand in a JSON string as it is: printable ASCII but the quote
// and the backslash.
constexpr std::array<bool, 256> kPlainJsonCharacters = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

bool isPlainJson(char c) { return kPlainJsonCharacters[static_cast<unsigned char>(c)]; }

// The length of the well-formed UTF-8 sequence text starts with; 0 when it starts with none.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; };
  const auto continues = [&](std::size_t i, uint8_t low = 0x80, uint8_t high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms, no surrogates.
    const bool second = lead == 0xE0 ? continues(1, 0xA0) : lead == 0xED ? continues(1, 0x80, 0x9F) : continues(1);
    return second && continues(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const bool second = lead == 0xF0 ? continues(1, 0x90) : lead == 0xF4 ? continues(1, 0x80, 0x8F) : continues(1);
    return second && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

// The most characters a JSON string of this many bytes takes: six for each byte (an escape
// such as \u001f or \udcff; a replacement character takes three), and the quotes.
constexpr std::size_t longestJsonString(std::size_t bytes) { return 6 * bytes + 2; }
constexpr std::size_t kLongestJsonNumber = 11;  // -2147483648

// A property's key with its punctuation, made once, and the member it shows. Keys are kept
// in room of one width and copied whole, which costs less than copying just their
// characters; every property name is short enough for it.
struct JsonField {
  static constexpr std::size_t kWidth = 32;
  std::array<char, kWidth> key{};
  std::size_t keyLength = 0;
  PropertyMember member;
};
using JsonFields = std::vector<JsonField>;

// Writes a record into room made beforehand for its longest form, so that no piece has to
// check for room: records are most of what a report of many files costs.
class RecordWriter {
 public:
  RecordWriter(std::string& out, std::size_t longest) : out_(out) {
    const std::size_t start = out_.size();
    out_.resize(start + longest);
    cursor_ = out_.data() + start;
  }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  ~RecordWriter() { out_.resize(static_cast<std::size_t>(cursor_ - out_.data())); }

  void put(std::string_view text) { cursor_ = std::copy(text.begin(), text.end(), cursor_); }
  // Needs room for the whole width, however short the key.
  void put(const JsonField& field) {
    std::memcpy(cursor_, field.key.data(), JsonField::kWidth);
    cursor_ += field.keyLength;
  }
  void put(char c) { *cursor_++ = c; }

  void value(bool flag) { put(flag ? std::string_view("true") : std::string_view("false")); }
  void value(int32_t number) { cursor_ = std::to_chars(cursor_, cursor_ + kLongestJsonNumber, number).ptr; }
  // A JSON string as jsonLine writes it. ASCII text, the usual case, is escaped here
  // without building a document; other text goes through the JSON library, which replaces
  // what is not UTF-8.
  void value(std::string_view text) {
    if (text.empty()) return put(std::string_view("\"\""));  // as many properties are
    const auto plainEnd = std::find_if_not(text.begin(), text.end(), isPlainJson);
    if (std::any_of(plainEnd, text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      put(jsonLine(OrderedJson(text)));
      return;
    }
    put('"');
    put(std::string_view(text.begin(), plainEnd));
    for (auto c = plainEnd; c != text.end(); ++c) {
      if (isPlainJson(*c)) put(*c);
      else escape(*c);
    }
    put('"');
  }

  // A path, whose bytes that are not UTF-8 become \udcXX.
  void path(std::string_view path) {
    put('"');
    while (!path.empty()) {
      const auto plainEnd = std::find_if_not(path.begin(), path.end(), isPlainJson);
      put(std::string_view(path.begin(), plainEnd));
      path.remove_prefix(static_cast<std::size_t>(plainEnd - path.begin()));
      if (path.empty()) break;
      const std::size_t length = utf8SequenceLength(path);
      if (length == 0) {
        put("\\udc");
        hexByte(static_cast<uint8_t>(path.front()));
      } else if (length > 1) {
        put(path.substr(0, length));
      } else {
        escape(path.front());
      }
      path.remove_prefix(std::max<std::size_t>(length, 1));
    }
    put('"');
  }

 private:
  void escape(char c) {
    switch (c) {
      case '"': put("\\\""); break;
      case '\\': put("\\\\"); break;
      case '\b': put("\\b"); break;
      case '\f': put("\\f"); break;
      case '\n': put("\\n"); break;
      case '\r': put("\\r"); break;
      case '\t': put("\\t"); break;
      default:
        put("\\u00");
        hexByte(static_cast<uint8_t>(c));
    }
  }

  void hexByte(uint8_t byte) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    put(kDigits[byte >> 4]);
    put(kDigits[byte & 0xF]);
  }

  std::string& out_;
  char* cursor_;
};

JsonFields jsonFields(std::span<const PropertyEntry* const> properties) {
  JsonFields fields;
  for (const PropertyEntry* property : properties) {
    const std::string key = ",\"" + std::string(property->name) + "\":";
    if (key.size() > JsonField::kWidth) throw std::logic_error("property name too long for a record key: " + key);
    JsonField& field = fields.emplace_back();
    std::copy(key.begin(), key.end(), field.key.begin());
    field.keyLength = key.size();
    field.member = propertyMember(*property);
  }
  return fields;
}

std::vector<const PropertyEntry*> allProperties() {
  std::vector<const PropertyEntry*> all;
  for (const PropertyEntry& property : typeLibrary().properties) all.push_back(&property);
  return all;
}

const std::vector<const PropertyEntry*>& selected(const FieldList& fields) {
  static const std::vector<const PropertyEntry*> kAll = allProperties();
  return fields.empty() ? kAll : fields;
}

std::size_t longestJsonValue(bool) { return 5; }
std::size_t longestJsonValue(int16_t) { return kLongestJsonNumber; }
std::size_t longestJsonValue(int32_t) { return kLongestJsonNumber; }
std::size_t longestJsonValue(const std::string& text) { return longestJsonString(text.size()); }

}  // namespace

FieldList parseFields(std::string_view list, std::string& problem) {
  FieldList fields;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    const PropertyEntry* property = findProperty(name);
    if (!property) {
      problem = "unknown property " + std::string(name) + didYouMeanProperty(name);
      return {};
    }
    fields.push_back(property);
    start = comma + 1;
  }
  return fields;
}

void appendFileRecord(std::string& out, const std::string& file, const RE3& control, const FieldList& fields) {
  static const JsonFields kAllFields = jsonFields(selected({}));
  const JsonFields chosenFields = fields.empty() ? JsonFields() : jsonFields(fields);
  const JsonFields& shown = fields.empty() ? kAllFields : chosenFields;

  constexpr std::string_view kStart = "{\"file\":", kEnd = "}\n";
  std::size_t longest = kStart.size() + longestJsonString(file.size()) + kEnd.size();
  for (const JsonField& field : shown) {
    longest += JsonField::kWidth + std::visit([&](auto held) { return longestJsonValue(control.*held); }, field.member);
  }
  RecordWriter writer(out, longest);
  writer.put(kStart);
  writer.path(file);
  for (const JsonField& field : shown) {
    writer.put(field);
    std::visit([&](auto held) { writer.value(control.*held); }, field.member);
  }
  writer.put(kEnd);
}

std::string fileRecordLine(const std::string& file, const RE3& control, const FieldList& fields) {
  std::string line;
  appendFileRecord(line, file, control, fields);
  return line;
}

namespace {

// A field with a comma, a quote or a line break goes in quotes, its quotes doubled.
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string plainValue(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* small = std::get_if<int16_t>(&value)) return std::to_string(*small);
  return std::to_string(std::get<int32_t>(value));
}

}  // namespace

// Appended in place: no temporary strings per field.
std::string csvHeader(const FieldList& fields) {
  std::string header = "file";
  for (const PropertyEntry* property : selected(fields)) {
    header += ',';
    header += property->name;
  }
  return header;
}

std::string csvRow(const std::string& file, const RE3& control, const FieldList& fields) {
  std::string row = csvField(file);
  for (const PropertyEntry* property : selected(fields)) {
    row += ',';
    row += csvField(plainValue(getProperty(control, *property)));
  }
  return row;
}

void printListing(std::ostream& out, const std::string& file, const RE3& control,
                  std::span<const PropertyGroup> groups, const FieldList& fields) {
  const auto& properties = selected(fields);
  std::size_t nameWidth = 0;
  for (const PropertyEntry& property : typeLibrary().properties) nameWidth = std::max(nameWidth, property.name.size());

  out << readableText(file) << '\n';
  for (PropertyGroup group : groups) {
    const auto inGroup = [&](const PropertyEntry* property) { return groupOf(property->name) == group; };
    if (std::none_of(properties.begin(), properties.end(), inGroup)) continue;
    out << "  " << groupTitle(group) << '\n';
    for (const PropertyEntry* property : properties) {
      if (!inGroup(property)) continue;
      std::string value = readableText(plainValue(getProperty(control, *property)));
      out << "    " << property->name;
      if (!value.empty()) out << std::string(nameWidth - property->name.size() + 2, ' ') << value;
      out << '\n';
    }
  }
}

std::optional<Value> valueFromText(ValueType type, std::string_view text, std::string& reason) {
  switch (type) {
    case ValueType::Text:
      return Value{std::string(text)};
    case ValueType::Boolean:
      if (text == "true") return Value{true};
      if (text == "false") return Value{false};
      reason = "expected true or false";
      return std::nullopt;
    case ValueType::Integer16:
    case ValueType::Integer32: {
      int64_t number = 0;
      const char* end = text.data() + text.size();
      auto [stop, error] = std::from_chars(text.data(), end, number);
      if (text.empty() || error == std::errc::result_out_of_range) {
        reason = text.empty() ? "expected a decimal number" : "out of range";
        return std::nullopt;
      }
      if (error != std::errc{} || stop != end) {
        reason = "expected a decimal number";
        return std::nullopt;
      }
      return integerOfType(type, number, reason);
    }
  }
  return std::nullopt;
}

std::optional<Value> valueFromJson(ValueType type, const nlohmann::json& literal, std::string& reason) {
  switch (type) {
    case ValueType::Text:
      if (literal.is_string()) return Value{literal.get<std::string>()};
      reason = "expected a JSON string";
      return std::nullopt;
    case ValueType::Boolean:
      if (literal.is_boolean()) return Value{literal.get<bool>()};
      reason = "expected true or false";
      return std::nullopt;
    case ValueType::Integer16:
    case ValueType::Integer32:
      if (literal.is_number_unsigned() &&
          literal.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        reason = "out of range";
        return std::nullopt;
      }
      if (literal.is_number_integer()) return integerOfType(type, literal.get<int64_t>(), reason);
      reason = "expected a whole number";
      return std::nullopt;
  }
  return std::nullopt;
}

const PropertyEntry* lookUpProperty(std::string_view nameOrDispid) {
  if (nameOrDispid.size() > 2 && nameOrDispid[0] == '0' && (nameOrDispid[1] == 'x' || nameOrDispid[1] == 'X')) {
    std::string_view digits = nameOrDispid.substr(2);
    uint32_t dispid = 0;
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), dispid, 16);
    if (error != std::errc{} || stop != digits.data() + digits.size()) return nullptr;
    return findProperty(static_cast<int32_t>(dispid));
  }
  return findProperty(nameOrDispid);
}

std::string hexDispid(int32_t dispid) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(dispid));
  return text;
}

}  // namespace tagdeck::cli
