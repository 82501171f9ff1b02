// `tagdeck serve`: a web page on this machine only, to browse and edit a music folder, and
// the JSON interface behind it.
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "browser_opening.h"
#include "commands.h"
#include "edits.h"
#include "file_walk.h"
#include "ordered_work.h"
#include "outcome.h"
#include "properties.h"
#include "serve_assets.h"
#include "tagdeck/display.h"
#include "tagdeck/error.h"

namespace tagdeck::cli {
namespace {

constexpr std::size_t kLargestBody = 1 << 20;
// A client that pauses longer between two reads is dropped; the page's requests come whole.
constexpr time_t kReadTimeoutSeconds = 2;
// Enough threads that a few dozen slow or idle connections leave the page served.
constexpr std::size_t kWorkers = 64;

// The only routes that take a body, and count it as it arrives.
constexpr std::string_view kApplyRoute = "/api/apply";
constexpr std::string_view kCopyRoute = "/api/copy";

struct Refusal {
  int status;
  std::string_view reason;
};
constexpr Refusal kForbidden{403, "forbidden"};
constexpr Refusal kNoBodyHere{405, "no body is taken here"};
constexpr Refusal kTooLarge{413, "the body is over 1 MB"};
constexpr Refusal kEncodedBody{415, "a compressed or multipart body"};
constexpr Refusal kUnreadableBody{400, "the body cannot be read"};

// The tab's icon: a record in the page's colours.
constexpr std::string_view kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><circle cx=\"8\" cy=\"8\" r=\"7.5\" "
    "fill=\"#23395d\"/><circle cx=\"8\" cy=\"8\" r=\"2\" fill=\"#e08a00\"/></svg>";

// 128 random bits as 32 hexadecimal digits.
std::string freshToken() {
  std::random_device random;
  std::ostringstream token;
  for (int i = 0; i < 4; ++i) token << std::hex << std::setw(8) << std::setfill('0') << random();
  return token.str();
}

std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// What the browser asks for, answered for one folder.
class MusicServer {
 public:
  // The server works in the folder, so every path it hands on is the one the page knows.
  MusicServer(std::string folder, std::string token)
      : folder_(realPath(folder)), token_(std::move(token)) {}

  bool enterFolder() {
    struct stat status {};
    if (folder_.empty() || ::stat(folder_.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || ::chdir(folder_.c_str()) != 0) {
      return false;
    }
    try {
      baseFolder_.emplace(".");
    } catch (const RuntimeError&) {
      return false;
    }
    return true;
  }
  const std::string& token() const { return token_; }

  // Binds 127.0.0.1 on the port (any free one for 0); the port, or -1.
  int bind(int port) {
    declareRoutes();
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    return port_;
  }

  void listen() { server_.listen_after_bind(); }

 private:
  // Refuses what did not come from our own page on our own address, and a body no route
  // would read under the size bound.
  httplib::Server::HandlerResponse guard(const httplib::Request& request, httplib::Response& response) const {
    const std::optional<Refusal> refusal = fromOwnPage(request) ? bodyRefusal(request) : kForbidden;
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    answerLast(response, *refusal);
    return httplib::Server::HandlerResponse::Handled;
  }

  bool fromOwnPage(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    const std::string port = std::to_string(port_);
    const bool ownHost = host == "127.0.0.1:" + port || host == "localhost:" + port || host == "[::1]:" + port;
    // What the browser fetches by itself (the page, its script and style, a badge image)
    // cannot carry a header: the token comes in the address.
    const bool pageOrAsset = request.method == "GET" && (!request.path.starts_with("/api/") || request.path == "/api/badge");
    const bool tokenGiven = request.get_header_value("X-TagDeck-Token") == token_ ||
                            (pageOrAsset && request.get_param_value("token") == token_);
    return ownHost && tokenGiven;
  }

  // httplib would read any other body whole into memory before a route saw it, and inflate
  // a compressed one past any bound.
  static std::optional<Refusal> bodyRefusal(const httplib::Request& request) {
    const std::string encoding = request.get_header_value("Content-Encoding");
    if ((!encoding.empty() && encoding != "identity") || request.is_multipart_form_data()) return kEncodedBody;
    const bool bodyRoute = request.method == "POST" && (request.path == kApplyRoute || request.path == kCopyRoute);
    const bool mayBringBody = request.method != "GET" && request.method != "HEAD" && request.method != "OPTIONS";
    if (mayBringBody && !bodyRoute) return kNoBodyHere;
    return std::nullopt;
  }

  // The refusal is the last answer on its connection: what the client sends next may be the
  // rest of a body that was not read. A provider that fails once it has written makes
  // httplib close the connection.
  static void answerLast(httplib::Response& response, const Refusal& refusal) {
    const std::string text = std::string(refusal.reason) + '\n';
    response.status = refusal.status;
    response.set_header("Connection", "close");
    response.set_content_provider(text.size(), "text/plain", [text](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write(text.data(), text.size());
      return false;
    });
  }

  // The handler, given the request with its body read under the size bound whatever its
  // framing: a chunked body, or one sent without a length, is counted as it arrives.
  static httplib::Server::HandlerWithContentReader withBoundedBody(httplib::Server::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& reader) {
      httplib::Request whole = request;
      bool tooLarge = false;
      const bool read = reader([&](const char* data, std::size_t size) {
        tooLarge = size > kLargestBody - whole.body.size();
        if (!tooLarge) whole.body.append(data, size);
        return !tooLarge;
      });
      // httplib answers 413 itself for a declared length over the bound.
      if (!read) return answerLast(response, tooLarge || response.status == 413 ? kTooLarge : kUnreadableBody);
      handler(whole, response);
    };
  }

