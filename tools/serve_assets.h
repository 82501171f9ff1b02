#pragma once

#include <string_view>

namespace tagdeck::cli {

// The page of `tagdeck serve` ("@TOKEN@" stands for the token), its script and its style.
extern const std::string_view kServePage;
extern const std::string_view kServeScript;
extern const std::string_view kServeStyle;

}  // namespace tagdeck::cli
