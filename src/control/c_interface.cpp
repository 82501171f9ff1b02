/*
 * Gives C callers opaque handles for the control, file edits and frame listings, plus picture
 * reads, through functions that return status numbers. Each function runs its work inside guarded,
 * which turns any exception into a number and records the thread's last error, so a host checks
 * the result and then reads tagdeck_last_error and tagdeck_last_error_reason for text. Properties
 * and methods are found in the type library by name or by a 0x-prefixed dispatch identifier, and
 * values cross as text or int32 with range checks. Texts the caller owns come from malloc and go
 * back through tagdeck_free; other returned pointers point into a handle, the thread's last error
 * or static text.
 */
#include "tagdeck/tagdeck.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "tagdeck/RE3.h"
#include "tagdeck/edit.h"
#include "tagdeck/error.h"
#include "tagdeck/frames.h"
#include "tagdeck/surface.h"

#ifndef TAGDECK_VERSION_STRING
// Used only when the build defines no version of its own.
#define TAGDECK_VERSION_STRING "1.0.0"
#endif

// The handle a C host holds: the control and where its sError events go.
struct tagdeck_re3 {
  // Owned by the handle, so tagdeck_destroy ends the control too.
  std::unique_ptr<tagdeck::RE3> control;
  // NULL until tagdeck_on_serror sets it; the forwarder connected in tagdeck_create reads this and
  // user at each event, so events raised before a callback is set reach no host.
  tagdeck_serror_fn callback = nullptr;
  void* user = nullptr;
};

// An edit as a C host holds it, with the warnings of its last save.
struct tagdeck_frames {
  // Kept whole so that the field texts below and the version and record accessors answer from one
  // read.
  tagdeck::FileFrames read;
  // Each frame's fields as C texts: name, value, kind.
  struct Field {
    // A view rather than a copy, handed to C as is by tagdeck_frame_field.
    std::string_view name;
    std::string value;
    // One of the literals "text", "number" or "boolean", so the pointer never dangles.
    const char* kind;
  };
  // Outer index follows read.frames in order, inner index follows each frame's fields, so
  // tagdeck_frame_field(frames, i, j) names field j of frame i.
  std::vector<std::vector<Field>> fields;
};

struct tagdeck_edit {
  tagdeck::FileEdit edit;
  // Replaced by each tagdeck_edit_save that returns, so pointers from tagdeck_edit_warning last
  // only until then.
  std::vector<tagdeck::EditWarning> warnings;
};

