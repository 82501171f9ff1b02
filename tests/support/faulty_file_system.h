#pragma once

#include "support/forwarding_file_system.h"

namespace tagdeck::testing {

// Passes every call to the native file system and fails the N-th one (1-based) with a
// device I/O error; 0 never fails. Counting every call lets a test fail each step in turn.
class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(int failAt = 0) : failAt_(failAt) {}

  int calls() const { return calls_; }
  bool failed() const { return failAt_ != 0 && calls_ >= failAt_; }

 private:
  void before(const char* operation) override;

  int failAt_;
  int calls_ = 0;
};

}  // namespace tagdeck::testing
