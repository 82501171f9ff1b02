#pragma once

#include <string>

#include "tagdeck/export.h"

namespace tagdeck {

// A folder that a control or an edit keeps its files beneath: a path is looked up in it
// when it is used, one name at a time, with no symbolic link followed and ".." refused, so
// nothing outside the folder is read or written, whatever is swapped for what meanwhile.
class TAGDECK_API BaseFolder {
 public:
  // Raises RuntimeError when no folder can be opened at the path.
  explicit BaseFolder(const std::string& path);
  ~BaseFolder();
  BaseFolder(const BaseFolder&) = delete;
  BaseFolder& operator=(const BaseFolder&) = delete;

  int descriptor() const noexcept { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace tagdeck
