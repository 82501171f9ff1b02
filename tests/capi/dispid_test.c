/* Dispatch identifiers of the published names. */
#include "check.h"

int main(void) {
  static const struct {
    const char* name;
    int32_t dispid;
  } cases[] = {
      {"TAGv1Exists", 0x40030001},
      {"TAGv2Title", 0x4003000C},
      {"Mp3Original", 0x4003002A},
      {"ReadRE3", 0x60030000},
      {"RemoveRE3Tagv2", 0x60030001},
      {"SaveRE3", 0x60030002},
      {"ReadWAV", 0x60030004},
      {"sError", 1},
      /* The hexadecimal form that the property functions take names the same thing. */
      {"0x4003000C", 0x4003000C},
      {"0X4003000c", 0x4003000C},
      {"0x60030000", 0x60030000},
      /* Names are published in one letter case. */
      {"tagv2title", 0},
      {"READRE3", 0},
      {"NoSuchName", 0},
      {"", 0},
      {"TAGv2Title ", 0},
      /* The resize handler's identifier is private, and so is anything unpublished. */
      {"0x60030003", 0},
      {"0x40030000", 0},
      {"0x", 0},
      {"0x4003000C0", 0},
      {"0x-4003000C", 0},
      {"4003000C", 0},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int32_t dispid = tagdeck_dispid(cases[i].name);
    if (dispid != cases[i].dispid) {
      fprintf(stderr, "tagdeck_dispid(\"%s\") is 0x%08lX, expected 0x%08lX\n", cases[i].name, (unsigned long)dispid,
              (unsigned long)cases[i].dispid);
      ++check_failures;
    }
    CHECK(tagdeck_last_error(NULL, NULL) == (cases[i].dispid ? 0 : -1));
  }
  CHECK(tagdeck_dispid(NULL) == 0);
  CHECK(tagdeck_last_error(NULL, NULL) == -1);
  return check_outcome("dispid_test");
}
