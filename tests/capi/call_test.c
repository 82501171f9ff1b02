/* The four operations on files the test writes from bytes. */
#include "check.h"

#include <stdint.h>
#include <sys/stat.h>

/* A fixed 8192-byte buffer; size is how much is used. put_bytes exits through REQUIRE instead of
   writing past the end. */
typedef struct {
  unsigned char bytes[8192];
  size_t size;
} Bytes;

static void put_bytes(Bytes* out, const void* bytes, size_t count) {
  /* size never exceeds the capacity, so the subtraction cannot wrap. */
  REQUIRE(count <= sizeof out->bytes - out->size);
  memcpy(out->bytes + out->size, bytes, count);
  out->size += count;
}

static void put_text(Bytes* out, const char* text) { put_bytes(out, text, strlen(text)); }

/* A size in the tag's 7-bit groups, four bytes, most significant group first. */
static void put_coded(Bytes* out, uint32_t value) {
  /* Each byte keeps 7 bits, so its top bit is always clear, and values above 2^28 − 1 lose their
     high bits. For example, 300 = 2 × 128 + 44 gives 0, 0, 2, 44. */
  const unsigned char groups[4] = {(unsigned char)((value >> 21) & 0x7F), (unsigned char)((value >> 14) & 0x7F),
                                   (unsigned char)((value >> 7) & 0x7F), (unsigned char)(value & 0x7F)};
  put_bytes(out, groups, sizeof groups);
}

/* A text frame: its code, the body's size, two flag bytes, then encoding 0 and the text. */
static void put_text_frame(Bytes* out, const char* code, const char* text) {
  static const unsigned char flags[2] = {0, 0};
  static const unsigned char encoding = 0;
  put_text(out, code);
  /* The size counts the encoding byte plus the text, with no terminator: "Tag title" gives 10.
     Each frame is therefore 11 bytes plus its text. */
  put_coded(out, (uint32_t)(1 + strlen(text)));
  put_bytes(out, flags, sizeof flags);
  put_bytes(out, &encoding, 1);
  put_text(out, text);
}

/* An RE3v1 field: the text padded with spaces to its width. */
static void put_field(Bytes* out, const char* text, size_t width) {
  size_t length = strlen(text);
  /* Text longer than the field would shift every later field, so the test stops instead. */
  REQUIRE(length <= width);
  put_bytes(out, text, length);
  while (length++ < width) put_bytes(out, " ", 1);
}

/* A tag with a title and an artist, one MPEG 1 layer 3 frame header (128 kbit/s, 44100 Hz)
 * and silence, then an RE3v1 record. */
static Bytes mp3_file(void) {
  /* The record is 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. Genre 17 comes back as
     TAGv1GenreIndex "17" in the read test. */
  static const unsigned char header[4] = {0xFF, 0xFB, 0x90, 0x64};
  static const unsigned char tag_version[3] = {3, 0, 0};
  static const unsigned char genre = 17;
  static const unsigned char silence[1000] = {0};
  Bytes frames = {{0}, 0};
  Bytes file = {{0}, 0};
  put_text_frame(&frames, "TIT2", "Tag title");
  put_text_frame(&frames, "TPE1", "Tag artist");
  put_text(&file, "RE3");
  put_bytes(&file, tag_version, sizeof tag_version);
  /* The two frames take 20 + 21 = 41 bytes. The tag's size field counts only the frames, not its
     own 10-byte header. */
  put_coded(&file, (uint32_t)frames.size);
  put_bytes(&file, frames.bytes, frames.size);
  put_bytes(&file, header, sizeof header);
  put_bytes(&file, silence, sizeof silence);
  put_text(&file, "TAG");
  put_field(&file, "Record title", 30);
  put_field(&file, "Record artist", 30);
  put_field(&file, "", 30);
  put_field(&file, "1999", 4);
  put_field(&file, "", 30);
  put_bytes(&file, &genre, 1);
  return file;
}

/* Appends the low `count` bytes of value, least significant first. */
static void write_le(Bytes* out, uint32_t value, int count) {
  int i;
  for (i = 0; i < count; ++i) {
    unsigned char byte = (unsigned char)(value >> (8 * i));
    put_bytes(out, &byte, 1);
  }
}

