#include "properties.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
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

void appendJsonEscape(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
  }
}

// A JSON string as jsonLine writes it. ASCII text, the usual case, is escaped here without
// building a document; other text goes through the JSON library, which replaces what is
// not UTF-8.
void appendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += '"';
  for (std::size_t plainFrom = 0;;) {
    const auto special = std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(plainFrom), text.end(), isPlainJson);
    const auto at = static_cast<std::size_t>(special - text.begin());
    out.append(text, plainFrom, at - plainFrom);
    if (special == text.end()) break;
    if (static_cast<unsigned char>(*special) >= 0x80) {
      out.resize(start);
      out += jsonLine(OrderedJson(text));
      return;
    }
    appendJsonEscape(out, *special);
    plainFrom = at + 1;
  }
  out += '"';
}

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

void appendJsonValue(std::string& out, const std::string& text) { appendJsonString(out, text); }

void appendJsonValue(std::string& out, bool flag) { out += flag ? "true" : "false"; }

void appendJsonValue(std::string& out, int32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

}  // namespace

void appendJsonPath(std::string& out, std::string_view path) {
  out += '"';
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t length = utf8SequenceLength(path.substr(i));
    if (length == 0) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\udc%02x", static_cast<uint8_t>(path[i++]));
      out += escape;
    } else if (length > 1 || isPlainJson(path[i])) {
      out.append(path, i, length);
      i += length;
    } else {
      appendJsonEscape(out, path[i++]);
    }
  }
  out += '"';
}

namespace {

using JsonKeys = std::vector<std::pair<std::string, PropertyMember>>;

// The keys with their punctuation, and the members they show.
JsonKeys jsonKeys(std::span<const PropertyEntry* const> properties) {
  JsonKeys keys;
  for (const PropertyEntry* property : properties)
    keys.emplace_back(",\"" + std::string(property->name) + "\":", propertyMember(*property));
  return keys;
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

std::string fileRecordLine(const std::string& file, const RE3& control, const FieldList& fields) {
  std::string line = "{\"file\":";
  line.reserve(2048);
  appendJsonPath(line, file);
  static const JsonKeys kAllKeys = jsonKeys(selected({}));
  const JsonKeys chosenKeys = fields.empty() ? JsonKeys() : jsonKeys(fields);
  for (const auto& [key, member] : fields.empty() ? kAllKeys : chosenKeys) {
    line += key;
    std::visit([&](auto held) { appendJsonValue(line, control.*held); }, member);
  }
  line += "}\n";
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
