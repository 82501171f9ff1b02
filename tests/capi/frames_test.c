/* Frames and pictures from C: every frame's fields as the command lists them, a picture
 * byte for byte, and failures with their numbers. */
#include "check.h"

/* The 12 bytes written right after the tag array; a_picture_byte_for_byte expects the picture it
   reads back to equal them exactly, length included. */
static const unsigned char kImage[12] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4};

/* A version-3 tag with a text frame and a front cover, MPEG audio, then a record with track 5. */
static void write_song(const char* path) {
  /* The sizes span two writes: the text frame is 14 bytes (10 of header, 4 of body), and the
     picture frame is 10 of header plus a 25-byte body. Only 13 body bytes sit in this array; the
     other 12 are kImage, written next. So 14 + 10 + 25 = 49, the tag size in the header. */
  static const unsigned char tag[] = {
      'R', 'E', '3', 3, 0, 0, 0, 0, 0, 49,
      'T', 'P', 'O', 'S', 0, 0, 0, 4, 0, 0, 0, '1', '/', '2',
      'A', 'P', 'I', 'C', 0, 0, 0, 25, 0, 0, 0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0};
  unsigned char audio[600];
  unsigned char record[128];
  FILE* out = fopen(path, "wb");
  REQUIRE(out != NULL);
  memset(audio, 0, sizeof audio);
  /* The same four header bytes that mp3Audio in control_files.h puts first; the rest of the 600
     bytes stays zero. */
  audio[0] = 0xFF, audio[1] = 0xFB, audio[2] = 0x90, audio[3] = 0x64;
  memset(record, 0, sizeof record);
  memcpy(record, "TAG", 3);
  /* the_frames_and_their_fields expects tagdeck_frames_record_track to report this 5. */
  record[126] = 5;
  REQUIRE(fwrite(tag, 1, sizeof tag, out) == sizeof tag);
  REQUIRE(fwrite(kImage, 1, sizeof kImage, out) == sizeof kImage);
  REQUIRE(fwrite(audio, 1, sizeof audio, out) == sizeof audio);
  REQUIRE(fwrite(record, 1, sizeof record, out) == sizeof record);
  REQUIRE(fclose(out) == 0);
}

static void the_frames_and_their_fields(const char* path) {
  tagdeck_frames* frames = tagdeck_frames_read(path);
  const char* name = NULL;
  const char* value = NULL;
  const char* kind = NULL;
  REQUIRE(frames != NULL);
  CHECK(tagdeck_frames_version(frames) == 3);
  CHECK(tagdeck_frames_record_track(frames) == 5);
  REQUIRE(tagdeck_frames_count(frames) == 2);
  CHECK(tagdeck_frame_field_count(frames, 0) == 4); /* code, flags, size, text */
  /* Field 3 of frame 0 is the text "1/2"; field 7 of frame 1 is "bytes", the picture length 12
     given as a number. */
  CHECK_RESULT(tagdeck_frame_field(frames, 0, 3, &name, &value, &kind), 0);
  CHECK_TEXT(name, "text");
  CHECK_TEXT(value, "1/2");
  CHECK_TEXT(kind, "text");
  CHECK_RESULT(tagdeck_frame_field(frames, 1, 7, &name, &value, &kind), 0);
  CHECK_TEXT(name, "bytes");
  CHECK_TEXT(value, "12");
  CHECK_TEXT(kind, "number");
  /* Index 8 is one past frame 1's last field, and frame 2 does not exist, so both fail with -1, as
     does the field count for frame 2. */
  CHECK_RESULT(tagdeck_frame_field(frames, 1, 8, &name, NULL, NULL), -1);
  CHECK_RESULT(tagdeck_frame_field(frames, 2, 0, &name, NULL, NULL), -1);
  CHECK(tagdeck_frame_field_count(frames, 2) == -1);
  tagdeck_frames_free(frames);
  /* tagdeck_frames_free accepts NULL. */
  tagdeck_frames_free(NULL);
}

static void a_picture_byte_for_byte(const char* path) {
  unsigned char* image = NULL;
  size_t length = 0;
  char* mime = NULL;
  /* With type -1 the front cover from write_song comes back with its mime text; both buffers then
     belong to the caller and go back through tagdeck_free. */
  CHECK_RESULT(tagdeck_picture_read(path, -1, &image, &length, &mime), 0);
  REQUIRE(image != NULL);
  CHECK(length == sizeof kImage && memcmp(image, kImage, length) == 0);
  CHECK_TEXT(mime, "image/png");
  tagdeck_free(image);
  tagdeck_free(mime);
  /* A type with no picture in the file still succeeds, giving NULL and length 0; the mime output
     may be NULL. */
  CHECK_RESULT(tagdeck_picture_read(path, tagdeck_picture_type("back"), &image, &length, NULL), 0);
  CHECK(image == NULL && length == 0); /* no back cover */
  CHECK(tagdeck_picture_type("front cover") == 3);
  /* Only full names are looked up, so "cover" alone gives -1; type 300 and a NULL path also fail
     with -1. */
  CHECK(tagdeck_picture_type("cover") == -1);
  CHECK_RESULT(tagdeck_picture_read(path, 300, &image, &length, NULL), -1);
  CHECK_RESULT(tagdeck_picture_read(NULL, -1, &image, &length, NULL), -1);
}

static void a_missing_file_is_53(const char* missing) {
  unsigned char* image = NULL;
  size_t length = 0;
  /* A missing file leaves last error 53 once tagdeck_frames_read returns NULL, while
     tagdeck_picture_read returns 53 directly. */
  CHECK(tagdeck_frames_read(missing) == NULL);
  CHECK(tagdeck_last_error(NULL, NULL) == 53);
  CHECK_RESULT(tagdeck_picture_read(missing, -1, &image, &length, NULL), 53);
  CHECK(tagdeck_frames_read(NULL) == NULL);
}

int main(int argc, char** argv) {
  Scratch scratch;
  char mp3[1100];
  char missing[1100];
  scratch_open(&scratch, argc, argv);
  scratch_file(&scratch, "song.mp3", mp3, sizeof mp3);
  /* missing.mp3 is only named, never written, so its path does not exist. */
  scratch_file(&scratch, "missing.mp3", missing, sizeof missing);
  write_song(mp3);

  the_frames_and_their_fields(mp3);
  a_picture_byte_for_byte(mp3);
  a_missing_file_is_53(missing);

  /* Only song.mp3 was created, so only it is removed before the scratch folder closes. */
  CHECK(remove(mp3) == 0);
  scratch_close(&scratch);
  return check_outcome("frames_test");
}
