/* Edits from C: the rules the command follows, the property list, and failures that a host
 * without a callback still learns of. */
#include "check.h"

/* One MPEG 1 layer 3 frame header and silence, then an RE3v1 record with genre GENRE. */
static void write_song(const char* path, unsigned char genre) {
  /* The file is 1128 bytes: the frame header at 0, zeros to 1000, then a 128-byte record filled
     with spaces. The record's title starts at 1003, and its last byte, 1127, is the genre. */
  static const unsigned char header[4] = {0xFF, 0xFB, 0x90, 0x64};
  unsigned char bytes[1128];
  FILE* out = fopen(path, "wb");
  REQUIRE(out != NULL);
  memset(bytes, 0, sizeof bytes);
  memcpy(bytes, header, sizeof header);
  memset(bytes + 1000, ' ', 128);
  memcpy(bytes + 1000, "TAG", 3);
  memcpy(bytes + 1003, "Old title", 9);
  bytes[1127] = genre;
  REQUIRE(fwrite(bytes, 1, sizeof bytes, out) == sizeof bytes);
  REQUIRE(fclose(out) == 0);
}

/* On a failed get, value may stay NULL. CHECK_RESULT has already counted that failure, so the text
   comparison is skipped. */
static void check_edit_text(const tagdeck_edit* edit, const char* name, const char* expected, int line) {
  char* value = NULL;
  CHECK_RESULT(tagdeck_edit_get_text(edit, name, &value), 0);
  if (value && strcmp(value, expected) != 0) {
    fprintf(stderr, "line %d: %s is \"%s\", expected \"%s\"\n", line, name, value, expected);
    ++check_failures;
  }
  tagdeck_free(value);
}

static void the_property_list_is_the_published_one(void) {
  const char* name = NULL;
  const char* type = NULL;
  const char* access = NULL;
  /* 42 properties, indexed 0 to 41. Index 42 and -1 both fail, and NULL output pointers are
     allowed. */
  CHECK(tagdeck_property_count() == 42);
  CHECK_RESULT(tagdeck_property_info(7, &name, &type, &access), 0);
  CHECK_TEXT(name, "TAGv1GenreIndex");
  CHECK_TEXT(type, "short");
  CHECK_TEXT(access, "read/write");
  CHECK_RESULT(tagdeck_property_info(41, &name, NULL, NULL), 0);
  CHECK_TEXT(name, "Mp3Original");
  CHECK_RESULT(tagdeck_property_info(42, &name, NULL, NULL), -1);
  CHECK_RESULT(tagdeck_property_info(-1, NULL, NULL, NULL), -1);
}

static void an_edit_copies_sets_the_genre_and_saves(const char* path) {
  tagdeck_edit* edit = tagdeck_edit_open(path, NULL);
  const char* property = NULL;
  char* before = NULL;
  char* after = NULL;
  int32_t changed = -1;
  REQUIRE(edit != NULL);
  CHECK_RESULT(tagdeck_edit_read_failure(edit), 0);
  /* Fills the tag from the record. With the genre 8 written by main, the test expects "Jazz"; an
     unknown direction returns -1. */
  CHECK_RESULT(tagdeck_edit_copy(edit, "v1-to-v2"), 0);
  check_edit_text(edit, "TAGv2Title", "Old title", __LINE__);
  check_edit_text(edit, "TAGv2Genre", "Jazz", __LINE__);
  CHECK_RESULT(tagdeck_edit_copy(edit, "sideways"), -1);
  /* The lowercase name is accepted and stored as "Rock". Out-of-range "256" returns 5, and writing
     an integer into a text property returns 13. */
  CHECK_RESULT(tagdeck_edit_set_genre(edit, "rock"), 0);
  check_edit_text(edit, "TAGv2Genre", "Rock", __LINE__);
  CHECK_RESULT(tagdeck_edit_set_genre(edit, "256"), 5);
  CHECK_RESULT(tagdeck_edit_put_text(edit, "TAGv2Url", "http://x.org/\xe2\x98\x83"), 0);
  CHECK_RESULT(tagdeck_edit_put_int(edit, "TAGv2Title", 1), 13);
  CHECK(tagdeck_edit_change_count(edit) == 5); /* TAGv1Genre and its index, TAGv2Genre, Title, Url */
  CHECK_RESULT(tagdeck_edit_change(edit, 0, &property, &before, &after), 0);
  CHECK_TEXT(property, "TAGv1Genre");
  /* The change's before and after texts are allocated for the caller and must be released with
     tagdeck_free. */
  tagdeck_free(before);
  tagdeck_free(after);
  /* The dry run reports one changed file, yet the real save still reports 1. That means the dry
     run wrote nothing. */
  CHECK_RESULT(tagdeck_edit_save(edit, TAGDECK_SAVE_DRY_RUN, &changed), 0);
  CHECK(changed == 1);
  CHECK_RESULT(tagdeck_edit_save(edit, 0, &changed), 0);
  CHECK(changed == 1);
  /* The URL's snowman does not fit the record's code page. It is the only warning, filed under
     this path and property. */
  REQUIRE(tagdeck_edit_warning_count(edit) == 1);
  {
    const char* file = NULL;
    const char* kind = NULL;
    CHECK_RESULT(tagdeck_edit_warning(edit, 0, &file, &property, &kind, NULL), 0);
    CHECK_TEXT(file, path);
    CHECK_TEXT(property, "TAGv2Url");
    CHECK_TEXT(kind, "code-page-loss");
  }
  tagdeck_edit_close(edit);

  edit = tagdeck_edit_open(path, NULL);
  REQUIRE(edit != NULL);
  /* The genre survived the save. "rock" also set the record's genre index, which the test expects
     as 17. */
  check_edit_text(edit, "TAGv2Genre", "Rock", __LINE__);
  check_edit_text(edit, "TAGv1GenreIndex", "17", __LINE__);
  CHECK(tagdeck_edit_change_count(edit) == 0);
  /* A fresh edit has no changes, so saving it reports no changed file. */
  CHECK_RESULT(tagdeck_edit_save(edit, 0, &changed), 0);
  CHECK(changed == 0);
  tagdeck_edit_close(edit);
}

