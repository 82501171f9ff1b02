// The commands that print what the control publishes: typelib, genres.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "outcome.h"
#include "properties.h"
#include "tagdeck/genres.h"
#include "tagdeck/surface.h"

namespace tagdeck::cli {

namespace {

// Longer text is returned whole, never cut.
std::string padded(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

std::string parameterList(const MethodEntry& method) {
  std::string list = "(";
  for (const ParameterEntry& parameter : method.parameters) {
    // More than "(" already means a parameter precedes, so a separator is needed; with no
    // parameters the result is "()".
    if (list.size() > 1) list += ", ";
    list += std::string(parameter.name) + ": " + std::string(parameter.type) + " " + std::string(parameter.direction);
  }
  return list + ")";
}

// The width passed in is the property name width, so a longer member name is not cut but shifts
// the rest of its row right.
void printMembers(std::string_view title, const std::vector<MethodEntry>& members, std::size_t nameWidth) {
  std::cout << title << '\n';
  for (const MethodEntry& member : members)
    std::cout << "  " << padded(member.name, nameWidth) << "  " << hexDispid(member.dispid) << "  "
              << parameterList(member) << '\n';
}

}  // namespace

int printTypeLibrary() {
  const TypeLibrary& library = typeLibrary();
  char lcid[16];
  // Printed as uppercase hexadecimal, e.g. 255 gives "0xFF".
  std::snprintf(lcid, sizeof lcid, "0x%X", static_cast<unsigned>(library.lcid));
  std::cout << "library " << library.name << " " << library.version << " " << library.guid << " lcid " << lcid
            << '\n';

  // Widths are measured over all entries before printing so every row's columns line up.
  std::size_t entryWidth = 0;
  for (const InterfaceEntry& entry : library.entries) entryWidth = std::max(entryWidth, entry.name.size());
  std::cout << "interfaces\n";
  for (const InterfaceEntry& entry : library.entries)
    std::cout << "  " << padded(entry.name, entryWidth) << "  " << entry.guid << "  " << entry.kind << " ["
              << entry.flags << "]\n";

  std::size_t nameWidth = 0;
  for (const PropertyEntry& property : library.properties) nameWidth = std::max(nameWidth, property.name.size());
  std::size_t typeWidth = 0;
  for (const PropertyEntry& property : library.properties)
    typeWidth = std::max(typeWidth, typeName(property.type).size());

  std::cout << "properties of _RE3 (get and put)\n";
  for (const PropertyEntry& property : library.properties)
    std::cout << "  " << padded(property.name, nameWidth) << "  " << padded(typeName(property.type), typeWidth)
              << "  read/write  " << hexDispid(property.dispid) << '\n';
  printMembers("methods of _RE3", library.methods, nameWidth);
  printMembers("events of __RE3", library.events, nameWidth);
  return kSuccess;
}

int printGenres() {
  // One line per genre code from 0 to kGenreCount - 1, as the code, a space and its name.
  for (int code = 0; code < kGenreCount; ++code) std::cout << code << ' ' << genreName(code) << '\n';
  return kSuccess;
}

}  // namespace tagdeck::cli