/* A canonical PCM WAV file: 8000 Hz, mono, 8 bits, one second of silence. */
static Bytes wav_file(void) {
  static const unsigned char silence[8000] = {0};
  Bytes file = {{0}, 0};
  put_text(&file, "RIFF");
  /* 36 covers "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8), giving 8036.
     The whole file is 8044 bytes. */
  write_le(&file, 36 + sizeof silence, 4);
  put_text(&file, "WAVEfmt ");
  write_le(&file, 16, 4);
  write_le(&file, 1, 2);    /* PCM */
  write_le(&file, 1, 2);    /* channels */
  write_le(&file, 8000, 4); /* frames a second */
  write_le(&file, 8000, 4); /* bytes a second */
  write_le(&file, 1, 2);    /* bytes a frame */
  write_le(&file, 8, 2);    /* bits */
  put_text(&file, "data");
  write_le(&file, sizeof silence, 4);
  put_bytes(&file, silence, sizeof silence);
  return file;
}

/* Any failure to create or write the file ends the test, since every later check reads it. */
static void write_file(const char* path, const Bytes* content) {
  FILE* file = fopen(path, "wb");
  REQUIRE(file != NULL);
  REQUIRE(fwrite(content->bytes, 1, content->size, file) == content->size);
  REQUIRE(fclose(file) == 0);
}


typedef struct {
  const char* name;
  const char* text;
} Expected;

/* line is the caller's, so a failure points at the test that listed the expectations. */
static void check_properties(tagdeck_re3* control, const Expected* expected, size_t count, int line) {
  size_t i;
  for (i = 0; i < count; ++i) check_property_text(control, expected[i].name, expected[i].text, line);
}

/* Counts sError events from every control and is never reset. Each check that events is 0
   therefore also catches an event from an earlier test. */
static int events;

static void count_event(void* user, int32_t error) {
  (void)user;
  (void)error;
  ++events;
}

static tagdeck_re3* new_control(void) {
  tagdeck_re3* control = tagdeck_create("TagDeckOCX.RE3");
  REQUIRE(control != NULL);
  tagdeck_on_serror(control, count_event, NULL);
  return control;
}

static void read_shows_what_the_file_holds(const char* path) {
  static const Expected expected[] = {
      {"TAGv2Exists", "true"},        {"TAGv2Title", "Tag title"},       {"TAGv2Artist", "Tag artist"},
      {"TAGv1Exists", "true"},        {"TAGv1Title", "Record title"},    {"TAGv1Artist", "Record artist"},
      {"TAGv1Created", "1999"},       {"TAGv1GenreIndex", "17"},         {"Mp3Bitrate", "128"},
      {"Mp3Frequency", "44100 Hz"},
  };
  tagdeck_re3* control = new_control();
  /* The file's real size on disk is the reference for Mp3FileSizeInBytes. */
  struct stat info;
  int32_t size = 0;
  REQUIRE(stat(path, &info) == 0);
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", path), 0);
  check_properties(control, expected, sizeof expected / sizeof expected[0], __LINE__);
  CHECK_RESULT(tagdeck_get_int(control, "Mp3FileSizeInBytes", &size), 0);
  CHECK(size == (int32_t)info.st_size);
  CHECK(events == 0);
  tagdeck_destroy(control);
}

/* A snowman is not in the code page: the tag keeps it whole, the record writes "?". */
static void save_writes_what_a_new_read_finds(const char* path) {
  static const Expected expected[] = {
      {"TAGv2Exists", "true"},
      {"TAGv2Title", "Gr\303\274\303\237e \xE2\x98\x83"},
      {"TAGv2Artist", "Tag artist"},
      {"TAGv2Album", "New album"},
      {"TAGv1Title", "Gr\303\274\303\237e ?"},
      {"TAGv1Artist", "Record artist"},
  };
  tagdeck_re3* control = new_control();
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", path), 0);
  /* The title is taken from expected[1], so the text written and the text checked after the
     re-read cannot drift apart. */
  CHECK_RESULT(tagdeck_put_text(control, "TAGv2Title", expected[1].text), 0);
  /* Names a property by its hexadecimal identifier; the re-read expects it to show as TAGv2Album. */
  CHECK_RESULT(tagdeck_put_text(control, "0x4003000E", "New album"), 0);
  /* The record gets the same text, but its code page has no snowman. The re-read therefore expects
     "?" in its place, while the tag keeps the full text. */
  CHECK_RESULT(tagdeck_put_text(control, "TAGv1Title", expected[1].text), 0);
  /* SaveRE3 takes no path; it writes to the file this control last read. */
  CHECK_RESULT(tagdeck_call(control, "SaveRE3", NULL), 0);
  CHECK(events == 0);
  tagdeck_destroy(control);

  /* A fresh control reads from disk, so the checks see what was saved, not what the first control
     held in memory. */
  control = new_control();
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", path), 0);
  check_properties(control, expected, sizeof expected / sizeof expected[0], __LINE__);
  tagdeck_destroy(control);
}

