#pragma once

// What a save of the RE3 control can be told and what it tells back, beside its published
// surface.

#include <cstdint>
#include <string>
#include <vector>

namespace tagdeck {

// What a save noticed without failing.
struct SaveNotes {
  // The properties whose texts held characters the code page lacks, written as "?"
  // (the RE3v2 URL and the RE3v1 texts hold the code page only).
  std::vector<std::string> lossyProperties;
  // Bytes of an old tag that a replacing save could not read and dropped.
  uint64_t droppedTagBytes = 0;
  // The RE3v1 record's track number (1-255), dropped because the new comment took the room
  // it had; 0 when none was.
  uint8_t droppedTrack = 0;
  // The names the saved file had (hard links); the save replaced only the one it was given,
  // so the others keep the old content.
  uint64_t links = 1;
  // Whether the save replaced the file (a dry run: would have). A file that already holds
  // the very bytes a save would write is left alone: its inode and times stay.
  bool changed = false;
};

// How SaveRE3 goes about its work; the defaults are the control's own behaviour.
struct SaveOptions {
  // A save whose old RE3v2 tag cannot be read to its end fails with sError 10 and leaves
  // the file as it is; with this set it replaces the tag and drops what it could not read.
  bool replaceUnreadableTag = false;
  // Works out what the save would write, with the same events and notes, and writes nothing.
  bool dryRun = false;
  // The replaced file keeps the modification time the old one had.
  bool keepModificationTime = false;
};

}  // namespace tagdeck
