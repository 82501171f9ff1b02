/* Each thread has its own last error: another thread's failure does not touch it. */
#include "check.h"

#include <pthread.h>

typedef struct {
  int32_t before; /* the new thread's last error before its first call */
  int32_t after;  /* after its own failure */
  char source[64];
} ThreadSeen;

static void* fail_on_another_thread(void* argument) {
  ThreadSeen* seen = (ThreadSeen*)argument;
  const char* source = NULL;
  tagdeck_re3* control = NULL;
  seen->before = tagdeck_last_error(NULL, NULL);
  control = tagdeck_create("TagDeckOCX.RE3");
  if (control) (void)tagdeck_put_int(control, "TAGv2Title", 1);
  seen->after = tagdeck_last_error(&source, NULL);
  strncpy(seen->source, source, sizeof seen->source - 1);
  tagdeck_destroy(control);
  return NULL;
}

int main(void) {
  ThreadSeen seen;
  pthread_t thread;
  const char* source = NULL;
  const char* description = NULL;
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  memset(&seen, 0, sizeof seen);
  REQUIRE(control != NULL);

  CHECK_RESULT(tagdeck_put_int(control, "TAGv1GenreIndex", 40000), 6);
  REQUIRE(pthread_create(&thread, NULL, fail_on_another_thread, &seen) == 0);
  REQUIRE(pthread_join(thread, NULL) == 0);

  CHECK(seen.before == 0);
  CHECK(seen.after == 13);
  CHECK_TEXT(seen.source, "tagdeck_put_int");
  CHECK(tagdeck_last_error(&source, &description) == 6);
  CHECK_TEXT(source, "tagdeck_put_int");
  CHECK_TEXT(description, "Overflow");
  tagdeck_destroy(control);
  return check_outcome("thread_error_test");
}
