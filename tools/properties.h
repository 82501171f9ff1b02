#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tagdeck/RE3.h"
#include "tagdeck/surface.h"

namespace tagdeck::cli {

using OrderedJson = nlohmann::ordered_json;

// One JSON line; texts that are not valid UTF-8 come out with replacement characters.
std::string jsonLine(const OrderedJson& value);

OrderedJson valueToJson(const Value& value);

// The 42 properties, keys in published order.
OrderedJson propertyObject(const RE3& control);

// The properties a report prints: those `--fields` names, in that order; empty for all 42.
using FieldList = std::vector<const PropertyEntry*>;

// The properties of a comma-separated list of names; empty with the problem otherwise.
FieldList parseFields(std::string_view list, std::string& problem);

// A path as a JSON string: its bytes that are not UTF-8 become "\udcXX" escapes, as Python's
// "surrogateescape" reads them back, so the text names the file again.
std::string jsonPath(std::string_view path);
// A `--json` record: "file" first (as jsonPath writes it), then the properties, as one line
// with its line end.
std::string fileRecordLine(const std::string& file, const RE3& control, const FieldList& fields = {});
// The same record added at the end of out.
void appendFileRecord(std::string& out, const std::string& file, const RE3& control, const FieldList& fields = {});
// The record of all 42 properties with a last key "version", as serve sends it.
std::string versionedRecordLine(const std::string& file, const RE3& control, std::string_view version);

// The `--csv` header: "file" and the 42 names.
std::string csvHeader(const FieldList& fields = {});

// A `--csv` row: the path, then the 42 values; Booleans as true/false, fields quoted where needed.
std::string csvRow(const std::string& file, const RE3& control, const FieldList& fields = {});

// The groups of the human-readable listing.
enum class PropertyGroup { RE3v1, RE3v2, MP3, WAV };

// The listing of one file: its path, then each group's names and values, aligned.
void printListing(std::ostream& out, const std::string& file, const RE3& control,
                  std::span<const PropertyGroup> groups, const FieldList& fields = {});

// The value of NAME=VALUE for a property of this type; nullopt with a reason otherwise.
std::optional<Value> valueFromText(ValueType type, std::string_view text, std::string& reason);

// A JSON literal of the property's type and range; nullopt with a reason otherwise.
std::optional<Value> valueFromJson(ValueType type, const nlohmann::json& literal, std::string& reason);

// A property by name, or by its dispatch identifier written in hexadecimal ("0x4003000C").
const PropertyEntry* lookUpProperty(std::string_view nameOrDispid);

// "0x4003000C": eight upper-case hexadecimal digits.
std::string hexDispid(int32_t dispid);

}  // namespace tagdeck::cli
