/* A NULL where a function needs an argument is error -1, described, and nothing breaks. */
#include "check.h"

/* The check fails unless the call returned -1, the last error is -1, its source is the function
   name and its description mentions the argument. line is the caller's, used in the message. */
static void check_null_error(int result, const char* function, const char* argument, int line) {
  const char* source = NULL;
  const char* description = NULL;
  int32_t number = tagdeck_last_error(&source, &description);
  if (result != -1 || number != -1 || strcmp(source, function) != 0 || strstr(description, argument) == NULL) {
    fprintf(stderr, "%s:%d: %s with %s NULL returned %d, last error %ld (%s: %s)\n", __FILE__, line, function,
            argument, result, (long)number, source, description);
    ++check_failures;
  }
}

/* The call is evaluated before check_null_error reads the last error, so the error compared is the
   one that call left. */
#define CHECK_NULL(call, function, argument) check_null_error((call), (function), (argument), __LINE__)

/* Does nothing, so tagdeck_on_serror gets a real callback and only its NULL control is at fault. */
static void ignore_event(void* user, int32_t error) {
  (void)user;
  (void)error;
}

int main(void) {
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  char* text = NULL;
  int32_t number = 0;
  REQUIRE(control != NULL);

  /* Each argument is set to NULL in turn while the others stay valid, so the description has to
     name the right one. */
  CHECK_NULL(tagdeck_get_text(NULL, "TAGv2Title", &text), "tagdeck_get_text", "control");
  CHECK_NULL(tagdeck_get_text(control, NULL, &text), "tagdeck_get_text", "name");
  CHECK_NULL(tagdeck_get_text(control, "TAGv2Title", NULL), "tagdeck_get_text", "value");
  CHECK_NULL(tagdeck_get_int(NULL, "TAGv1Exists", &number), "tagdeck_get_int", "control");
  CHECK_NULL(tagdeck_get_int(control, NULL, &number), "tagdeck_get_int", "name");
  CHECK_NULL(tagdeck_get_int(control, "TAGv1Exists", NULL), "tagdeck_get_int", "value");
  CHECK_NULL(tagdeck_put_text(NULL, "TAGv2Title", "x"), "tagdeck_put_text", "control");
  CHECK_NULL(tagdeck_put_text(control, NULL, "x"), "tagdeck_put_text", "name");
  CHECK_NULL(tagdeck_put_text(control, "TAGv2Title", NULL), "tagdeck_put_text", "value");
  CHECK_NULL(tagdeck_put_int(NULL, "TAGv1Exists", 1), "tagdeck_put_int", "control");
  CHECK_NULL(tagdeck_put_int(control, NULL, 1), "tagdeck_put_int", "name");
  CHECK_NULL(tagdeck_call(NULL, "SaveRE3", NULL), "tagdeck_call", "control");
  CHECK_NULL(tagdeck_call(control, NULL, NULL), "tagdeck_call", "method");
  /* ReadRE3 and ReadWAV both take a path; a NULL one is refused as "path" before anything is read. */
  CHECK_NULL(tagdeck_call(control, "ReadRE3", NULL), "tagdeck_call", "path");
  CHECK_NULL(tagdeck_call(control, "ReadWAV", NULL), "tagdeck_call", "path");
  /* tagdeck_on_serror, tagdeck_create and tagdeck_dispid give no -1 of their own, so -1 is passed
     in and only the last error each leaves is compared. */
  tagdeck_on_serror(NULL, ignore_event, NULL);
  CHECK_NULL(-1, "tagdeck_on_serror", "control");
  CHECK(tagdeck_create(NULL) == NULL);
  CHECK_NULL(-1, "tagdeck_create", "class_id");
  CHECK(tagdeck_dispid(NULL) == 0);
  CHECK_NULL(-1, "tagdeck_dispid", "name");
  /* The last error is still -1 after the refused calls; the allowed NULL callback below then
     resets it to 0. */
  CHECK(tagdeck_last_error(NULL, NULL) == -1);

  /* A NULL callback is allowed: it drops the events. */
  tagdeck_on_serror(control, NULL, NULL);
  CHECK(tagdeck_last_error(NULL, NULL) == 0);
  /* The refused calls changed nothing. */
  CHECK_RESULT(tagdeck_get_text(control, "TAGv2Title", &text), 0);
  CHECK_TEXT(text, "");
  tagdeck_free(text);
  tagdeck_destroy(control);
  return check_outcome("null_arguments_test");
}
