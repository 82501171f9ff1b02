/*
 * Checks the published automation surface of the RE3 control. It covers the type library's name,
 * version and GUIDs, the ordered property list with its dispids and types, the methods and the
 * single event. It also checks lookups by name or dispid and generic get, put and invoke through
 * those descriptors. Lookups return pointers that compare equal for the same entry and nullptr on
 * a miss. Failures from putProperty and invoke are errors whose numbers errorNumberOf extracts.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"
#include "tagdeck/error.h"
#include "tagdeck/surface.h"
#include "support/errors.h"

namespace tagdeck {
namespace {

using tagdeck::testing::errorNumberOf;


TEST(Surface, PublishesTheLibraryAndItsThreeEntries) {
  const TypeLibrary& library = typeLibrary();
  EXPECT_EQ(library.name, "TagDeckOCX");
  EXPECT_EQ(library.version, "1.0");
  EXPECT_EQ(library.lcid, 0x409);
  ASSERT_EQ(library.entries.size(), 3u);
  EXPECT_EQ(library.entries[0].name, "_RE3");
  EXPECT_EQ(library.entries[1].name, "RE3");
  EXPECT_EQ(library.entries[2].name, "__RE3");
  // The library GUID goes in first; a set of four after adding the three entry GUIDs shows that no
  // two are equal.
  std::set<std::string_view> guids{library.guid};
  // Uppercase hex only, in groups of 8-4-4-4-12 inside braces.
  std::regex guidShape(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  for (const auto& entry : library.entries) {
    guids.insert(entry.guid);
    EXPECT_TRUE(std::regex_match(std::string(entry.guid), guidShape)) << entry.guid;
  }
  EXPECT_EQ(guids.size(), 4u);
}

TEST(Surface, PublishesThePropertiesInOrderWithConsecutiveDispids) {
  const auto& properties = typeLibrary().properties;
  ASSERT_EQ(properties.size(), 42u);
  for (std::size_t i = 0; i < properties.size(); ++i) {
    // Dispids count up from 0x40030001 by list position. For example, index 11 has 0x4003000C,
    // which the lookup test below uses for TAGv2Title.
    EXPECT_EQ(properties[i].dispid, 0x40030001 + static_cast<int32_t>(i)) << properties[i].name;
    EXPECT_EQ(properties[i].access, "read/write");
  }
  struct Case {
    std::size_t index;
    std::string_view name;
    ValueType type;
  };
  // Spot checks across the list. Names such as WAVLenght are the published spellings and must
  // match exactly.
  const Case cases[] = {
      {0, "TAGv1Exists", ValueType::Boolean},         {1, "TAGv1Genre", ValueType::Text},
      {7, "TAGv1GenreIndex", ValueType::Integer16},   {8, "TAGv2Exists", ValueType::Boolean},
      {20, "TAGv2EncodedBy", ValueType::Text},        {21, "WAVLenghtInSeconds", ValueType::Integer32},
      {22, "WAVLenght", ValueType::Text},             {28, "WAVBits", ValueType::Integer32},
      {29, "Mp3FileSizeInBytes", ValueType::Integer32}, {31, "Mp3FileLenghtInSeconds", ValueType::Text},
      {41, "Mp3Original", ValueType::Text},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(properties[c.index].name, c.name);
    EXPECT_EQ(properties[c.index].type, c.type) << c.name;
  }
  // typeName gives the automation type name under which each ValueType is published.
  EXPECT_EQ(typeName(ValueType::Boolean), "VARIANT_BOOL");
  EXPECT_EQ(typeName(ValueType::Text), "BSTR");
  EXPECT_EQ(typeName(ValueType::Integer16), "short");
  EXPECT_EQ(typeName(ValueType::Integer32), "long");
}

TEST(Surface, PublishesTheMethodsAndTheEvent) {
  const auto& methods = typeLibrary().methods;
  ASSERT_EQ(methods.size(), 4u);
  // The dispids skip 0x60030003, so the method list cannot be indexed by dispid.
  const std::pair<std::string_view, int32_t> expected[] = {
      {"ReadRE3", 0x60030000}, {"RemoveRE3Tagv2", 0x60030001}, {"SaveRE3", 0x60030002}, {"ReadWAV", 0x60030004}};
  for (std::size_t i = 0; i < methods.size(); ++i) {
    EXPECT_EQ(methods[i].name, expected[i].first);
    EXPECT_EQ(methods[i].dispid, expected[i].second);
  }
  ASSERT_EQ(methods[0].parameters.size(), 1u);
  EXPECT_EQ(methods[0].parameters[0].name, "FileName");
  EXPECT_EQ(methods[0].parameters[0].type, "BSTR*");
  EXPECT_EQ(methods[0].parameters[0].direction, "in/out");
  // RemoveRE3Tagv2 takes no parameters.
  EXPECT_TRUE(methods[1].parameters.empty());
  EXPECT_EQ(findMethod(0x60030003), nullptr);  // the private resize handler

  const auto& events = typeLibrary().events;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "sError");
  // The event's dispid is 1, separate from the method range.
  EXPECT_EQ(events[0].dispid, 1);
  ASSERT_EQ(events[0].parameters.size(), 1u);
  EXPECT_EQ(events[0].parameters[0].name, "Error");
  EXPECT_EQ(events[0].parameters[0].type, "short*");
  EXPECT_EQ(events[0].parameters[0].direction, "in/out");
}

TEST(Surface, FindsEntriesByPublishedNameAndByDispid) {
  // Name lookup is exact and case sensitive, so a lowercase name or an unpublished spelling
  // misses.
  EXPECT_EQ(findProperty("TAGv2Title"), findProperty(0x4003000C));
  EXPECT_EQ(findProperty("tagv2title"), nullptr);
  EXPECT_EQ(findProperty("TAGv2Title")->name, "TAGv2Title");
  EXPECT_EQ(findProperty("Mp3FileLength"), nullptr);
  // 0x40030000 is one below the first dispid and 0x4003002B is one past the last of the 42, so
  // both miss.
  EXPECT_EQ(findProperty(0x40030000), nullptr);
  EXPECT_EQ(findProperty(0x4003002B), nullptr);
  EXPECT_EQ(findMethod("SaveRE3"), findMethod(0x60030002));
  EXPECT_EQ(findMethod("savere3"), nullptr);
  // The event is not a method, so looking up its name as one finds nothing.
  EXPECT_EQ(findMethod("sError"), nullptr);
}

TEST(Surface, GetsAndPutsEveryKindOfProperty) {
  RE3 control;
  // Each put takes a Value of exactly the property's type. 0x40030001 is index 0, TAGv1Exists.
  putProperty(control, *findProperty("TAGv2Title"), Value(std::string("Title")));
  putProperty(control, *findProperty(0x40030001), Value(true));
  putProperty(control, *findProperty("TAGv1GenreIndex"), Value(int16_t{-3}));
  putProperty(control, *findProperty("WAVBitrate"), Value(int32_t{1411200}));
  EXPECT_EQ(control.TAGv2Title, "Title");
  EXPECT_TRUE(control.TAGv1Exists);
  EXPECT_EQ(control.TAGv1GenreIndex, -3);
  EXPECT_EQ(control.WAVBitrate, 1411200);
  control.Mp3Original = "Yes";
  // 0x4003002A is index 41, Mp3Original; it is read back after being set directly on the field.
  EXPECT_EQ(getProperty(control, *findProperty(0x4003002A)), Value(std::string("Yes")));
  EXPECT_EQ(getProperty(control, *findProperty("WAVBitrate")), Value(int32_t{1411200}));
  EXPECT_EQ(getProperty(control, *findProperty("TAGv1GenreIndex")), Value(int16_t{-3}));
}

TEST(Surface, AValueOfAnotherTypeIsATypeMismatch) {
  RE3 control;
  // A known value set beforehand shows that the failed put left the field unchanged.
  control.TAGv1GenreIndex = 5;
  // An int32 is refused for a short property even though 7 would fit in it.
  EXPECT_EQ(errorNumberOf([&] { putProperty(control, *findProperty("TAGv1GenreIndex"), Value(int32_t{7})); }),
            errTypeMismatch);
  EXPECT_EQ(errorNumberOf([&] { putProperty(control, *findProperty("TAGv1Exists"), Value(std::string("true"))); }),
            errTypeMismatch);
  EXPECT_EQ(errorNumberOf([&] { putProperty(control, *findProperty("TAGv2Title"), Value(false)); }),
            errTypeMismatch);
  EXPECT_EQ(control.TAGv1GenreIndex, 5);
  EXPECT_FALSE(control.TAGv1Exists);
  EXPECT_EQ(control.TAGv2Title, "");
}

TEST(Surface, InvokesMethodsByNameAndDispid) {
  testing::TempDir dir;
  testing::writeFile(dir.file("song.mp3"), testing::mp3Audio(1500));
  RE3 control;
  std::vector<int16_t> events;
  control.sError.connect([&](int16_t& Error) { events.push_back(Error); });
  const std::string none[] = {""};
  // Called with no arguments, SaveRE3 reports its failure through the sError event with the number
  // 8001 instead of throwing. The one-element array only gives the span a pointer; the span's
  // length is zero.
  invoke(control, *findMethod(0x60030002), std::span<const std::string>(none, 0));
  EXPECT_EQ(events, std::vector<int16_t>{8001});

  const std::string path[] = {dir.file("song.mp3")};
  // ReadRE3 takes one in/out file name and fills the size field from the file, here 1500 bytes.
  invoke(control, *findMethod("ReadRE3"), path);
  EXPECT_EQ(control.Mp3FileSizeInBytes, 1500);
  // A wrong argument count throws errInvalidCall: too few for ReadWAV, or one for the
  // parameterless SaveRE3.
  EXPECT_EQ(errorNumberOf([&] { invoke(control, *findMethod("ReadWAV"), std::span<const std::string>(path, 0)); }),
            errInvalidCall);
  EXPECT_EQ(errorNumberOf([&] { invoke(control, *findMethod("SaveRE3"), path); }), errInvalidCall);
}

}  // namespace
}  // namespace tagdeck
