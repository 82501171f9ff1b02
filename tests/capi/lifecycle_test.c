/* Creating and destroying controls, the version, and the last error that creation leaves. */
#include "check.h"

#include <ctype.h>

/* MAJOR.MINOR.PATCH: three runs of digits joined by two dots, nothing else. */
static int is_version(const char* text) {
  int parts = 0;
  while (parts < 3) {
    if (!isdigit((unsigned char)*text)) return 0;
    while (isdigit((unsigned char)*text)) ++text;
    ++parts;
    if (parts < 3 && *text++ != '.') return 0;
  }
  return *text == '\0';
}

static void version_is_major_minor_patch(void) {
  const char* version = tagdeck_version();
  REQUIRE(version != NULL);
  CHECK(is_version(version));
  CHECK(!is_version("1.0") && !is_version("1.0.0-rc1") && is_version("10.20.30"));
  /* A static text: the same pointer every time, nothing to free. */
  CHECK(tagdeck_version() == version);
}

static void class_identifier_is_matched_in_any_letter_case(void) {
  static const struct {
    const char* class_id;
    int creates;
  } cases[] = {
      {"TagDeckOCX.RE3", 1}, {"tagdeckocx.re3", 1}, {"TAGDECKOCX.RE3", 1}, {"tAgDeCkOcX.rE3", 1},
      {"TagDeckOCX.RE4", 0}, {"TagDeckOCX", 0},     {"TagDeckOCX.RE3 ", 0}, {" TagDeckOCX.RE3", 0},
      {"TagDeckOCX_RE3", 0}, {"", 0},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const char* description = NULL;
    tagdeck_re3* control = tagdeck_create(cases[i].class_id);
    if ((control != NULL) != cases[i].creates) {
      fprintf(stderr, "tagdeck_create(\"%s\") %s\n", cases[i].class_id,
              control ? "made a control" : "returned NULL");
      ++check_failures;
    }
    CHECK(tagdeck_last_error(NULL, &description) == (cases[i].creates ? 0 : -1));
    CHECK(cases[i].creates ? strcmp(description, "") == 0 : strstr(description, "class") != NULL);
    tagdeck_destroy(control);
  }
}

static void null_class_identifier_makes_nothing(void) {
  const char* source = NULL;
  const char* description = NULL;
  CHECK(tagdeck_create(NULL) == NULL);
  CHECK(tagdeck_last_error(&source, &description) == -1);
  CHECK_TEXT(source, "tagdeck_create");
  CHECK(strlen(description) > 0);
}

static void destroying_null_does_nothing(void) {
  tagdeck_destroy(NULL);
  tagdeck_free(NULL);
}

/* Destroy and free may run from a destructor or a garbage collector between a failed call
 * and the look at its error: they must leave the error alone. */
static void destroy_and_free_leave_the_last_error(void) {
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  tagdeck_re3* other = tagdeck_create("TagDeckOCX.RE3");
  REQUIRE(control && other);
  CHECK_RESULT(tagdeck_put_int(control, "NoSuchProperty", 1), -1);
  tagdeck_destroy(other);
  tagdeck_free(NULL);
  (void)tagdeck_version();
  CHECK(tagdeck_last_error(NULL, NULL) == -1);
  tagdeck_destroy(control);
}

static void controls_are_independent(void) {
  tagdeck_re3* first = tagdeck_create("TagDeckOCX.RE3");
  tagdeck_re3* second = tagdeck_create("TagDeckOCX.RE3");
  char* title = NULL;
  REQUIRE(first && second && first != second);
  CHECK_RESULT(tagdeck_put_text(first, "TAGv2Title", "first"), 0);
  CHECK_RESULT(tagdeck_get_text(second, "TAGv2Title", &title), 0);
  CHECK_TEXT(title, "");
  tagdeck_free(title);
  tagdeck_destroy(first);
  tagdeck_destroy(second);
}

int main(void) {
  version_is_major_minor_patch();
  class_identifier_is_matched_in_any_letter_case();
  null_class_identifier_makes_nothing();
  destroying_null_does_nothing();
  destroy_and_free_leave_the_last_error();
  controls_are_independent();
  return check_outcome("lifecycle_test");
}
