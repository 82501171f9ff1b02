/*
 * Publishes the control's automation surface and routes calls through it. Two tables pair each
 * property with its RE3 field and each method with a call on RE3. buildTypeLibrary turns them,
 * once, into the TypeLibrary that typeLibrary hands out. Callers look up entries by name or
 * dispatch identifier, then pass them to getProperty, putProperty or invoke. Those go back from
 * the entry's identifier to the slot and reach the field or method through it.
 */
#include "tagdeck/surface.h"

#include <array>
#include <cstddef>

#include "tagdeck/error.h"

namespace tagdeck {
namespace {

// A property's place in the control; the alternative's index is its ValueType.
using Member = PropertyMember;

struct PropertySlot {
  std::string_view name;
  Member member;
};

// The published properties in published order; the n-th has the dispatch identifier
// kFirstPropertyDispid + n.
constexpr int32_t kFirstPropertyDispid = 0x40030001;
// A property's identifier is its position, so inserting or moving an entry changes the identifier
// of every entry after it. For example, TAGv1Title, the third, is 0x40030003.
const std::array<PropertySlot, 42> kProperties{{
    {"TAGv1Exists", &RE3::TAGv1Exists},
    {"TAGv1Genre", &RE3::TAGv1Genre},
    {"TAGv1Title", &RE3::TAGv1Title},
    {"TAGv1Artist", &RE3::TAGv1Artist},
    {"TAGv1Album", &RE3::TAGv1Album},
    {"TAGv1Created", &RE3::TAGv1Created},
    {"TAGv1Comment", &RE3::TAGv1Comment},
    {"TAGv1GenreIndex", &RE3::TAGv1GenreIndex},
    {"TAGv2Exists", &RE3::TAGv2Exists},
    {"TAGv2Track", &RE3::TAGv2Track},
    {"TAGv2Genre", &RE3::TAGv2Genre},
    {"TAGv2Title", &RE3::TAGv2Title},
    {"TAGv2Artist", &RE3::TAGv2Artist},
    {"TAGv2Album", &RE3::TAGv2Album},
    {"TAGv2Created", &RE3::TAGv2Created},
    {"TAGv2Comment", &RE3::TAGv2Comment},
    {"TAGv2Composer", &RE3::TAGv2Composer},
    {"TAGv2OriginalArtist", &RE3::TAGv2OriginalArtist},
    {"TAGv2Copyright", &RE3::TAGv2Copyright},
    {"TAGv2Url", &RE3::TAGv2Url},
    {"TAGv2EncodedBy", &RE3::TAGv2EncodedBy},
    {"WAVLenghtInSeconds", &RE3::WAVLenghtInSeconds},
    {"WAVLenght", &RE3::WAVLenght},
    {"WAVBitrate", &RE3::WAVBitrate},
    {"WAVFrequency", &RE3::WAVFrequency},
    {"WAVFileSizeInBytes", &RE3::WAVFileSizeInBytes},
    {"WAVFileSize", &RE3::WAVFileSize},
    {"WAVChannels", &RE3::WAVChannels},
    {"WAVBits", &RE3::WAVBits},
    {"Mp3FileSizeInBytes", &RE3::Mp3FileSizeInBytes},
    {"Mp3FileSize", &RE3::Mp3FileSize},
    {"Mp3FileLenghtInSeconds", &RE3::Mp3FileLenghtInSeconds},
    {"Mp3FileLenght", &RE3::Mp3FileLenght},
    {"Mp3Bitrate", &RE3::Mp3Bitrate},
    {"Mp3Frequency", &RE3::Mp3Frequency},
    {"Mp3Channels", &RE3::Mp3Channels},
    {"Mp3Copyright", &RE3::Mp3Copyright},
    {"Mp3CRC", &RE3::Mp3CRC},
    {"Mp3Emphasis", &RE3::Mp3Emphasis},
    {"Mp3Layer", &RE3::Mp3Layer},
    {"Mp3MPEG", &RE3::Mp3MPEG},
    {"Mp3Original", &RE3::Mp3Original},
}};

// A published method: its fixed dispatch identifier, whether it takes the single file-name
// argument, and a plain function that makes the call on the given control.
struct MethodSlot {
  std::string_view name;
  int32_t dispid;
  bool takesFileName;
  void (*call)(RE3&, const std::string&);
};

// 0x60030003 is the private resize handler and is not published.
const std::array<MethodSlot, 4> kMethods{{
    {"ReadRE3", 0x60030000, true, [](RE3& c, const std::string& f) { c.ReadRE3(f); }},
    {"RemoveRE3Tagv2", 0x60030001, false, [](RE3& c, const std::string&) { c.RemoveRE3Tagv2(); }},
    {"SaveRE3", 0x60030002, false, [](RE3& c, const std::string&) { c.SaveRE3(); }},
    {"ReadWAV", 0x60030004, true, [](RE3& c, const std::string& f) { c.ReadWAV(f); }},
}};

constexpr int32_t kErrorEventDispid = 1;

TypeLibrary buildTypeLibrary() {
  TypeLibrary library;
  library.name = "TagDeckOCX";
  library.guid = "{6F1C2A4E-3B8D-4C57-9E21-7A4D0B3C8E11}";
  library.version = "1.0";
  library.lcid = 0x409;
  library.entries = {
      {"_RE3", "{6F1C2A4E-3B8D-4C57-9E21-7A4D0B3C8E12}", "dispinterface (dual)", "hidden, nonextensible, oleautomation"},
      {"RE3", "{6F1C2A4E-3B8D-4C57-9E21-7A4D0B3C8E13}", "coclass",
       "control; implements _RE3 (default), __RE3 (default, source)"},
      {"__RE3", "{6F1C2A4E-3B8D-4C57-9E21-7A4D0B3C8E14}", "dispinterface", "hidden, nonextensible"},
  };
  // The ValueType comes from the index of the member's alternative, so PropertyMember's
  // alternatives must keep the order of ValueType.
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    library.properties.push_back(PropertyEntry{kProperties[i].name, static_cast<ValueType>(kProperties[i].member.index()),
                                               kFirstPropertyDispid + static_cast<int32_t>(i)});
  }
  for (const auto& method : kMethods) {
    MethodEntry entry{method.name, method.dispid, {}};
    // A file-name method gets one in/out BSTR* parameter named FileName. The others are published
    // with none, which matches the argument count invoke checks.
    if (method.takesFileName) entry.parameters.push_back({"FileName", "BSTR*", "in/out"});
    library.methods.push_back(std::move(entry));
  }
  library.events.push_back({"sError", kErrorEventDispid, {{"Error", "short*", "in/out"}}});
  return library;
}

// The slot behind an entry, found by its dispatch identifier; error 5 for one not published.
const PropertySlot& slotOf(const PropertyEntry& property) {
  // Widened to 64 bits before subtracting, so no 32-bit identifier overflows. An identifier below
  // the first one gives a negative index.
  int64_t index = int64_t{property.dispid} - kFirstPropertyDispid;
  if (index < 0 || index >= static_cast<int64_t>(kProperties.size())) raise(errInvalidCall);
  return kProperties[static_cast<std::size_t>(index)];
}

// A linear search over the published methods returns the first whose identifier matches. When none
// matches, raise ends the call with error 5.
const MethodSlot& slotOf(const MethodEntry& method) {
  for (const auto& slot : kMethods) {
    if (slot.dispid == method.dispid) return slot;
  }
  raise(errInvalidCall);
}

}  // namespace

