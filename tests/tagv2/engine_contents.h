#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tagdeck/error.h"
#include "tagv2/tag_engine.h"

namespace tagdeck::testing {

// The code and data of every frame the engine holds, in order.
inline std::vector<std::pair<std::string, std::string>> framesOf(const tagv2::TagEngine& engine) {
  std::vector<std::pair<std::string, std::string>> frames;
  for (const frames::FramePtr& f : engine.frames()) frames.emplace_back(f->code(), f->data());
  return frames;
}

inline std::vector<std::string> codesOf(const tagv2::TagEngine& engine) {
  std::vector<std::string> codes;
  for (const frames::FramePtr& f : engine.frames()) codes.push_back(f->code());
  return codes;
}

// A write or strip that reported no failure; a failure shows its error.
inline ::testing::AssertionResult succeeded(const std::optional<RuntimeError>& failure) {
  if (!failure) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error " << failure->number() << " from " << failure->source() << ": "
                                       << failure->description();
}

}  // namespace tagdeck::testing
