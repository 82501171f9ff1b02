#include "outcome.h"

#include <iostream>
#include <new>

#include "tagdeck/error.h"

namespace tagdeck::cli {

void printErrorLine(int32_t number, std::string_view description, std::string_view path) {
  std::cerr << "error " << number << ": " << description;
  if (!path.empty()) std::cerr << ": " << path;
  std::cerr << '\n';
}

bool runCall(Outcome& outcome, std::string_view path, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const RuntimeError& error) {
    printErrorLine(error.number(), error.description(), path);
  } catch (const std::bad_alloc&) {
    printErrorLine(errOutOfMemory, standardDescription(errOutOfMemory), path);
  }
  outcome.fail();
  return false;
}

EventReporter::EventReporter(RE3& control, Outcome& outcome)
    : control_(control), connection_(control.sError.connect([&outcome](int16_t& code) {
        std::cerr << "sError " << code << '\n';
        outcome.fail();
      })) {}

EventReporter::~EventReporter() { control_.sError.disconnect(connection_); }

std::unique_ptr<RE3> newControl() {
  auto control = createObject(kRE3ClassId);
  if (!control) throw std::runtime_error("the RE3 control could not be created");
  return control;
}

}  // namespace tagdeck::cli