namespace {

using tagdeck::PropertyEntry;
using tagdeck::RuntimeError;
using tagdeck::ValueType;

// The interface's own failures (an unknown name, a NULL argument, memory that could not be
// had) are not the control's: they get a number no error of the control has.
constexpr int32_t kInterfaceError = -1;
// A static literal, so it can still be shown when no string can be allocated.
constexpr const char* kOutOfMemory = "Out of memory";

// The strings stay with the thread so that the pointers handed out stay valid until its
// next call; when even they cannot be stored, static texts stand in.
struct LastError {
  // 0 after a call that succeeded.
  int32_t number = 0;
  std::string source;
  std::string description;
  std::string reason;
  // Either c_str() of the strings above or a static literal; these are what the C functions hand
  // out.
  const char* sourceText = "";
  const char* descriptionText = "";
  const char* reasonText = "";
};

LastError& lastError() noexcept {
  // One per thread, so calls on different threads never see each other's errors.
  thread_local LastError error;
  return error;
}

int32_t setLastError(int32_t number, std::string_view source, std::string_view description,
                     std::string_view reason = {}) noexcept {
  LastError& error = lastError();
  error.number = number;
  try {
    error.source.assign(source);
    error.description.assign(description);
    error.reason.assign(reason);
    error.sourceText = error.source.c_str();
    error.descriptionText = error.description.c_str();
    // Pointers are taken only after all three assigns succeed, so none points into a half-written
    // string.
    error.reasonText = error.reason.c_str();
  } catch (...) {
    // The number is still recorded; only the texts fall back.
    error.sourceText = "";
    error.descriptionText = kOutOfMemory;
    error.reasonText = "";
  }
  return number;
}

// Called by guarded after every successful call, so a host that reads the last error after a 0
// result finds 0 and empty texts.
void clearLastError() noexcept { setLastError(0, {}, {}); }

// A failure the interface finds itself, before the control is involved.
[[noreturn]] void fail(int32_t number, const char* function, const std::string& description = {}) {
  throw RuntimeError(number, function, description);
}

// Every NULL check goes through here, so a NULL argument is reported as "<what> is NULL" under the
// function's name with kInterfaceError.
void require(const void* argument, const char* function, const char* what) {
  if (!argument) fail(kInterfaceError, function, std::string(what) + " is NULL");
}

// Runs the work of one C function: no exception may cross into a C caller, and the
// thread's last error ends up describing this call, whatever the sError callbacks that
// ran inside it called in between. FALLBACK names the error's source when the library
// gave none.
template <typename Work>
int guarded(const char* function, std::string_view fallback, Work&& work) noexcept {
  try {
    work();
    // Clearing comes after the work, so any last error set by an sError callback during the work
    // is overwritten.
    clearLastError();
    return 0;
  } catch (const RuntimeError& error) {
    // An error with an empty source is credited to FALLBACK, which is the function name except in
    // tagdeck_call, where it is the method name.
    return setLastError(error.number(), error.source().empty() ? fallback : std::string_view(error.source()),
                        error.description());
  } catch (const std::bad_alloc&) {
    return setLastError(kInterfaceError, function, kOutOfMemory);
  } catch (const std::length_error&) {
    // The standard library's other way of saying that a size cannot be had.
    return setLastError(kInterfaceError, function, kOutOfMemory);
  } catch (const std::exception& error) {
    // Any other standard exception keeps its what() text as the description.
    return setLastError(kInterfaceError, function, error.what());
  } catch (...) {
    return setLastError(kInterfaceError, function, "unexpected failure");
  }
}

// "0x4003000C" as hosts write dispatch identifiers: whole, digits in either case.
std::optional<int32_t> hexDispid(std::string_view text) {
  // "0x" alone, "x1F" and "1F" are rejected here and are then treated as names by the callers.
  if (text.size() <= 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  const std::string_view digits = text.substr(2);
  uint32_t dispid = 0;
  // from_chars takes no prefix or sign, so "0x-1" and "0x0x1" fail; a value wider than 32 bits
  // reports out of range and is rejected too.
  auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), dispid, 16);
  if (error != std::errc{} || stop != digits.data() + digits.size()) return std::nullopt;
  // "0x4003000C" yields 0x4003000C, that is 1073938444.
  return static_cast<int32_t>(dispid);
}

const PropertyEntry* propertyNamed(std::string_view name) {
  // A name in hex form is looked up only by number, never as a name.
  if (const std::optional<int32_t> dispid = hexDispid(name)) return tagdeck::findProperty(*dispid);
  return tagdeck::findProperty(name);
}

// Fails for a NULL or unknown name, so callers always get a real entry.
const PropertyEntry& property(const char* name, const char* function) {
  require(name, function, "name");
  const PropertyEntry* entry = propertyNamed(name);
  if (!entry) fail(kInterfaceError, function, "unknown property: " + std::string(name));
  return *entry;
}

tagdeck::RE3& controlOf(tagdeck_re3* control, const char* function) {
  require(control, function, "control");
  return *control->control;
}

const tagdeck::RE3& controlOf(const tagdeck_re3* control, const char* function) {
  require(control, function, "control");
  return *control->control;
}

// Booleans count as integers too: they are read and written through the int functions as 1 and 0.
bool isIntegerKind(ValueType type) { return type != ValueType::Text; }

// Memory a C caller releases with free(), through tagdeck_free.
char* mallocCopy(const std::string& text) {
  // One extra byte for the terminator, which memcpy copies along with the text.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string textOf(const tagdeck::Value& value) {
  struct Texts {
    // For example true becomes "true" and an int16_t of -5 becomes "-5".
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(int16_t number) const { return std::to_string(number); }
    std::string operator()(int32_t number) const { return std::to_string(number); }
  };
  return std::visit(Texts{}, value);
}

