#include "tagdeck/base_folder.h"

#include "platform/file_system.h"

namespace tagdeck {

BaseFolder::BaseFolder(const std::string& path) : descriptor_(platform::fileSystem().openFolder(path)) {}

BaseFolder::~BaseFolder() {
  try {
    platform::fileSystem().close(descriptor_);
  } catch (...) {
    // A destructor must not throw; a folder open for reading loses nothing on a failed close.
  }
}

}  // namespace tagdeck
