// `tagdeck host`: one control driven by commands on standard input, one JSON result line each.
#include <charconv>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "outcome.h"
#include "properties.h"
#include "tagdeck/display.h"
#include "tagdeck/error.h"
#include "tagdeck/surface.h"

namespace tagdeck::cli {

namespace {

// A line the host cannot understand: reported as error -1.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Only a space or a tab separates words, so any other character, even another kind of white space,
// stays inside a word. The line end itself is already gone, since getline drops the newline and
// runHost strips a trailing carriage return.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The next blank-separated word; `rest` keeps what follows it, blanks skipped.
std::string_view takeWord(std::string_view& rest) {
  // Leading blanks are skipped first, so "  put   Title x" gives the word "put" and leaves "Title
  // x" in `rest`. Text of blanks only gives an empty word and an empty rest.
  rest = skipBlanks(rest);
  std::size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = skipBlanks(rest.substr(end));
  return word;
}

// With exceptions turned off, the library returns a discarded value instead of throwing. That
// value becomes a CommandError, reported as -1. The whole text must be one JSON value, so trailing
// text after it is a parse failure.
nlohmann::json parseJson(std::string_view text) {
  auto literal = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (literal.is_discarded()) throw CommandError("bad JSON: " + std::string(text));
  return literal;
}

// A final argument: a JSON string literal when it begins with a quote, else the text as it stands.
std::string finalArgument(std::string_view rest) {
  // An unquoted argument is taken whole, blanks included, so "call ReadRE3 /music/a b.mp3" passes
  // "/music/a b.mp3". An empty rest gives an empty string.
  if (rest.empty() || rest.front() != '"') return std::string(rest);
  auto literal = parseJson(rest);
  if (!literal.is_string()) throw CommandError("bad JSON string: " + std::string(rest));
  return literal.get<std::string>();
}

// A word argument, JSON-decoded when it is a string literal.
std::string wordArgument(std::string_view word) {
  // A word holds no blanks, so a quoted name such as "\"A B\"" is split at the blank. The half
  // "\"A" then fails as bad JSON.
  if (word.empty() || word.front() != '"') return std::string(word);
  return finalArgument(word);
}

// `rest` already has its leading blanks skipped by takeWord, so trailing blanks after a command
// pass this check and any other text does not.
void expectEnd(std::string_view rest, std::string_view command) {
  if (!rest.empty()) throw CommandError("unexpected text after " + std::string(command) + ": " + std::string(rest));
}

const PropertyEntry& propertyNamed(std::string_view name) {
  if (const PropertyEntry* property = lookUpProperty(name)) return *property;
  throw CommandError("unknown property: " + std::string(name));
}

// The whole word must be a number with no sign but an optional minus. "640" passes. "64x" stops
// early and fails, "" fails, and a number beyond int32_t's range fails with result_out_of_range.
int32_t integerArgument(std::string_view word) {
  int32_t number = 0;
  auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  if (word.empty() || error != std::errc{} || stop != word.data() + word.size())
    throw CommandError("expected a whole number: " + std::string(word));
  return number;
}

OrderedJson okResult() { return OrderedJson{{"ok", true}}; }

// Shape is {"error": {"number": N, "description": "..."}}.
OrderedJson errorResult(int32_t number, std::string_view description) {
  OrderedJson detail = OrderedJson::object();
  detail["number"] = number;
  detail["description"] = std::string(description);
  return OrderedJson{{"error", detail}};
}

// Owns one control and listens to its sError signal for as long as it holds it. The handler
// captures `this`, and with copying deleted the class also has no implicit move, so that pointer
// stays valid.
class Host {
 public:
  Host() { createControl(); }
  ~Host() { destroyControl(); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Runs one command line; the events it raised come first, then its result.
  void run(std::string_view line, std::ostream& out) {
    // Events collected before a command threw are still printed ahead of its error result, because
    // resultOf catches the error and run prints events_ either way.
    events_.clear();
    OrderedJson result = resultOf(line);
    for (int16_t code : events_) out << jsonLine(OrderedJson{{"event", "sError"}, {"Error", code}}) << '\n';
    out << jsonLine(result) << '\n';
    // Flushed per command so a process reading the results through a pipe gets each line as soon
    // as its command ends.
    out.flush();
  }

 private:
  // A failing command becomes an error result rather than ending the loop. Exceptions other than
  // these three leave run and runHost.
  OrderedJson resultOf(std::string_view line) {
    try {
      return execute(line);
    } catch (const CommandError& error) {
      return errorResult(-1, error.what());
    } catch (const RuntimeError& error) {
      return errorResult(error.number(), error.description());
    } catch (const std::bad_alloc&) {
      return errorResult(errOutOfMemory, standardDescription(errOutOfMemory));
    }
  }

  // Command words compare case-sensitively. A line reaching here is never blank, since runHost
  // skips those.
  OrderedJson execute(std::string_view line) {
    std::string_view rest = line;
    std::string_view command = takeWord(rest);
    if (command == "call") return call(rest);
    if (command == "put") return put(rest);
    if (command == "get") {
      // The whole rest is the name, so any trailing text becomes part of it and fails the lookup
      // as an unknown property.
      std::string name = finalArgument(rest);
      return OrderedJson{{"value", valueToJson(getProperty(*control_, propertyNamed(name)))}};
    }
    if (command == "dump") {
      expectEnd(rest, command);
      return OrderedJson{{"properties", propertyObject(*control_)}};
    }
    if (command == "new") {
      expectEnd(rest, command);
      // The old handler is disconnected and the old control released before the new one is made
      // and connected.
      destroyControl();
      createControl();
      return okResult();
    }
    if (command == "resize") return resize(rest);
    if (command == "display") {
      expectEnd(rest, command);
      return describeDisplay();
    }
    throw CommandError("unknown command: " + std::string(command));
  }

  OrderedJson call(std::string_view rest) {
    // The method name is one word. All text after it, if any, is a single argument; without it the
    // argument list is empty.
    std::string name = wordArgument(takeWord(rest));
    const MethodEntry* method = findMethod(std::string_view(name));
    if (!method) throw CommandError("unknown method: " + std::string(name));
    std::vector<std::string> arguments;
    if (!rest.empty()) arguments.push_back(finalArgument(rest));
    invoke(*control_, *method, arguments);
    return okResult();
  }

  OrderedJson put(std::string_view rest) {
    std::string name = wordArgument(takeWord(rest));
    const PropertyEntry& property = propertyNamed(name);
    // Checked before parsing so that "put TAGv2Album" reports the missing value rather than bad
    // JSON.
    if (rest.empty()) throw CommandError("missing value for " + name);
    std::string reason;
    auto value = valueFromJson(property.type, parseJson(rest), reason);
    if (!value) throw CommandError("bad value for " + std::string(property.name) + ": " + reason);
    putProperty(*control_, property, *value);
    return okResult();
  }

  OrderedJson resize(std::string_view rest) {
    // Exactly two numbers must follow. "resize 640" reads an empty second word and fails as
    // "expected a whole number: ".
    int32_t width = integerArgument(takeWord(rest));
    int32_t height = integerArgument(takeWord(rest));
    expectEnd(rest, "resize");
    control_->resize(width, height);
    return okResult();
  }

  OrderedJson describeDisplay() const {
    const ControlDisplay& display = control_->display();
    OrderedJson description = OrderedJson::object();
    description["width"] = display.width;
    description["height"] = display.height;
    description["Label3"] = display.label("Label3").caption;
    return description;
  }

  void createControl() {
    control_ = newControl();
    // The code is stored by value; the connection number is kept so destroyControl can disconnect
    // exactly this handler.
    connection_ = control_->sError.connect([this](int16_t& code) { events_.push_back(code); });
  }

  void destroyControl() {
    // Called by both the `new` command and the destructor; with no control held there is nothing
    // to disconnect.
    if (!control_) return;
    control_->sError.disconnect(connection_);
    control_.reset();
  }

  std::unique_ptr<RE3> control_;
  int connection_ = 0;
  std::vector<int16_t> events_;
};

// A skipped line produces no output at all, so result lines correspond only to lines that are not
// skipped.
bool isSkipped(std::string_view line) {
  line = skipBlanks(line);
  return line.empty() || line.front() == '#';
}

}  // namespace

// Returns kSuccess when input ends. Failures of single commands appear in their result lines, not
// in this status.
int runHost(std::istream& commands, std::ostream& results) {
  Host host;
  std::string line;
  while (std::getline(commands, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isSkipped(line)) continue;
    host.run(line, results);
  }
  return kSuccess;
}

}  // namespace tagdeck::cli
