/* Getting and putting properties by name: kinds, ranges, texts and the errors they raise. */
#include "check.h"

/* One control is shared by every test below and created in main. The tests run in main's order,
   and some rely on values an earlier test left. */
static tagdeck_re3* control;


static void check_get_int(const char* name, int32_t expected, int line) {
  /* The value starts at -12345, so a get that never writes it shows up as a mismatch. */
  int32_t value = -12345;
  int result = tagdeck_get_int(control, name, &value);
  if (result != 0 || value != expected) {
    fprintf(stderr, "%s:%d: %s is %ld (result %d), expected %ld\n", __FILE__, line, name, (long)value, result,
            (long)expected);
    ++check_failures;
  }
}

static void check_last_error(int32_t number, const char* source, const char* description) {
  const char* actual_source = NULL;
  const char* actual_description = NULL;
  CHECK(tagdeck_last_error(&actual_source, &actual_description) == number);
  CHECK_TEXT(actual_source, source);
  CHECK_TEXT(actual_description, description);
}

static void a_new_control_holds_empty_values(void) {
  check_get_int("TAGv1Exists", 0, __LINE__);
  /* A boolean reads as the text "false" or "true", and as the integer 0 or 1. */
  check_property_text(control, "TAGv1Exists", "false", __LINE__);
  check_get_int("TAGv1GenreIndex", 0, __LINE__);
  check_get_int("WAVBits", 0, __LINE__);
  check_property_text(control, "TAGv2Title", "", __LINE__);
  check_property_text(control, "Mp3Bitrate", "", __LINE__);
  /* All the gets above succeeded, so the last error is still 0 with empty texts. */
  check_last_error(0, "", "");
}

/* TAGv1GenreIndex takes the signed 16-bit range -32768 to 32767, while WAVBitrate takes all of
   int32; -2147483647 - 1 spells INT32_MIN because 2147483648 alone is not an int literal. */
static void integers_and_booleans_go_in_and_come_out(void) {
  static const struct {
    const char* name;
    int32_t value;
    const char* text;
  } cases[] = {
      {"TAGv1Exists", 1, "true"},
      {"TAGv1Exists", 0, "false"},
      {"TAGv2Exists", 1, "true"},
      {"TAGv1GenreIndex", 32767, "32767"},
      {"TAGv1GenreIndex", -32768, "-32768"},
      {"TAGv1GenreIndex", 17, "17"},
      {"WAVBitrate", 2147483647, "2147483647"},
      {"WAVBitrate", -2147483647 - 1, "-2147483648"},
      {"Mp3FileSizeInBytes", 4096, "4096"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CHECK_RESULT(tagdeck_put_int(control, cases[i].name, cases[i].value), 0);
    check_get_int(cases[i].name, cases[i].value, __LINE__);
    check_property_text(control, cases[i].name, cases[i].text, __LINE__);
  }
}

/* Each value is one past the 16-bit range, or not 0 or 1 for a boolean, so 2, -1 and 255 are all
   refused with 6 "Overflow". */
static void values_outside_the_range_overflow(void) {
  static const struct {
    const char* name;
    int32_t value;
  } cases[] = {
      {"TAGv1GenreIndex", 32768},  {"TAGv1GenreIndex", -32769}, {"TAGv1GenreIndex", 2147483647},
      {"TAGv1Exists", 2},          {"TAGv1Exists", -1},         {"TAGv2Exists", 255},
  };
  size_t i;
  /* Known values are set first, so the checks after the loop can show that the refusals left them
     unchanged. */
  CHECK_RESULT(tagdeck_put_int(control, "TAGv1GenreIndex", 5), 0);
  CHECK_RESULT(tagdeck_put_int(control, "TAGv1Exists", 1), 0);
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CHECK_RESULT(tagdeck_put_int(control, cases[i].name, cases[i].value), 6);
    check_last_error(6, "tagdeck_put_int", "Overflow");
  }
  /* A refused value leaves the old one. */
  check_get_int("TAGv1GenreIndex", 5, __LINE__);
  check_get_int("TAGv1Exists", 1, __LINE__);
}

static void the_wrong_kind_of_property_is_a_type_mismatch(void) {
  int32_t number = 77;
  /* Reading a text property as an integer fails with 13 and leaves number at 77. */
  CHECK_RESULT(tagdeck_get_int(control, "TAGv2Title", &number), 13);
  check_last_error(13, "tagdeck_get_int", "Type mismatch");
  CHECK(number == 77);
  /* Mp3Bitrate holds digits, and is a text all the same. */
  CHECK_RESULT(tagdeck_get_int(control, "Mp3Bitrate", &number), 13);
  CHECK_RESULT(tagdeck_put_int(control, "TAGv2Title", 1), 13);
  check_last_error(13, "tagdeck_put_int", "Type mismatch");
  /* Putting text into an integer or boolean property is also 13, even when the text would parse
     ("12", "true", "16"). */
  CHECK_RESULT(tagdeck_put_text(control, "TAGv1GenreIndex", "12"), 13);
  check_last_error(13, "tagdeck_put_text", "Type mismatch");
  CHECK_RESULT(tagdeck_put_text(control, "TAGv1Exists", "true"), 13);
  CHECK_RESULT(tagdeck_put_text(control, "WAVBits", "16"), 13);
}

