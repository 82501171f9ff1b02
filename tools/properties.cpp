#include "properties.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "suggestions.h"
#include "tagdeck/text.h"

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
  for (const char character : text) {
    const auto c = static_cast<unsigned char>(character);
    if (c < 0x20 || c == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += character;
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

constexpr std::size_t kLongestJsonNumber = 11;  // -2147483648

// A property's key with its punctuation, made once, in a buffer of one fixed width: the
// writer copies the whole width in one move, then keeps only the key's own length.
constexpr std::size_t kKeyWidth = 32;
struct JsonKey {
  std::array<char, kKeyWidth> padded{};
  std::size_t length = 0;
};

struct JsonField {
  JsonKey key;
  PropertyMember member;
};
using JsonFields = std::vector<JsonField>;

// Room made ahead of a record: more than 42 keys and values of a few words each take.
constexpr std::size_t kRoomAhead = 2048;

// Writes a record at the end of a text, into room made for it up front: records are most of
// what a report of many files costs, so a piece costs one comparison and one copy. A piece
// that finds too little room makes more; the room ahead only spares that.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : out_(out) { makeRoom(out.size(), kRoomAhead); }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  ~RecordWriter() { out_.resize(written()); }

  // Inlined: a record is a hundred pieces or so, most of them a few bytes.
  [[gnu::always_inline]] void put(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(limit_ - cursor_)) makeRoom(written(), text.size());
    cursor_ = std::copy(text.begin(), text.end(), cursor_);
  }
  [[gnu::always_inline]] void put(const JsonKey& key) {
    if (kKeyWidth > static_cast<std::size_t>(limit_ - cursor_)) makeRoom(written(), kKeyWidth);
    std::memcpy(cursor_, key.padded.data(), kKeyWidth);
    cursor_ += key.length;
  }
  [[gnu::always_inline]] void put(char c) {
    if (cursor_ == limit_) makeRoom(written(), 1);
    *cursor_++ = c;
  }

  void value(bool flag) { put(flag ? std::string_view("true") : std::string_view("false")); }
  void value(int32_t number) {
    std::array<char, kLongestJsonNumber> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    put(std::string_view(digits.data(), end));
  }
  // A JSON string as jsonLine writes it. A text that is not UTF-8 (a read never gives one)
  // goes through the JSON library instead, which writes replacement characters.
  void value(std::string_view text) {
    const std::size_t start = written();
    put('"');
    if (putWellFormed(text).empty()) return put('"');
    cursor_ = out_.data() + start;
    put(jsonLine(OrderedJson(text)));
  }

  // A path, whose bytes that are not UTF-8 become \udcXX.
  void path(std::string_view path) {
    put('"');
    for (path = putWellFormed(path); !path.empty(); path = putWellFormed(path.substr(1))) {
      put("\\udc");
      hexByte(static_cast<uint8_t>(path.front()));
    }
    put('"');
  }

 private:
  std::size_t written() const { return static_cast<std::size_t>(cursor_ - out_.data()); }

  // Room for size bytes at least after the first `used` of out_; the string's capacity grows
  // by doubling.
  void makeRoom(std::size_t used, std::size_t size) {
    out_.resize(used + std::max(size, kRoomAhead));
    cursor_ = out_.data() + used;
    limit_ = out_.data() + out_.size();
  }

  // Writes text escaped up to the first byte that begins no well-formed UTF-8 sequence;
  // the rest of the text from that byte on, empty when all was written.
  std::string_view putWellFormed(std::string_view text) {
    while (!text.empty()) {
      const auto plainEnd = std::find_if_not(text.begin(), text.end(), isPlainJson);
      put(std::string_view(text.begin(), plainEnd));
      text.remove_prefix(static_cast<std::size_t>(plainEnd - text.begin()));
      if (text.empty()) break;
      const std::size_t length = utf8SequenceLength(text);
      if (length == 0) break;
      if (length == 1) escape(text.front());
      else put(text.substr(0, length));
      text.remove_prefix(length);
    }
    return text;
  }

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
  char* cursor_ = nullptr;  // where the next piece goes
  char* limit_ = nullptr;   // the end of the room
};

JsonKey jsonKey(std::string_view name) {
  JsonKey key;
  const std::string text = ",\"" + std::string(name) + "\":";
  // The published names are short; a longer one would be cut, which the build's tests see.
  key.length = std::min(text.size(), kKeyWidth);
  std::copy_n(text.begin(), key.length, key.padded.begin());
  return key;
}

JsonFields jsonFields(std::span<const PropertyEntry* const> properties) {
  JsonFields fields;
  for (const PropertyEntry* property : properties) fields.push_back({jsonKey(property->name), propertyMember(*property)});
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

namespace {

void appendRecord(std::string& out, const std::string& file, const RE3& control, const FieldList& fields,
                  std::optional<std::string_view> version) {
  static const JsonFields kAllFields = jsonFields(selected({}));
  const JsonFields chosenFields = fields.empty() ? JsonFields() : jsonFields(fields);
  const JsonFields& shown = fields.empty() ? kAllFields : chosenFields;

  RecordWriter writer(out);
  writer.put("{\"file\":");
  writer.path(file);
  for (const JsonField& field : shown) {
    writer.put(field.key);
    std::visit([&](auto held) { writer.value(control.*held); }, field.member);
  }
  if (version) {
    writer.put(",\"version\":");
    writer.value(*version);
  }
  writer.put("}\n");
}

}  // namespace

std::string jsonPath(std::string_view path) {
  std::string out;
  RecordWriter(out).path(path);
  return out;
}

void appendFileRecord(std::string& out, const std::string& file, const RE3& control, const FieldList& fields) {
  appendRecord(out, file, control, fields, std::nullopt);
}

std::string fileRecordLine(const std::string& file, const RE3& control, const FieldList& fields) {
  std::string line;
  appendFileRecord(line, file, control, fields);
  return line;
}

std::string versionedRecordLine(const std::string& file, const RE3& control, std::string_view version) {
  std::string line;
  appendRecord(line, file, control, {}, version);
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
