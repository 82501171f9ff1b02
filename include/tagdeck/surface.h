#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tagdeck/RE3.h"
#include "tagdeck/export.h"

namespace tagdeck {

// The published (automation) surface of the control, for generic hosts.

enum class ValueType { Boolean, Text, Integer16, Integer32 };
TAGDECK_API std::string_view typeName(ValueType type);  // "VARIANT_BOOL", "BSTR", "short", "long"

using Value = std::variant<bool, std::string, int16_t, int32_t>;

struct PropertyEntry {
  std::string_view name;
  ValueType type;
  int32_t dispid;
  std::string_view access = "read/write";  // every property has a get and a put
};

struct ParameterEntry {
  std::string_view name;
  std::string_view type;       // as published, e.g. "BSTR*"
  std::string_view direction;  // "in", "in/out"
};

struct MethodEntry {
  std::string_view name;
  int32_t dispid;
  std::vector<ParameterEntry> parameters;
};

struct InterfaceEntry {
  std::string_view name;
  std::string_view guid;
  std::string_view kind;   // "dispinterface (dual)", "coclass", "dispinterface"
  std::string_view flags;  // "hidden, nonextensible, oleautomation" ...
};

struct TypeLibrary {
  std::string_view name;  // "TagDeckOCX"
  std::string_view guid;
  std::string_view version;  // "1.0"
  int32_t lcid;              // 0x409
  std::vector<InterfaceEntry> entries;  // _RE3, RE3, __RE3
  std::vector<PropertyEntry> properties;  // published order
  std::vector<MethodEntry> methods;       // ReadRE3, RemoveRE3Tagv2, SaveRE3, ReadWAV
  std::vector<MethodEntry> events;        // sError
};

TAGDECK_API const TypeLibrary& typeLibrary();

// Names are matched exactly, in their published spelling; nullptr when none.
TAGDECK_API const PropertyEntry* findProperty(std::string_view name);
TAGDECK_API const PropertyEntry* findProperty(int32_t dispid);
TAGDECK_API const MethodEntry* findMethod(std::string_view name);
TAGDECK_API const MethodEntry* findMethod(int32_t dispid);

TAGDECK_API Value getProperty(const RE3& control, const PropertyEntry& property);
// Where a property lives in the control, for a host that reads many values without copies.
using PropertyMember = std::variant<bool RE3::*, std::string RE3::*, int16_t RE3::*, int32_t RE3::*>;
TAGDECK_API const PropertyMember& propertyMember(const PropertyEntry& property);
// Stores the value; a value of another type raises error 13 (type mismatch).
TAGDECK_API void putProperty(RE3& control, const PropertyEntry& property, const Value& value);
// Calls a method with its arguments (a path for ReadRE3 and ReadWAV); error 5 on a wrong
// count, and for a path with a NUL character, before anything is read.
TAGDECK_API void invoke(RE3& control, const MethodEntry& method, std::span<const std::string> arguments);

}  // namespace tagdeck