// Callers reject text properties first; a text value would make std::get throw
// std::bad_variant_access, which guarded reports as an interface error.
int32_t integerOf(const tagdeck::Value& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  if (const int16_t* number = std::get_if<int16_t>(&value)) return *number;
  return std::get<int32_t>(value);
}

// Booleans travel as 1 and 0; anything else is as far outside their range as 40000 is
// outside a short's.
tagdeck::Value integerValue(ValueType type, int32_t number, const char* function) {
  switch (type) {
    case ValueType::Boolean:
      // So 2 or -1 for a boolean property is an overflow, not a type mismatch.
      if (number != 0 && number != 1) fail(tagdeck::errOverflow, function);
      return number == 1;
    case ValueType::Integer16:
      // 32768 or -32769 fail here; -32768 through 32767 pass.
      if (number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max())
        fail(tagdeck::errOverflow, function);
      return static_cast<int16_t>(number);
    case ValueType::Integer32:
      return number;
    case ValueType::Text:
      break;
  }
  // Only Text leaves the switch: writing an integer to a text property is a type mismatch.
  fail(tagdeck::errTypeMismatch, function);
}

// The sError codes in words, for hosts that get them as the last error.
std::string_view eventDescription(int32_t code) {
  // Any code other than 8001 gets the write-or-strip text.
  return code == 8001 ? "no file has been read" : "a write or strip failed";
}

int32_t setLastError(const tagdeck::EditFailure& failure, std::string_view source) noexcept {
  // Carries the edit's reason text, which tagdeck_last_error_reason then returns.
  return setLastError(failure.number, source, failure.description, failure.reason);
}

tagdeck::FileEdit& editOf(tagdeck_edit* edit, const char* function) {
  require(edit, function, "edit");
  return edit->edit;
}

const tagdeck::FileEdit& editOf(const tagdeck_edit* edit, const char* function) {
  require(edit, function, "edit");
  return edit->edit;
}

// A count or an index of a list handed to C; -1 for NULL.
template <typename List>
int32_t countOf(const List* list) noexcept {
  // -1 tells a C caller the handle was NULL, since a real count is never negative.
  return list ? static_cast<int32_t>(list->size()) : -1;
}

template <typename List>
const auto& itemOf(const List& list, int32_t index, const char* function) {
  // The sign check comes first, so a negative index cannot wrap to a huge size_t and pass.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) fail(kInterfaceError, function, "index out of range");
  return list[static_cast<std::size_t>(index)];
}

tagdeck::Value textValue(const PropertyEntry& entry, const char* value, const char* function) {
  require(value, function, "value");
  // Only Text properties accept text; every integer kind fails with errTypeMismatch.
  if (isIntegerKind(entry.type)) fail(tagdeck::errTypeMismatch, function);
  return tagdeck::Value{std::string(value)};
}

// Leaves a failed read's error as the last error; its number, or 0.
int readFailureResult(const std::optional<RuntimeError>& failure, const char* function) noexcept {
  // No failure leaves the last error as guarded cleared it.
  if (!failure) return 0;
  return setLastError(failure->number(), failure->source().empty() ? function : failure->source(), failure->description());
}

// Any property of the control CONTROL gives, as text in memory the caller frees.
template <typename Control>
int propertyText(const char* function, Control&& control, const char* name, char** value) noexcept {
  // Set before any check, so every failure path leaves the caller holding NULL rather than stale
  // memory.
  if (value) *value = nullptr;
  return guarded(function, function, [&] {
    // Resolved inside guarded, so a NULL handle becomes a reported error.
    const tagdeck::RE3& re3 = control();
    const PropertyEntry& entry = property(name, function);
    require(value, function, "value");
    *value = mallocCopy(textOf(tagdeck::getProperty(re3, entry)));
  });
}