  // A slow client holds a worker only while it keeps sending, and many can be waited on at
  // once.
  void boundClients() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_.set_read_timeout(kReadTimeoutSeconds);
    server_.set_keep_alive_timeout(kReadTimeoutSeconds);
    server_.set_payload_max_length(kLargestBody);
  }

  void declareRoutes() {
    boundClients();
    server_.set_default_headers({
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
         "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    });
    server_.set_pre_routing_handler([this](const auto& request, auto& response) { return guard(request, response); });
    server_.Get("/", [this](const auto&, auto& response) { response.set_content(pageWithToken(), "text/html; charset=utf-8"); });
    server_.Get("/app.js", [](const auto&, auto& response) { response.set_content(std::string(kServeScript), "text/javascript; charset=utf-8"); });
    server_.Get("/app.css", [](const auto&, auto& response) { response.set_content(std::string(kServeStyle), "text/css; charset=utf-8"); });
    server_.Get("/icon.svg", [](const auto&, auto& response) { response.set_content(std::string(kIcon), "image/svg+xml"); });
    server_.Get("/api/files", [this](const auto&, auto& response) { listFiles(response); });
    server_.Get("/api/file", [this](const auto& request, auto& response) { oneFile(request, response); });
    server_.Get("/api/badge", [this](const auto& request, auto& response) { badge(request, response); });
    server_.Post(std::string(kApplyRoute), withBoundedBody([this](const auto& request, auto& response) { apply(request, response); }));
    server_.Post(std::string(kCopyRoute), withBoundedBody(copy));
  }

  std::string pageWithToken() const {
    std::string page(kServePage);
    for (auto at = page.find("@TOKEN@"); at != std::string::npos; at = page.find("@TOKEN@", at)) page.replace(at, 7, token_);
    return page;
  }

  // The file a relative path names inside the folder; none when it leaves the folder, by
  // "..", by being absolute, or through a link.
  std::optional<std::string> inside(const std::string& relative) const {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) return std::nullopt;
    for (std::size_t start = 0; start <= relative.size();) {
      const std::size_t slash = std::min(relative.find('/', start), relative.size());
      if (relative.compare(start, slash - start, "..") == 0) return std::nullopt;
      start = slash + 1;
    }
    // A name that is not there yet is judged by the folder that would hold it.
    std::string resolved = realPath(relative);
    if (resolved.empty()) {
      const std::size_t slash = relative.rfind('/');
      resolved = realPath(slash == std::string::npos ? "." : relative.substr(0, slash)) + "/";
    }
    if (!resolved.starts_with(folder_ + "/")) return std::nullopt;
    return relative;
  }

  // The record of one file, as `scan --json` prints it with `file` relative to the folder
  // and the file's version last; none when it cannot be read.
  std::optional<std::string> record(const std::string& path) const {
    auto control = newControl();
    control->setBaseFolder(&*baseFolder_);
    const bool wav = kindOf(path) == FileKind::Wav;
    if (callError(path, [&] { wav ? control->ReadWAV(path) : control->ReadRE3(path); })) return std::nullopt;
    if (!wav && control->readFailure()) return std::nullopt;
    return versionedRecordLine(path, *control, fileVersion(path));
  }

  // The files of the folder, and the folders in it that cannot be opened, by their paths in it.
  Found relativeTree() const {
    Found found;
    collect(".", found);
    for (std::string& file : found.files) file.erase(0, 2);  // "./"
    for (PathFailure& failure : found.failures) failure.path.erase(0, 2);
    std::sort(found.files.begin(), found.files.end());
    return found;
  }

  // A record line for a folder that cannot be opened, for the page to show.
  static std::string failureLine(const PathFailure& failure) {
    const OrderedJson error = {{"number", failure.number}, {"description", failure.description}};
    return jsonLine(OrderedJson{{"file", failure.path}, {"error", error}}) + '\n';
  }

  // The records go out as they are read, so the page fills while a large folder is read;
  // the folders that cannot be opened come first.
  void listFiles(httplib::Response& response) const {
    response.set_chunked_content_provider("application/x-ndjson", [this](std::size_t, httplib::DataSink& sink) {
      const Found found = relativeTree();
      const std::vector<std::string>& files = found.files;
      OrderedWork<std::optional<std::string>> work(files.size(), [&](std::size_t i) { return record(files[i]); });
      std::string block;
      for (const PathFailure& failure : found.failures) block += failureLine(failure);
      work.run(std::max(1u, std::thread::hardware_concurrency()), [&](const std::optional<std::string>& line) {
        if (line) block += *line;
        if (block.size() >= 64 * 1024) {
          sink.write(block.data(), block.size());
          block.clear();
        }
      });
      sink.write(block.data(), block.size());
      sink.done();
      return true;
    });
  }

  // The answer for a path parameter: 403 outside the folder, 404 for no MP3 or WAV file.
  std::optional<std::string> requestedFile(const httplib::Request& request, httplib::Response& response) const {
    const std::string relative = request.get_param_value("path");
    const std::optional<std::string> path = inside(relative);
    if (!path) {
      response.status = 403;
      return std::nullopt;
    }
    struct stat status {};
    if (kindOf(relative) == FileKind::Other || ::stat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      response.status = 404;
      return std::nullopt;
    }
    return relative;
  }

  void oneFile(const httplib::Request& request, httplib::Response& response) const {
    const std::optional<std::string> relative = requestedFile(request, response);
    if (!relative) return;
    const std::optional<std::string> line = record(*relative);
    if (!line) {
      response.status = 404;
      return;
    }
    response.set_content(*line, "application/json");
  }

  void badge(const httplib::Request& request, httplib::Response& response) const {
    const std::optional<std::string> relative = requestedFile(request, response);
    if (!relative) return;
    auto control = newControl();
    control->setBaseFolder(&*baseFolder_);
    if (callError(*relative, [&] { control->ReadRE3(*relative); })) {
      response.status = 404;
      return;
    }
    response.set_content(drawSvg(control->display()), "image/svg+xml");
  }

  // Records as `apply` takes them; every path is checked before anything is done, and one
  // save runs at a time. The check only spares the work: each save looks its path up again
  // beneath the folder, so a folder swapped for a link after the check leads nowhere.
  void apply(const httplib::Request& request, httplib::Response& response) {
    const std::vector<Edit> edits = editsFromRecords(request.body);
    for (const Edit& edit : edits) {
      if (edit.problem.empty() && !inside(edit.file)) {
        response.status = 403;
        response.set_content("a path leaves the folder\n", "text/plain");
        return;
      }
    }
    std::string answer;
    const std::lock_guard saving(saves_);
    for (const Edit& edit : edits) answer += resultLine(edit.file, editOutcome(edit));
    response.set_content(answer, "application/x-ndjson");
  }

  // Tags go into MP3 files only; a WAV file is read for its warning, anything else is refused.
  EditOutcome editOutcome(const Edit& edit) const {
    if (edit.problem.empty() && kindOf(edit.file) == FileKind::Other) {
      return {EditResult::Failed, {}, {}, EditFailure{edit.file, -1, "not an MP3 or WAV file", {}, false}};
    }
    return runEdit(edit, {}, &*baseFolder_).outcome;
  }

  // The page's copy buttons: the values of the tag copied from, as the form holds them, in;
  // what the copy gives the other tag out.
  static void copy(const httplib::Request& request, httplib::Response& response) {
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    const std::string direction = body.is_object() ? body.value("direction", "") : "";
    if ((direction != "v1-to-v2" && direction != "v2-to-v1") || !body.contains("values") || !body["values"].is_object()) {
      return refuse(response, "expected {\"direction\": \"v1-to-v2\" or \"v2-to-v1\", \"values\": {...}}");
    }
    RE3 control;
    control.TAGv1Exists = true;    // the form's genre code is the record's
    control.TAGv1GenreIndex = -1;  // no code: the copy gave none
    for (const auto& item : body["values"].items()) {
      const PropertyEntry* property = findProperty(std::string_view(item.key()));
      std::string reason = "unknown property";
      const std::optional<Value> value = property ? valueFromJson(property->type, item.value(), reason) : std::nullopt;
      if (!value) return refuse(response, item.key() + ": " + reason);
      putProperty(control, *property, *value);
    }
    const bool toV1 = direction == "v2-to-v1";
    copyTags(control, toV1 ? CopyDirection::V2ToV1 : CopyDirection::V1ToV2);
    response.set_content(jsonLine(copiedValues(control, toV1, body["values"])) + '\n', "application/json");
  }

  // The texts whose source was sent, and the genre only where the copy gives one.
  static OrderedJson copiedValues(const RE3& control, bool toV1, const nlohmann::json& sent) {
    OrderedJson copied = OrderedJson::object();
    for (const CopiedText& text : copiedTexts()) {
      const std::string from(toV1 ? text.tagV2 : text.tagV1);
      const std::string_view to = toV1 ? text.tagV1 : text.tagV2;
      if (sent.contains(from)) copied[std::string(to)] = valueToJson(getProperty(control, *findProperty(to)));
    }
    if (toV1 && control.TAGv1GenreIndex >= 0) copied["TAGv1GenreIndex"] = control.TAGv1GenreIndex;
    if (!toV1 && !control.TAGv2Genre.empty()) copied["TAGv2Genre"] = control.TAGv2Genre;
    return copied;
  }

  static void refuse(httplib::Response& response, const std::string& reason) {
    response.status = 400;
    response.set_content(reason + "\n", "text/plain");
  }

  std::string resultLine(const std::string& relative, const EditOutcome& outcome) const {
    OrderedJson result;
    result["file"] = relative;
    if (const auto& failure = outcome.failure) {
      result["error"] = {{"number", failure->number}, {"description", failure->description}};
      if (!failure->reason.empty()) result["error"]["reason"] = failure->reason;
      return jsonLine(result) + '\n';
    }
    result["changed"] = outcome.result == EditResult::Changed;
    OrderedJson warnings = OrderedJson::array();
    for (const EditWarning& warning : outcome.warnings) {
      warnings.push_back({{"file", warning.file},
                          {"property", warning.property},
                          {"kind", warningKindName(warning.kind)},
                          {"detail", warning.detail}});
    }
    // The record goes in as the record writer wrote it, without its line end.
    const std::optional<std::string> record = this->record(relative);
    std::string line = jsonLine(result);
    line.pop_back();
    line += ",\"record\":" + (record ? record->substr(0, record->size() - 1) : std::string("null"));
    return line + ",\"warnings\":" + jsonLine(warnings) + "}\n";
  }

  std::string folder_;
  std::string token_;
  int port_ = 0;
  httplib::Server server_;
  std::mutex saves_;
  std::optional<BaseFolder> baseFolder_;  // the folder, open: every read and save stays beneath it
};

}  // namespace

int serveFolder(const std::string& folder, int port, bool openBrowser) {
  MusicServer server(folder, freshToken());
  if (!server.enterFolder()) {
    printErrorLine(errFileNotFound, standardDescription(errFileNotFound), folder);
    return kFailure;
  }
  const int bound = server.bind(port);
  if (bound < 0) {
    std::cerr << "tagdeck: cannot listen on 127.0.0.1:" << port << '\n';
    return kFailure;
  }
  const std::string address = "http://127.0.0.1:" + std::to_string(bound) + "/?token=" + server.token();
  std::cout << address << std::endl;
  const auto redirectPage = openBrowser ? openInBrowser(address) : nullptr;
  server.listen();
  return kSuccess;
}

}  // namespace tagdeck::cli