static void failures_are_never_silent(const char* missing) {
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  tagdeck_edit* edit = tagdeck_edit_open(missing, NULL);
  const char* source = NULL;
  const char* description = NULL;
  /* Holds the missing path (under 1100 bytes) plus the fixed text. */
  char reason[1200];
  REQUIRE(control != NULL && edit != NULL);
  /* ReadRE3 raises nothing, but tells why on request. */
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", missing), 0);
  /* The read returned 0, yet the failure code 53 is still available on request and becomes the
     last error. */
  CHECK_RESULT(tagdeck_read_failure(control), 53);
  CHECK(tagdeck_last_error(&source, &description) == 53);
  CHECK_TEXT(description, "File not found");
  /* A save that raised sError without a callback leaves it as the last error. */
  CHECK_RESULT(tagdeck_call(control, "SaveRE3", NULL), 0);
  /* No callback is set, so the save's error 10 stays as the last error, with the path and cause in
     the reason. */
  CHECK(tagdeck_last_error(&source, NULL) == 10);
  CHECK_TEXT(source, "SaveRE3");
  snprintf(reason, sizeof reason, "cannot replace %s: File not found", missing);
  CHECK_TEXT(tagdeck_last_error_reason(), reason);
  /* This ReadRE3 fails too, but it raises nothing. Its call clears the last error to 0 and the
     reason to "". */
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", missing), 0);
  CHECK(tagdeck_last_error(NULL, NULL) == 0);
  CHECK_TEXT(tagdeck_last_error_reason(), "");

  CHECK_RESULT(tagdeck_edit_read_failure(edit), 53);
  CHECK_RESULT(tagdeck_edit_put_text(edit, "TAGv2Title", "x"), 0);
  /* The edit's save fails with the same 10 and the same reason as the control's SaveRE3. */
  CHECK_RESULT(tagdeck_edit_save(edit, 0, NULL), 10);
  CHECK_TEXT(tagdeck_last_error_reason(), reason);
  tagdeck_edit_close(edit);
  tagdeck_destroy(control);
}

static void a_stale_version_is_not_written(const char* path) {
  /* Opens with a version text the file no longer matches. The edit still accepts changes, but its
     save is refused with -1. */
  tagdeck_edit* edit = tagdeck_edit_open(path, "1-2-3.000000000");
  const char* description = NULL;
  REQUIRE(edit != NULL);
  CHECK_RESULT(tagdeck_edit_put_text(edit, "TAGv2Title", "Stale"), 0);
  CHECK_RESULT(tagdeck_edit_save(edit, 0, NULL), -1);
  CHECK(tagdeck_last_error(NULL, &description) == -1);
  CHECK_TEXT(description, "changed since it was listed");
  tagdeck_edit_close(edit);
  /* A NULL path opens nothing and sets the last error to -1. */
  CHECK(tagdeck_edit_open(NULL, NULL) == NULL);
  CHECK(tagdeck_last_error(NULL, NULL) == -1);
}

int main(int argc, char** argv) {
  Scratch scratch;
  char mp3[1100];
  char missing[1100];
  scratch_open(&scratch, argc, argv);
  scratch_file(&scratch, "song.mp3", mp3, sizeof mp3);
  scratch_file(&scratch, "missing.mp3", missing, sizeof missing);
  /* Genre 8 is what the copy test expects to turn into "Jazz". */
  write_song(mp3, 8);

  the_property_list_is_the_published_one();
  an_edit_copies_sets_the_genre_and_saves(mp3);
  failures_are_never_silent(missing);
  /* Runs after the edit test has saved to the same file. */
  a_stale_version_is_not_written(mp3);

  CHECK(remove(mp3) == 0);
  scratch_close(&scratch);
  return check_outcome("edit_test");
}
