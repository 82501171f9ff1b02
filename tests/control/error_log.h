#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tagdeck/RE3.h"

namespace tagdeck::testing {

// Records every sError a control raises, with the reason the control gives while the event runs.
struct ErrorLog {
  explicit ErrorLog(RE3& control) {
    control.sError.connect([this, &control](int16_t& Error) {
      codes.push_back(Error);
      reasons.push_back(control.errorReason());
    });
  }
  std::vector<int16_t> codes;
  std::vector<std::string> reasons;
};

}  // namespace tagdeck::testing
