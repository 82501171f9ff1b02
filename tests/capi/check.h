/* What the C interface tests share: checks that report and go on, and a scratch folder.
 * Include it first: mkdtemp needs POSIX declared before any system header. */
#ifndef TAGDECK_TESTS_CAPI_CHECK_H
#define TAGDECK_TESTS_CAPI_CHECK_H

#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tagdeck/tagdeck.h"

static int check_failures = 0;

/* A failed check is reported and counted; the test goes on to show every failure at once. */
#define CHECK(condition)                                                             \
  do {                                                                               \
    if (!(condition)) {                                                              \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++check_failures;                                                              \
    }                                                                                \
  } while (0)

/* For a check whose failure would make the next steps crash. */
#define REQUIRE(condition)                                                             \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      fprintf(stderr, "%s:%d: requirement failed: %s\n", __FILE__, __LINE__, #condition); \
      exit(1);                                                                         \
    }                                                                                  \
  } while (0)

/* A call's result against the one expected, with the last error's words when they differ. */
#define CHECK_RESULT(call, expected) check_result((call), (expected), #call, __FILE__, __LINE__)

static inline void check_result(int actual, int expected, const char* call, const char* file, int line) {
  const char* source = NULL;
  const char* description = NULL;
  if (actual == expected) return;
  tagdeck_last_error(&source, &description);
  fprintf(stderr, "%s:%d: %s returned %d (%s: %s), expected %d\n", file, line, call, actual, source, description,
          expected);
  ++check_failures;
}

#define CHECK_TEXT(actual, expected) check_text((actual), (expected), #actual, __FILE__, __LINE__)

static inline void check_text(const char* actual, const char* expected, const char* what, const char* file,
                              int line) {
  if (actual && strcmp(actual, expected) == 0) return;
  fprintf(stderr, "%s:%d: %s is \"%s\", expected \"%s\"\n", file, line, what, actual ? actual : "(NULL)",
          expected);
  ++check_failures;
}

/* The folder a test writes in: argv[1] when given, else a new one under /tmp that the
 * test removes at its end. */
typedef struct {
  char path[1024];
  int made;
} Scratch;

static inline void scratch_open(Scratch* scratch, int argc, char** argv) {
  scratch->made = argc < 2;
  if (scratch->made) {
    strcpy(scratch->path, "/tmp/tagdeck_capi_XXXXXX");
    REQUIRE(mkdtemp(scratch->path) != NULL);
  } else {
    REQUIRE(strlen(argv[1]) < sizeof scratch->path);
    strcpy(scratch->path, argv[1]);
  }
}

/* The path of NAME inside the scratch folder, in BUFFER. */
static inline const char* scratch_file(const Scratch* scratch, const char* name, char* buffer, size_t size) {
  int length = snprintf(buffer, size, "%s/%s", scratch->path, name);
  REQUIRE(length > 0 && (size_t)length < size);
  return buffer;
}

static inline void scratch_close(const Scratch* scratch) {
  if (scratch->made && rmdir(scratch->path) != 0) {
    fprintf(stderr, "cannot remove %s: something was left in it\n", scratch->path);
    ++check_failures;
  }
}

/* What main returns: 0 when every check held. */
/* The text that tagdeck_get_text gives for a property, compared and freed. */
static inline void check_property_text(tagdeck_re3* control, const char* name, const char* expected, int line) {
  char* value = NULL;
  int result = tagdeck_get_text(control, name, &value);
  if (result != 0 || !value || strcmp(value, expected) != 0) {
    fprintf(stderr, "%s:%d: %s is \"%s\" (result %d), expected \"%s\"\n", __FILE__, line, name,
            value ? value : "(NULL)", result, expected);
    ++check_failures;
  }
  tagdeck_free(value);
}

static inline int check_outcome(const char* test) {
  if (check_failures == 0) return 0;
  fprintf(stderr, "%s: %d check(s) failed\n", test, check_failures);
  return 1;
}

#endif /* TAGDECK_TESTS_CAPI_CHECK_H */