// The automation type name of each ValueType. A value outside the four listed gives an empty text.
std::string_view typeName(ValueType type) {
  switch (type) {
    case ValueType::Boolean: return "VARIANT_BOOL";
    case ValueType::Text: return "BSTR";
    case ValueType::Integer16: return "short";
    case ValueType::Integer32: return "long";
  }
  return "";
}

// Built on the first call and kept from then on, so the entries that the lookups return keep their
// addresses. C++ makes that first build happen once, even with concurrent callers.
const TypeLibrary& typeLibrary() {
  static const TypeLibrary library = buildTypeLibrary();
  return library;
}

namespace {

// The published entry whose field equals the key; nullptr when none does.
template <typename Entry, typename Key, typename Field>
const Entry* findEntry(const std::vector<Entry>& entries, Field Entry::*field, Key key) {
  for (const Entry& entry : entries) {
    if (entry.*field == key) return &entry;
  }
  return nullptr;
}

}  // namespace

// Names compare with ==, so case counts, and the first matching entry is returned.
const PropertyEntry* findProperty(std::string_view name) {
  return findEntry(typeLibrary().properties, &PropertyEntry::name, name);
}

const PropertyEntry* findProperty(int32_t dispid) {
  return findEntry(typeLibrary().properties, &PropertyEntry::dispid, dispid);
}

const MethodEntry* findMethod(std::string_view name) { return findEntry(typeLibrary().methods, &MethodEntry::name, name); }

const MethodEntry* findMethod(int32_t dispid) { return findEntry(typeLibrary().methods, &MethodEntry::dispid, dispid); }

const PropertyMember& propertyMember(const PropertyEntry& property) { return slotOf(property).member; }

Value getProperty(const RE3& control, const PropertyEntry& property) {
  // Reads the field through its member pointer and returns it as the Value alternative of the
  // field's type.
  return std::visit([&](auto member) -> Value { return control.*member; }, slotOf(property).member);
}

void putProperty(RE3& control, const PropertyEntry& property, const Value& value) {
  const Member& member = slotOf(property).member;
  // Checked before std::get, so a value of another type raises type mismatch instead of reaching
  // std::get.
  if (member.index() != value.index()) raise(errTypeMismatch);
  std::visit(
      [&](auto slot) {
        using Field = std::remove_reference_t<decltype(control.*slot)>;
        control.*slot = std::get<Field>(value);
      },
      member);
}

void invoke(RE3& control, const MethodEntry& method, std::span<const std::string> arguments) {
  const MethodSlot& slot = slotOf(method);
  // A file-name method needs exactly one argument and the others none. A wrong count raises
  // invalid call before the control is touched.
  std::size_t expected = slot.takesFileName ? 1 : 0;
  if (arguments.size() != expected) raise(errInvalidCall);
  // A NUL would end the path early: the call would reach another file than the one named.
  if (expected == 1 && arguments.front().find('\0') != std::string::npos) raise(errInvalidCall);
  // Methods without a file name get an empty text, which their calls ignore.
  slot.call(control, slot.takesFileName ? arguments.front() : std::string());
}

}  // namespace tagdeck