static void texts_are_utf8_both_ways(void) {
  /* The texts include an empty one, a tab and multi-byte sequences; each must read back byte for
     byte. */
  static const char* const texts[] = {
      "", "Plain", "Gr\303\274\303\237e", "\xE2\x98\x83 snowman", "\xF0\x9F\x8E\xB5 note", "tab\there",
  };
  size_t i;
  for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    CHECK_RESULT(tagdeck_put_text(control, "TAGv2Comment", texts[i]), 0);
    check_property_text(control, "TAGv2Comment", texts[i], __LINE__);
  }
}

static void dispatch_identifiers_name_properties(void) {
  /* A hex dispatch identifier names the same property: prefix and digits in either letter case,
     leading zeros allowed. Each put shows through both the identifier and TAGv2Title. */
  static const char* const names[] = {"0x4003000C", "0x4003000c", "0X4003000C", "0x004003000C"};
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    CHECK_RESULT(tagdeck_put_text(control, names[i], names[i]), 0);
    check_property_text(control, "TAGv2Title", names[i], __LINE__);
    check_property_text(control, names[i], names[i], __LINE__);
  }
  CHECK_RESULT(tagdeck_put_int(control, "0x40030008", 300), 0); /* TAGv1GenreIndex */
  check_get_int("TAGv1GenreIndex", 300, __LINE__);
  /* Through the identifier the same 16-bit range holds: 300 fits, while 32768 gives 6. */
  CHECK_RESULT(tagdeck_put_int(control, "0x40030008", 32768), 6);
}

static void unknown_names_are_refused(void) {
  /* Names match exactly and by case. Method and event names are not properties, nor are
     identifiers that name none, and "0x" and "0xG" are not hex numbers. */
  static const char* const names[] = {
      "NoSuchProperty", "tagv2title", "TAGv2Title ", "", "ReadRE3", "sError", "0x60030000", "0x40030000",
      "0x4003002B",     "0x",         "0xG",
  };
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    /* Seeded with a non-NULL value to show that a failed get sets the output to NULL; the cast
       only drops const, and nothing is written through it or freed. */
    char* text = (char*)"untouched";
    int32_t number = 0;
    const char* description = NULL;
    CHECK_RESULT(tagdeck_get_text(control, names[i], &text), -1);
    CHECK(text == NULL);
    CHECK_RESULT(tagdeck_get_int(control, names[i], &number), -1);
    CHECK_RESULT(tagdeck_put_text(control, names[i], "x"), -1);
    CHECK_RESULT(tagdeck_put_int(control, names[i], 0), -1);
    /* The last error comes from the final put_int, and its description quotes the refused name. */
    CHECK(tagdeck_last_error(NULL, &description) == -1);
    CHECK(strstr(description, names[i]) != NULL);
  }
}

static void a_success_clears_the_last_error(void) {
  const char* source = "untouched";
  const char* description = "untouched";
  /* A failure comes first, so the check after the next, successful put shows that success reset
     the last error to 0 with an empty source and description. */
  CHECK_RESULT(tagdeck_put_int(control, "TAGv1Exists", 7), 6);
  CHECK_RESULT(tagdeck_put_int(control, "TAGv1Exists", 0), 0);
  check_last_error(0, "", "");
  CHECK(tagdeck_last_error(NULL, NULL) == 0);
  /* Either output pointer may be NULL; the number is returned either way. */
  CHECK(tagdeck_last_error(&source, NULL) == 0 && strcmp(source, "") == 0);
  CHECK(tagdeck_last_error(NULL, &description) == 0 && strcmp(description, "") == 0);
}

int main(void) {
  control = tagdeck_create("TagDeckOCX.RE3");
  REQUIRE(control != NULL);
  a_new_control_holds_empty_values();
  integers_and_booleans_go_in_and_come_out();
  values_outside_the_range_overflow();
  the_wrong_kind_of_property_is_a_type_mismatch();
  texts_are_utf8_both_ways();
  dispatch_identifiers_name_properties();
  unknown_names_are_refused();
  a_success_clears_the_last_error();
  tagdeck_destroy(control);
  return check_outcome("properties_test");
}