// A frame's field as C texts.
tagdeck_frames::Field frameFieldText(const tagdeck::FrameField& field) {
  struct Texts {
    // Each alternative maps to its text and one of three kind literals, for example 7 becomes "7"
    // with kind "number".
    std::pair<std::string, const char*> operator()(const std::string& text) const { return {text, "text"}; }
    std::pair<std::string, const char*> operator()(uint64_t number) const { return {std::to_string(number), "number"}; }
    std::pair<std::string, const char*> operator()(bool flag) const { return {flag ? "true" : "false", "boolean"}; }
  };
  auto [value, kind] = std::visit(Texts{}, field.value);
  return {field.name, std::move(value), kind};
}

}  // namespace

extern "C" {

const char* tagdeck_version(void) { return TAGDECK_VERSION_STRING; }

// Returns NULL on any failure, with the reason left as the last error.
tagdeck_re3* tagdeck_create(const char* class_id) {
  constexpr const char* kFunction = "tagdeck_create";
  tagdeck_re3* created = nullptr;
  guarded(kFunction, kFunction, [&] {
    require(class_id, kFunction, "class_id");
    std::unique_ptr<tagdeck::RE3> control = tagdeck::createObject(class_id);
    // createObject yields nothing for an identifier it does not know.
    if (!control) fail(kInterfaceError, kFunction, "unknown class identifier: " + std::string(class_id));
    auto handle = std::make_unique<tagdeck_re3>();
    handle->control = std::move(control);
    tagdeck_re3* self = handle.get();
    // Looked up at each event, so that tagdeck_on_serror needs no reconnection.
    handle->control->sError.connect([self](int16_t& error) {
      if (self->callback) self->callback(self->user, error);
    });
    // Ownership passes to the caller only after every step has succeeded; an earlier throw lets
    // the unique_ptr free the handle.
    created = handle.release();
  });
  return created;
}

// Deleting NULL does nothing.
void tagdeck_destroy(tagdeck_re3* control) { delete control; }

int32_t tagdeck_dispid(const char* name) {
  constexpr const char* kFunction = "tagdeck_dispid";
  int32_t dispid = 0;
  guarded(kFunction, kFunction, [&] {
    require(name, kFunction, "name");
    const std::string_view text(name);
    const std::optional<int32_t> hex = hexDispid(text);
    // Properties are tried first, then methods, then events; a name shared by two kinds resolves
    // to the property.
    if (const PropertyEntry* entry = hex ? tagdeck::findProperty(*hex) : tagdeck::findProperty(text)) {
      dispid = entry->dispid;
    } else if (const tagdeck::MethodEntry* method = hex ? tagdeck::findMethod(*hex) : tagdeck::findMethod(text)) {
      dispid = method->dispid;
    } else if (!hex) {
      for (const tagdeck::MethodEntry& event : tagdeck::typeLibrary().events) {
        if (event.name == text) dispid = event.dispid;
      }
    }
    // 0 stands for not found, so the function returns 0 on every failure.
    if (dispid == 0) fail(kInterfaceError, kFunction, "unknown name: " + std::string(text));
  });
  return dispid;
}

int tagdeck_get_text(const tagdeck_re3* control, const char* name, char** value) {
  constexpr const char* kFunction = "tagdeck_get_text";
  return propertyText(kFunction, [&]() -> const tagdeck::RE3& { return controlOf(control, kFunction); }, name, value);
}

int tagdeck_get_int(const tagdeck_re3* control, const char* name, int32_t* value) {
  constexpr const char* kFunction = "tagdeck_get_int";
  return guarded(kFunction, kFunction, [&] {
    const tagdeck::RE3& re3 = controlOf(control, kFunction);
    const PropertyEntry& entry = property(name, kFunction);
    require(value, kFunction, "value");
    // A text property fails with errTypeMismatch rather than being converted.
    if (!isIntegerKind(entry.type)) fail(tagdeck::errTypeMismatch, kFunction);
    *value = integerOf(tagdeck::getProperty(re3, entry));
  });
}

int tagdeck_put_text(tagdeck_re3* control, const char* name, const char* value) {
  constexpr const char* kFunction = "tagdeck_put_text";
  return guarded(kFunction, kFunction, [&] {
    tagdeck::RE3& re3 = controlOf(control, kFunction);
    const PropertyEntry& entry = property(name, kFunction);
    tagdeck::putProperty(re3, entry, textValue(entry, value, kFunction));
  });
}

int tagdeck_put_int(tagdeck_re3* control, const char* name, int32_t value) {
  constexpr const char* kFunction = "tagdeck_put_int";
  return guarded(kFunction, kFunction, [&] {
    tagdeck::RE3& re3 = controlOf(control, kFunction);
    const PropertyEntry& entry = property(name, kFunction);
    tagdeck::putProperty(re3, entry, integerValue(entry.type, value, kFunction));
  });
}

int tagdeck_call(tagdeck_re3* control, const char* method, const char* path) {
  constexpr const char* kFunction = "tagdeck_call";
  std::optional<int16_t> event;  // the first sError the call raised
  // Errors with no source of their own are credited to the method, so the host sees which method
  // failed.
  const int result = guarded(kFunction, method ? method : kFunction, [&] {
    tagdeck::RE3& re3 = controlOf(control, kFunction);
    require(method, kFunction, "method");
    const tagdeck::MethodEntry* entry = tagdeck::findMethod(std::string_view(method));
    if (!entry) fail(kInterfaceError, kFunction, "unknown method: " + std::string(method));
    // A method with parameters takes exactly the path; one without takes none, and a path given
    // anyway is an error rather than being ignored.
    const bool takesPath = !entry->parameters.empty();
    if (takesPath && !path) fail(kInterfaceError, kFunction, std::string(method) + " needs a path");
    if (!takesPath && path) fail(kInterfaceError, kFunction, std::string(method) + " takes no path: pass NULL");
    // Only the first code is kept; later events still reach the host's callback through the
    // handle's own connection.
    const int connection = re3.sError.connect([&event](int16_t& code) {
      if (!event) event = code;
    });
    if (takesPath) {
      const std::string arguments[] = {path};
      tagdeck::invoke(re3, *entry, arguments);
    } else {
      tagdeck::invoke(re3, *entry, {});
    }
    re3.sError.disconnect(connection);
  });
  // The events are the call's report, so it still succeeds; the last error keeps the
  // failure for a host that set no callback.
  if (result == 0 && event) {
    // control is known to be non-NULL here, since a 0 result means controlOf passed.
    setLastError(*event, method, eventDescription(*event), control->control->errorReason());
  }
  return result;
}

void tagdeck_on_serror(tagdeck_re3* control, tagdeck_serror_fn callback, void* user) {
  constexpr const char* kFunction = "tagdeck_on_serror";
  guarded(kFunction, kFunction, [&] {
    require(control, kFunction, "control");
    // Passing a NULL callback stops forwarding, since the forwarder tests it at each event.
    control->callback = callback;
    control->user = user;
  });
}

// Changes nothing; the pointers stay valid until the next call on this thread sets or clears the
// last error.
int32_t tagdeck_last_error(const char** source, const char** description) {
  const LastError& error = lastError();
  if (source) *source = error.sourceText;
  if (description) *description = error.descriptionText;
  return error.number;
}

// Frees the texts and images the other functions malloc'd; NULL is allowed.
void tagdeck_free(void* memory) { std::free(memory); }

const char* tagdeck_last_error_reason(void) { return lastError().reasonText; }

int tagdeck_read_failure(const tagdeck_re3* control) {
  constexpr const char* kFunction = "tagdeck_read_failure";
  std::optional<RuntimeError> failure;
  // On success guarded clears the last error; readFailureResult then sets it again if the control
  // holds a read failure.
  const int result = guarded(kFunction, kFunction, [&] { failure = controlOf(control, kFunction).readFailure(); });
  return result != 0 ? result : readFailureResult(failure, "ReadRE3");
}

int32_t tagdeck_property_count(void) { return countOf(&tagdeck::typeLibrary().properties); }

int tagdeck_property_info(int32_t index, const char** name, const char** type, const char** access) {
  constexpr const char* kFunction = "tagdeck_property_info";
  return guarded(kFunction, kFunction, [&] {
    const PropertyEntry& entry = itemOf(tagdeck::typeLibrary().properties, index, kFunction);
    // The published texts are string literals: their data ends with a NUL.
    if (name) *name = entry.name.data();
    // Each output is optional: a NULL pointer just skips that text.
    if (type) *type = tagdeck::typeName(entry.type).data();
    if (access) *access = entry.access.data();
  });
}

tagdeck_edit* tagdeck_edit_open(const char* path, const char* version) {
  constexpr const char* kFunction = "tagdeck_edit_open";
  tagdeck_edit* opened = nullptr;
  guarded(kFunction, kFunction, [&] {
    require(path, kFunction, "path");
    std::optional<std::string> expected;
    // NULL means no expected version is passed to the edit.
    if (version) expected = version;
    // Created inside guarded, so a throwing FileEdit constructor leaves opened NULL and the error
    // recorded.
    opened = new tagdeck_edit{tagdeck::FileEdit(path, std::move(expected)), {}};
  });
  return opened;
}

void tagdeck_edit_close(tagdeck_edit* edit) { delete edit; }

int tagdeck_edit_read_failure(const tagdeck_edit* edit) {
  constexpr const char* kFunction = "tagdeck_edit_read_failure";
  std::optional<tagdeck::EditFailure> failure;
  const int result = guarded(kFunction, kFunction, [&] { failure = editOf(edit, kFunction).readFailure(); });
  // Returns the guarded error if the handle was bad, 0 if the read succeeded, and otherwise the
  // failure's number under the source "ReadRE3".
  return result != 0 || !failure ? result : setLastError(*failure, "ReadRE3");
}

int tagdeck_edit_get_text(const tagdeck_edit* edit, const char* name, char** value) {
  constexpr const char* kFunction = "tagdeck_edit_get_text";
  return propertyText(kFunction, [&]() -> const tagdeck::RE3& { return editOf(edit, kFunction).control(); }, name, value);
}

int tagdeck_edit_put_text(tagdeck_edit* edit, const char* name, const char* value) {
  constexpr const char* kFunction = "tagdeck_edit_put_text";
  return guarded(kFunction, kFunction, [&] {
    tagdeck::FileEdit& fileEdit = editOf(edit, kFunction);
    const PropertyEntry& entry = property(name, kFunction);
    fileEdit.put(entry, textValue(entry, value, kFunction));
  });
}

int tagdeck_edit_put_int(tagdeck_edit* edit, const char* name, int32_t value) {
  constexpr const char* kFunction = "tagdeck_edit_put_int";
  return guarded(kFunction, kFunction, [&] {
    tagdeck::FileEdit& fileEdit = editOf(edit, kFunction);
    const PropertyEntry& entry = property(name, kFunction);
    fileEdit.put(entry, integerValue(entry.type, value, kFunction));
  });
}

int tagdeck_edit_set_genre(tagdeck_edit* edit, const char* genre) {
  constexpr const char* kFunction = "tagdeck_edit_set_genre";
  return guarded(kFunction, kFunction, [&] {
    tagdeck::FileEdit& fileEdit = editOf(edit, kFunction);
    require(genre, kFunction, "genre");
    const std::optional<int> code = tagdeck::genreFromUser(genre);
    // A genre the lookup does not recognise is an invalid call.
    if (!code) fail(tagdeck::errInvalidCall, kFunction);
    fileEdit.setGenre(*code);
  });
}

int tagdeck_edit_copy(tagdeck_edit* edit, const char* direction) {
  constexpr const char* kFunction = "tagdeck_edit_copy";
  return guarded(kFunction, kFunction, [&] {
    tagdeck::FileEdit& fileEdit = editOf(edit, kFunction);
    require(direction, kFunction, "direction");
    const std::string_view text(direction);
    // Only these two exact, case-sensitive spellings are accepted.
    if (text != "v1-to-v2" && text != "v2-to-v1") fail(kInterfaceError, kFunction, "unknown direction: " + std::string(text));
    fileEdit.copy(text == "v1-to-v2" ? tagdeck::CopyDirection::V1ToV2 : tagdeck::CopyDirection::V2ToV1);
  });
}

int32_t tagdeck_edit_change_count(const tagdeck_edit* edit) {
  int32_t count = -1;
  guarded("tagdeck_edit_change_count", "tagdeck_edit_change_count", [&] {
    // A NULL edit yields -1 while guarded still clears the last error.
    if (edit) count = static_cast<int32_t>(edit->edit.changes().size());
  });
  return count;
}

int tagdeck_edit_change(const tagdeck_edit* edit, int32_t index, const char** property, char** before, char** after) {
  constexpr const char* kFunction = "tagdeck_edit_change";
  // Nulled first so a failure leaves no stale pointers.
  if (before) *before = nullptr;
  if (after) *after = nullptr;
  return guarded(kFunction, kFunction, [&] {
    // Held by value, so the change read below does not depend on what changes() returns staying
    // alive.
    const std::vector<tagdeck::PropertyChange> changes = editOf(edit, kFunction).changes();
    const tagdeck::PropertyChange& change = itemOf(changes, index, kFunction);
    require(before, kFunction, "before");
    require(after, kFunction, "after");
    // The first copy is owned until both exist: if the second allocation throws, it is freed and
    // neither output is set.
    std::unique_ptr<char, decltype(&std::free)> old(mallocCopy(textOf(change.before)), &std::free);
    *after = mallocCopy(textOf(change.after));
    *before = old.release();
    // The property name is optional and is set only after both texts succeed.
    if (property) *property = change.property->name.data();
  });
}

int tagdeck_edit_save(tagdeck_edit* edit, int32_t flags, int32_t* changed) {
  constexpr const char* kFunction = "tagdeck_edit_save";
  std::optional<tagdeck::EditFailure> failure;
  const int result = guarded(kFunction, kFunction, [&] {
    tagdeck::FileEdit& fileEdit = editOf(edit, kFunction);
    tagdeck::SaveOptions options;
    // Each flag bit maps to one save option; TAGDECK_SAVE_UNCHANGED goes to save as a separate
    // argument.
    options.dryRun = (flags & TAGDECK_SAVE_DRY_RUN) != 0;
    options.keepModificationTime = (flags & TAGDECK_SAVE_KEEP_TIME) != 0;
    options.replaceUnreadableTag = (flags & TAGDECK_SAVE_REPLACE_TAG) != 0;
    tagdeck::EditOutcome outcome = fileEdit.save(options, (flags & TAGDECK_SAVE_UNCHANGED) != 0);
    // Warnings are kept even when the outcome holds a failure, so a host can read them after a
    // failed save.
    edit->warnings = std::move(outcome.warnings);
    failure = std::move(outcome.failure);
    if (changed) *changed = outcome.result == tagdeck::EditResult::Changed ? 1 : 0;
  });
  // A reported failure becomes the function's result: the save call returns the failure's number,
  // not 0.
  if (result != 0 || !failure) return result;
  // Failures that also raised the SaveRE3 event are credited to it, others to this function.
  return setLastError(*failure, failure->event ? "SaveRE3" : kFunction);
}

// -1 for NULL, else the number of warnings from the last save.
int32_t tagdeck_edit_warning_count(const tagdeck_edit* edit) { return edit ? countOf(&edit->warnings) : -1; }

int tagdeck_edit_warning(const tagdeck_edit* edit, int32_t index, const char** file, const char** property,
                         const char** kind, const char** detail) {
  constexpr const char* kFunction = "tagdeck_edit_warning";
  return guarded(kFunction, kFunction, [&] {
    require(edit, kFunction, "edit");
    const tagdeck::EditWarning& warning = itemOf(edit->warnings, index, kFunction);
    if (file) *file = warning.file.c_str();
    if (property) *property = warning.property.c_str();
    if (kind) *kind = tagdeck::warningKindName(warning.kind).data();
    // These point into the edit's warnings and last until the next save or tagdeck_edit_close.
    if (detail) *detail = warning.detail.c_str();
  });
}

tagdeck_frames* tagdeck_frames_read(const char* path) {
  constexpr const char* kFunction = "tagdeck_frames_read";
  std::unique_ptr<tagdeck_frames> frames;
  guarded(kFunction, kFunction, [&] {
    require(path, kFunction, "path");
    // Any throw while reading or converting leaves frames empty, so the function returns NULL.
    frames = std::make_unique<tagdeck_frames>(tagdeck_frames{tagdeck::readFileFrames(path), {}});
    for (const tagdeck::TagFrame& frame : frames->read.frames) {
      // One inner list per frame, added even when the frame has no fields, keeping indexes aligned
      // with read.frames.
      auto& shown = frames->fields.emplace_back();
      for (const tagdeck::FrameField& field : tagdeck::frameFields(frame)) shown.push_back(frameFieldText(field));
    }
  });
  return frames.release();
}

void tagdeck_frames_free(tagdeck_frames* frames) { delete frames; }

// -1 for NULL; otherwise the version the read found.
int32_t tagdeck_frames_version(const tagdeck_frames* frames) { return frames ? frames->read.version : -1; }

int32_t tagdeck_frames_record_track(const tagdeck_frames* frames) {
  // -1 also when the read found no record.
  return frames && frames->read.record ? frames->read.record->track : -1;
}

int32_t tagdeck_frames_count(const tagdeck_frames* frames) { return frames ? countOf(&frames->fields) : -1; }

int32_t tagdeck_frame_field_count(const tagdeck_frames* frames, int32_t index) {
  // Answers -1 for a bad index too, without touching the last error.
  if (!frames || index < 0 || static_cast<std::size_t>(index) >= frames->fields.size()) return -1;
  return countOf(&frames->fields[static_cast<std::size_t>(index)]);
}

int tagdeck_frame_field(const tagdeck_frames* frames, int32_t index, int32_t field, const char** name, const char** value,
                        const char** kind) {
  constexpr const char* kFunction = "tagdeck_frame_field";
  return guarded(kFunction, kFunction, [&] {
    require(frames, kFunction, "frames");
    // The frame index is checked before the field index, and either being out of range fails the
    // call.
    const tagdeck_frames::Field& shown = itemOf(itemOf(frames->fields, index, kFunction), field, kFunction);
    if (name) *name = shown.name.data();
    if (value) *value = shown.value.c_str();
    if (kind) *kind = shown.kind;
  });
}

int32_t tagdeck_picture_type(const char* text) {
  // -1 for NULL or a text the picture lookup does not recognise, otherwise a type from 0 to 255.
  if (!text) return -1;
  const std::optional<uint8_t> type = tagdeck::pictureTypeFromUser(text);
  return type ? *type : -1;
}

int tagdeck_picture_read(const char* path, int32_t type, unsigned char** image, size_t* length, char** mime) {
  constexpr const char* kFunction = "tagdeck_picture_read";
  if (image) *image = nullptr;
  if (mime) *mime = nullptr;
  if (length) *length = 0;
  return guarded(kFunction, kFunction, [&] {
    require(path, kFunction, "path");
    require(image, kFunction, "image");
    require(length, kFunction, "length");
    // -1 means any type; 0 through 255 name one, so 256 or -2 fail here.
    if (type < -1 || type > 255) fail(kInterfaceError, kFunction, "no picture type " + std::to_string(type));
    const std::optional<uint8_t> wanted = type < 0 ? std::nullopt : std::optional(static_cast<uint8_t>(type));
    const std::optional<tagdeck::TagFrame> picture = tagdeck::readPicture(path, wanted);
    // No matching picture is still a success: image stays NULL and length 0.
    if (!picture) return;
    // The MIME copy is owned until the end, so a failed image allocation below frees it.
    std::unique_ptr<char, decltype(&std::free)> mimeCopy(mime ? mallocCopy(picture->mime) : nullptr, &std::free);
    // At least one byte is allocated, so an empty image still returns non-NULL and can be told
    // apart from no picture.
    auto* bytes = static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(picture->image.size(), 1)));
    if (!bytes) throw std::bad_alloc();
    std::memcpy(bytes, picture->image.data(), picture->image.size());
    *image = bytes;
    *length = picture->image.size();
    if (mime) *mime = mimeCopy.release();
  });
}

}  // extern "C"