static void remove_takes_the_tag_and_leaves_the_record(const char* path) {
  static const Expected expected[] = {
      {"TAGv2Exists", "false"}, {"TAGv2Title", ""}, {"TAGv1Exists", "true"}, {"TAGv1Artist", "Record artist"}};
  tagdeck_re3* control = new_control();
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", path), 0);
  /* RemoveRE3Tagv2 takes no path either. The second ReadRE3 then shows TAGv2Exists false and an
     empty title, while the record survives. */
  CHECK_RESULT(tagdeck_call(control, "RemoveRE3Tagv2", NULL), 0);
  CHECK(events == 0);
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", path), 0);
  check_properties(control, expected, sizeof expected / sizeof expected[0], __LINE__);
  tagdeck_destroy(control);
}

static void read_wav_shows_the_format(const char* path) {
  /* From wav_file: 8000 data bytes at 8000 bytes a second give 1 second, and 44 + 8000 gives 8044
     bytes. */
  static const Expected expected[] = {
      {"WAVChannels", "1"}, {"WAVBits", "8"}, {"WAVFrequency", "8000"}, {"WAVLenghtInSeconds", "1"},
      {"WAVFileSizeInBytes", "8044"},
  };
  tagdeck_re3* control = new_control();
  CHECK_RESULT(tagdeck_call(control, "ReadWAV", path), 0);
  check_properties(control, expected, sizeof expected / sizeof expected[0], __LINE__);
  tagdeck_destroy(control);
}

static void missing_files(const char* missing) {
  tagdeck_re3* control = new_control();
  const char* source = NULL;
  const char* description = NULL;
  /* ReadWAV raises error 53, and the call returns that same code. */
  CHECK_RESULT(tagdeck_call(control, "ReadWAV", missing), 53);
  CHECK(tagdeck_last_error(&source, &description) == 53);
  CHECK(source != NULL && strlen(source) > 0);
  CHECK_TEXT(description, "File not found");
  /* ReadRE3 raises nothing, as the control defines: the properties stay empty. */
  CHECK_RESULT(tagdeck_call(control, "ReadRE3", missing), 0);
  check_property_text(control, "TAGv2Exists", "false", __LINE__);
  CHECK(events == 0);
  tagdeck_destroy(control);
}

/* Paths go with the reads only, and methods are named as published. */
static void paths_and_method_names_are_checked(const char* path) {
  static const struct {
    const char* method;
    int with_path;
  } cases[] = {
      {"SaveRE3", 1}, {"RemoveRE3Tagv2", 1}, {"ReadRE3", 0}, {"ReadWAV", 0},
      {"readre3", 1}, {"SAVERE3", 0},        {"Resize", 0},  {"sError", 0}, {"0x60030000", 1}, {"", 0},
  };
  tagdeck_re3* control = new_control();
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const char* source = NULL;
    /* Every case must fail with -1 and report tagdeck_call as the error's source. The cases are: a
       path given to a method that takes none; a read with no path; a name in the wrong letter
       case; a name that is not a callable method; a hexadecimal identifier; an empty name. */
    CHECK_RESULT(tagdeck_call(control, cases[i].method, cases[i].with_path ? path : NULL), -1);
    CHECK(tagdeck_last_error(&source, NULL) == -1);
    CHECK_TEXT(source, "tagdeck_call");
  }
  CHECK(events == 0);
  tagdeck_destroy(control);
}

int main(int argc, char** argv) {
  Scratch scratch;
  char mp3[1100];
  char wav[1100];
  char missing[1100];
  Bytes content;
  /* Without an argument, scratch_open makes a fresh folder under /tmp that scratch_close removes. */
  scratch_open(&scratch, argc, argv);
  scratch_file(&scratch, "song.mp3", mp3, sizeof mp3);
  scratch_file(&scratch, "sound.wav", wav, sizeof wav);
  scratch_file(&scratch, "missing.wav", missing, sizeof missing);
  content = mp3_file();
  write_file(mp3, &content);
  /* Struct assignment copies the whole 8192-byte buffer, so content can be reused for the second
     file. */
  content = wav_file();
  write_file(wav, &content);

  /* The tests that use the MP3 file share it, so order matters. Saving runs before removing, and
     removal leaves a file without a tag for the name checks. */
  read_shows_what_the_file_holds(mp3);
  save_writes_what_a_new_read_finds(mp3);
  remove_takes_the_tag_and_leaves_the_record(mp3);
  read_wav_shows_the_format(wav);
  missing_files(missing);
  paths_and_method_names_are_checked(mp3);

  /* Both files must go, or scratch_close cannot remove a folder it made. missing.wav was never
     created. */
  CHECK(remove(mp3) == 0);
  CHECK(remove(wav) == 0);
  scratch_close(&scratch);
  return check_outcome("call_test");
}
