/* Embedding TagDeck in C: copy an MP3 file, save a title into the copy, then print the
 * copy's 42 properties as one JSON line, the same object as `tagdeck read --json COPY`.
 *
 *   make && ./tagdeck_example samples/sample.mp3 /tmp/copy.mp3
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tagdeck/tagdeck.h>

/* The published names in published order (`tagdeck typelib`); the C interface takes names
 * and has no list of its own. */
static const char* const property_names[] = {
    "TAGv1Exists",        "TAGv1Genre",         "TAGv1Title",
    "TAGv1Artist",        "TAGv1Album",         "TAGv1Created",
    "TAGv1Comment",       "TAGv1GenreIndex",    "TAGv2Exists",
    "TAGv2Track",         "TAGv2Genre",         "TAGv2Title",
    "TAGv2Artist",        "TAGv2Album",         "TAGv2Created",
    "TAGv2Comment",       "TAGv2Composer",      "TAGv2OriginalArtist",
    "TAGv2Copyright",     "TAGv2Url",           "TAGv2EncodedBy",
    "WAVLenghtInSeconds", "WAVLenght",          "WAVBitrate",
    "WAVFrequency",       "WAVFileSizeInBytes", "WAVFileSize",
    "WAVChannels",        "WAVBits",            "Mp3FileSizeInBytes",
    "Mp3FileSize",        "Mp3FileLenghtInSeconds", "Mp3FileLenght",
    "Mp3Bitrate",         "Mp3Frequency",       "Mp3Channels",
    "Mp3Copyright",       "Mp3CRC",             "Mp3Emphasis",
    "Mp3Layer",           "Mp3MPEG",            "Mp3Original",
};
enum { property_count = sizeof property_names / sizeof property_names[0] };

static int report(int status, const char* what, const char* path) {
  const char* description = NULL;
  int32_t number = tagdeck_last_error(NULL, &description);
  fprintf(stderr, "%s: error %d: %s: %s\n", what, (int)(number ? number : status), description, path);
  return 1;
}

static int copy_file(const char* source, const char* target) {
  FILE* in = fopen(source, "rb");
  if (!in) return -1;
  FILE* out = fopen(target, "wb");
  if (!out) {
    fclose(in);
    return -1;
  }
  char buffer[1 << 16];
  size_t count;
  int failed = 0;
  while ((count = fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (fwrite(buffer, 1, count, out) != count) {
      failed = 1;
      break;
    }
  }
  if (ferror(in)) failed = 1;
  fclose(in);
  if (fclose(out) != 0) failed = 1;
  return failed ? -1 : 0;
}

/* The length of the well-formed UTF-8 sequence at text, 0 if there is none (a stray
 * continuation byte, an overlong form, a surrogate, a code point past U+10FFFF). */
static size_t utf8_sequence_length(const unsigned char* text, size_t left) {
  size_t length, index;
  uint32_t code_point;
  if (text[0] < 0x80) return 1;
  if (text[0] >= 0xC2 && text[0] <= 0xDF) {
    length = 2;
    code_point = text[0] & 0x1Fu;
  } else if (text[0] >= 0xE0 && text[0] <= 0xEF) {
    length = 3;
    code_point = text[0] & 0x0Fu;
  } else if (text[0] >= 0xF0 && text[0] <= 0xF4) {
    length = 4;
    code_point = text[0] & 0x07u;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (index = 1; index < length; ++index) {
    if ((text[index] & 0xC0u) != 0x80u) return 0;
    code_point = (code_point << 6) | (text[index] & 0x3Fu);
  }
  if (length == 3 && (code_point < 0x800 || (code_point >= 0xD800 && code_point <= 0xDFFF))) return 0;
  if (length == 4 && (code_point < 0x10000 || code_point > 0x10FFFF)) return 0;
  return length;
}

/* A JSON string literal. The library's texts are UTF-8; a path need not be, and a byte of
 * it that is not becomes \udcXX, which Python's surrogateescape turns back into the byte. */
static void print_json_string(const char* text) {
  const unsigned char* at = (const unsigned char*)text;
  size_t left = strlen(text);
  putchar('"');
  while (left > 0) {
    size_t length = utf8_sequence_length(at, left);
    if (length == 0) {
      printf("\\udc%02x", *at);
      length = 1;
    } else if (*at == '"' || *at == '\\') {
      printf("\\%c", *at);
    } else if (*at == '\n') {
      fputs("\\n", stdout);
    } else if (*at == '\r') {
      fputs("\\r", stdout);
    } else if (*at == '\t') {
      fputs("\\t", stdout);
    } else if (*at < 0x20) {
      printf("\\u%04x", *at);
    } else {
      fwrite(at, 1, length, stdout);
    }
    at += length;
    left -= length;
  }
  putchar('"');
}

/* "file" first, then each property: the C interface gives every property as text, numbers
 * in decimal and Booleans as true/false, which are JSON literals as they stand; only the
 * text properties need quotes, and tagdeck_get_int tells them apart (13: not a number).
 * A NUL inside an RE3v2 text ends the C string, so such a text comes out cut there. */
static int print_properties(const tagdeck_re3* control, const char* file) {
  int index;
  fputs("{\"file\":", stdout);
  print_json_string(file);
  for (index = 0; index < property_count; ++index) {
    const char* name = property_names[index];
    int32_t number;
    char* text = NULL;
    int is_text = tagdeck_get_int(control, name, &number) == 13;
    int status = tagdeck_get_text(control, name, &text);
    if (status != 0) {
      putchar('\n');
      return report(status, name, file);
    }
    putchar(',');
    print_json_string(name);
    putchar(':');
    if (is_text) {
      print_json_string(text);
    } else {
      fputs(text, stdout);
    }
    tagdeck_free(text);
  }
  puts("}");
  return 0;
}

static void on_serror(void* user, int32_t error) {
  fprintf(stderr, "sError %d\n", (int)error);
  *(int*)user = 1;
}

int main(int argc, char** argv) {
  tagdeck_re3* control;
  int save_failed = 0;
  int status;
  const char* copy;

  if (argc != 3) {
    fprintf(stderr, "usage: tagdeck_example SOURCE.mp3 COPY.mp3\n");
    return 2;
  }
  copy = argv[2];
  /* The example writes into a copy, so the bundled sample stays as it is. */
  if (copy_file(argv[1], copy) != 0) {
    fprintf(stderr, "cannot copy %s to %s\n", argv[1], copy);
    return 1;
  }

  control = tagdeck_create("TagDeckOCX.RE3");
  if (!control) return report(-1, "tagdeck_create", copy);
  /* A save reports its failure through the control's event; the call itself returns 0. */
  tagdeck_on_serror(control, on_serror, &save_failed);
  if ((status = tagdeck_call(control, "ReadRE3", copy)) != 0 ||
      (status = tagdeck_put_text(control, "TAGv2Title", "Example")) != 0 ||
      (status = tagdeck_put_text(control, "TAGv1Title", "Example")) != 0 ||
      (status = tagdeck_call(control, "SaveRE3", NULL)) != 0) {
    tagdeck_destroy(control);
    return report(status, "save", copy);
  }
  tagdeck_destroy(control);
  if (save_failed) return 1;

  /* A fresh control shows what the file holds now, not what the first one was told. */
  control = tagdeck_create("TagDeckOCX.RE3");
  if (!control) return report(-1, "tagdeck_create", copy);
  if ((status = tagdeck_call(control, "ReadRE3", copy)) != 0) {
    tagdeck_destroy(control);
    return report(status, "ReadRE3", copy);
  }
  status = print_properties(control, copy);
  tagdeck_destroy(control);
  return status;
}
