/* sError events: delivered to the callback during the call, which still returns 0 and
 * leaves the first event's code as the last error. */
#include "check.h"

typedef struct {
  int count;
  int32_t last;
  tagdeck_re3* control; /* for a callback that calls back into the library */
} Events;

static void record_event(void* user, int32_t error) {
  Events* events = (Events*)user;
  ++events->count;
  events->last = error;
}

/* Calls that fail inside the callback must not become the outer call's error. */
static void record_event_and_fail_a_call(void* user, int32_t error) {
  Events* events = (Events*)user;
  record_event(user, error);
  CHECK_RESULT(tagdeck_put_int(events->control, "TAGv1Exists", 9), 6);
}

static void save_or_remove_before_a_read_raises_8001(void) {
  static const char* const methods[] = {"SaveRE3", "RemoveRE3Tagv2"};
  size_t i;
  for (i = 0; i < sizeof methods / sizeof methods[0]; ++i) {
    Events events = {0, 0, NULL};
    tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
    REQUIRE(control != NULL);
    tagdeck_on_serror(control, record_event, &events);
    CHECK(tagdeck_last_error(NULL, NULL) == 0);
    CHECK_RESULT(tagdeck_call(control, methods[i], NULL), 0);
    CHECK(tagdeck_last_error(NULL, NULL) == 8001);
    CHECK(events.count == 1);
    CHECK(events.last == 8001);
    tagdeck_destroy(control);
  }
}

static void without_a_callback_events_are_dropped(void) {
  Events events = {0, 0, NULL};
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  REQUIRE(control != NULL);
  CHECK_RESULT(tagdeck_call(control, "SaveRE3", NULL), 0);
  tagdeck_on_serror(control, record_event, &events);
  tagdeck_on_serror(control, NULL, &events);
  CHECK_RESULT(tagdeck_call(control, "SaveRE3", NULL), 0);
  CHECK(events.count == 0);
  tagdeck_destroy(control);
}

/* The callback set last is the one called, with its own user pointer. */
static void a_new_callback_replaces_the_old(void) {
  Events first = {0, 0, NULL};
  Events second = {0, 0, NULL};
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  REQUIRE(control != NULL);
  tagdeck_on_serror(control, record_event, &first);
  tagdeck_on_serror(control, record_event, &second);
  CHECK_RESULT(tagdeck_call(control, "RemoveRE3Tagv2", NULL), 0);
  CHECK(first.count == 0);
  CHECK(second.count == 1 && second.last == 8001);
  tagdeck_destroy(control);
}

static void the_call_reports_itself_after_its_callbacks(void) {
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  Events events = {0, 0, NULL};
  REQUIRE(control != NULL);
  events.control = control;
  tagdeck_on_serror(control, record_event_and_fail_a_call, &events);
  CHECK_RESULT(tagdeck_call(control, "SaveRE3", NULL), 0);
  CHECK(events.count == 1);
  {
    const char* source = NULL;
    const char* description = NULL;
    CHECK(tagdeck_last_error(&source, &description) == 8001);
    CHECK_TEXT(source, "SaveRE3");
    CHECK_TEXT(description, "no file has been read");
  }
  tagdeck_destroy(control);
}

int main(void) {
  save_or_remove_before_a_read_raises_8001();
  without_a_callback_events_are_dropped();
  a_new_callback_replaces_the_old();
  the_call_reports_itself_after_its_callbacks();
  return check_outcome("events_test");
}
