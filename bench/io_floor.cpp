// io_floor: the least I/O that the work of `tagdeck read`, `scan` and `save` needs, done with
// plain system calls and no parsing or printing, so bench/run can set the command's time
// against what this machine cannot go below. It also makes bench/run's corpus, because
// 20,000 files want one process, not 20,000.
//
//   io_floor read FILE...                 open, fstat, two preads (three for a tag past 4 KiB), close
//   io_floor scan [--jobs N] DIR...       the walk, the byte-order sort, then the reads on N threads
//   io_floor save FILE                    the safe rewrite of one file through a temporary beside it
//   io_floor corpus DIR COUNT PER_FOLDER  sparse MP3-shaped files in DIR/dNNN/fNNNNNN.mp3
//   io_floor big FILE MEGABYTES           one MP3-shaped file of real (non-sparse) bytes
//
// Google Benchmark is linked in by bench/CMakeLists.txt but not used: the figures that matter
// here are whole-process times taken from outside, next to the command's own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ReadRE3 reads this much of the start of a file before it knows how long the tag is.
constexpr std::size_t kStartWindow = 4096;
constexpr std::size_t kEndRecord = 128;
constexpr std::size_t kTagHeader = 10;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "io_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

[[noreturn]] void usage() {
  std::fputs(
      "usage: io_floor read FILE...\n"
      "       io_floor scan [--jobs N] DIR...\n"
      "       io_floor save FILE\n"
      "       io_floor corpus DIR COUNT PER_FOLDER\n"
      "       io_floor big FILE MEGABYTES\n",
      stderr);
  std::exit(2);
}

// The whole tag's length (header included) from its first bytes; 0 when there is no tag.
uint64_t tagLength(const unsigned char* start, std::size_t have) {
  if (have < kTagHeader || std::memcmp(start, "RE3", 3) != 0) return 0;
  uint64_t size = 0;
  for (int i = 6; i < 10; ++i) size = (size << 7) | (start[i] & 0x7F);
  return size + kTagHeader;
}

void preadAll(int fd, unsigned char* buffer, std::size_t count, uint64_t offset, const char* path) {
  ssize_t got = pread(fd, buffer, count, static_cast<off_t>(offset));
  if (got < 0) fail(path);
}

// The floor of ReadRE3: what it must read, in as few calls as the layout allows.
void readOne(const char* path, std::vector<unsigned char>& buffer) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  struct stat info;
  if (fstat(fd, &info) != 0) fail(path);
  const uint64_t length = static_cast<uint64_t>(info.st_size);
  const std::size_t first = static_cast<std::size_t>(std::min<uint64_t>(kStartWindow, length));
  if (buffer.size() < kStartWindow) buffer.resize(kStartWindow);
  preadAll(fd, buffer.data(), first, 0, path);
  // A tag longer than the window is read to its end plus one window of audio after it.
  const uint64_t tag = tagLength(buffer.data(), first);
  if (tag > kStartWindow && length > kStartWindow) {
    const uint64_t wanted = std::min<uint64_t>(tag + kStartWindow, length) - kStartWindow;
    if (buffer.size() < kStartWindow + wanted) buffer.resize(kStartWindow + wanted);
    preadAll(fd, buffer.data() + kStartWindow, wanted, kStartWindow, path);
  }
  if (length > kStartWindow) {
    unsigned char last[kEndRecord];
    preadAll(fd, last, std::min<uint64_t>(kEndRecord, length), length - std::min<uint64_t>(kEndRecord, length),
             path);
  }
  close(fd);
}

bool isMp3Name(const char* name) {
  std::size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* tail = name + n - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 'm' && (tail[2] | 0x20) == 'p' && tail[3] == '3';
}

// readdir's d_type saves a stat per entry; only a file system that leaves it unknown pays one.
void walk(const std::string& folder, std::vector<std::string>& files) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) fail(folder);
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += name;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info;
      if (lstat(path.c_str(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR) walk(path, files);
    else if (type == DT_REG && isMp3Name(name)) files.push_back(std::move(path));
  }
  closedir(dir);
}

int readFiles(int count, char** paths) {
  std::vector<unsigned char> buffer;
  for (int i = 0; i < count; ++i) readOne(paths[i], buffer);
  return 0;
}

int scanFolders(int count, char** folders, unsigned jobs) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) walk(folders[i], files);
  std::sort(files.begin(), files.end());
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    std::vector<unsigned char> buffer;
    for (std::size_t index = next++; index < files.size(); index = next++) readOne(files[index].c_str(), buffer);
  };
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < jobs; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  std::printf("%zu files\n", files.size());
  return 0;
}

void writeAll(int fd, const unsigned char* data, std::size_t count, const std::string& path) {
  while (count > 0) {
    ssize_t put = write(fd, data, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail(path);
    }
    data += put;
    count -= static_cast<std::size_t>(put);
  }
}

// copy_file_range keeps the audio in the kernel; the loop below is for file systems that refuse it.
void copyRange(int from, uint64_t offset, int to, uint64_t count, const std::string& path) {
  loff_t in = static_cast<loff_t>(offset);
  while (count > 0) {
    ssize_t moved = copy_file_range(from, &in, to, nullptr, count, 0);
    if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
    if (moved < 0) fail(path);
    if (moved == 0) return;
    count -= static_cast<uint64_t>(moved);
  }
  std::vector<unsigned char> buffer(1 << 20);
  while (count > 0) {
    ssize_t got = pread(from, buffer.data(), std::min<uint64_t>(count, buffer.size()), in);
    if (got <= 0) fail(path);
    writeAll(to, buffer.data(), static_cast<std::size_t>(got), path);
    in += got;
    count -= static_cast<uint64_t>(got);
  }
}

// The same durable result as a tag save: a new file holding tag, audio and end record, made
// safe on disk before it takes the old one's name, then the folder entry made safe too. The
// tag written is the old one, so the file stays valid for the command's next save.
int saveFile(const std::string& path) {
  int from = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) fail(path);
  struct stat info;
  if (fstat(from, &info) != 0) fail(path);
  const uint64_t length = static_cast<uint64_t>(info.st_size);

  std::vector<unsigned char> start(std::min<uint64_t>(kStartWindow, length));
  preadAll(from, start.data(), start.size(), 0, path.c_str());
  uint64_t tag = std::min(tagLength(start.data(), start.size()), length);
  if (tag > start.size()) {
    std::size_t had = start.size();
    start.resize(static_cast<std::size_t>(tag));
    preadAll(from, start.data() + had, start.size() - had, had, path.c_str());
  }
  unsigned char record[kEndRecord] = {};
  bool hasRecord = false;
  if (length >= tag + kEndRecord) {
    preadAll(from, record, kEndRecord, length - kEndRecord, path.c_str());
    hasRecord = std::memcmp(record, "TAG", 3) == 0;
  }
  const uint64_t audioEnd = length - (hasRecord ? kEndRecord : 0);

  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string temp = path + ".floor-new";
  int to = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (to < 0) fail(temp);
  if (fchmod(to, info.st_mode & 0777) != 0) fail(temp);
  writeAll(to, start.data(), static_cast<std::size_t>(tag), temp);
  copyRange(from, tag, to, audioEnd - tag, temp);
  if (hasRecord) writeAll(to, record, kEndRecord, temp);
  if (fsync(to) != 0) fail(temp);
  if (close(to) != 0) fail(temp);
  if (rename(temp.c_str(), path.c_str()) != 0) fail(temp);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail(folder);
  if (fsync(dir) != 0) fail(folder);
  close(dir);
  close(from);
  return 0;
}

// --- corpus -----------------------------------------------------------------------------

void putFrame(std::vector<unsigned char>& tag, const char* id, const std::string& text) {
  const uint32_t size = static_cast<uint32_t>(text.size() + 1);
  tag.insert(tag.end(), id, id + 4);
  for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<unsigned char>(size >> shift));
  tag.push_back(0);
  tag.push_back(0);
  tag.push_back(0);  // ISO-8859-1
  tag.insert(tag.end(), text.begin(), text.end());
}

// A tag of a few hundred bytes whose length is a multiple of 257, so the audio after it
// starts on no block boundary; then the first MPEG frame header.
std::vector<unsigned char> tagAndFrame(uint64_t number) {
  std::vector<unsigned char> tag = {'R', 'E', '3', 3, 0, 0, 0, 0, 0, 0};
  const std::string n = std::to_string(number);
  putFrame(tag, "TIT2", "Title " + n);
  putFrame(tag, "TPE1", "Artist " + std::to_string(number % 97));
  putFrame(tag, "TALB", "Album " + std::to_string(number % 53));
  putFrame(tag, "TYER", std::to_string(1960 + number % 60));
  putFrame(tag, "TRCK", std::to_string(1 + number % 20) + "/20");
  putFrame(tag, "TCON", "(17)Rock");
  putFrame(tag, "TCOM", "Composer " + n + std::string(number % 120, 'x'));
  putFrame(tag, "TENC", "io_floor corpus");
  const std::size_t total = (tag.size() + 256) / 257 * 257;
  tag.resize(total, 0);
  const uint32_t size = static_cast<uint32_t>(total - kTagHeader);
  for (std::size_t i = 0; i < 4; ++i) tag[6 + i] = static_cast<unsigned char>((size >> (7 * (3 - i))) & 0x7F);
  constexpr unsigned char kMpegHeader[] = {0xFF, 0xFB, 0x90, 0x64};
  tag.insert(tag.end(), std::begin(kMpegHeader), std::end(kMpegHeader));
  return tag;
}

void putText(unsigned char* field, std::size_t width, const std::string& text) {
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

std::vector<unsigned char> endRecord(uint64_t number) {
  std::vector<unsigned char> record(kEndRecord, 0);
  std::memcpy(record.data(), "TAG", 3);
  putText(record.data() + 3, 30, "Title " + std::to_string(number));
  putText(record.data() + 33, 30, "Artist " + std::to_string(number % 97));
  putText(record.data() + 63, 30, "Album " + std::to_string(number % 53));
  putText(record.data() + 93, 4, std::to_string(1960 + number % 60));
  putText(record.data() + 97, 28, "io_floor corpus");
  record[126] = static_cast<unsigned char>(1 + number % 20);
  record[127] = 17;
  return record;
}

void makeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return;
  const std::size_t slash = path.find_last_of('/');
  if (errno != ENOENT || slash == std::string::npos || slash == 0) fail(path);
  makeFolder(path.substr(0, slash));
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) fail(path);
}

// Sparse files of 4 to 8 MiB: only the tag's and the end record's blocks take disk space.
int makeCorpus(const std::string& root, uint64_t count, uint64_t perFolder) {
  makeFolder(root);
  char name[64];
  for (uint64_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/d%03llu", static_cast<unsigned long long>(i / perFolder));
    std::string folder = root + name;
    if (i % perFolder == 0) makeFolder(folder);
    std::snprintf(name, sizeof name, "/f%06llu.mp3", static_cast<unsigned long long>(i));
    std::string path = folder + name;
    const uint64_t length = (4ull << 20) + (i * 2654435761ull) % (4ull << 20);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(path);
    std::vector<unsigned char> start = tagAndFrame(i);
    writeAll(fd, start.data(), start.size(), path);
    if (ftruncate(fd, static_cast<off_t>(length)) != 0) fail(path);
    std::vector<unsigned char> record = endRecord(i);
    if (pwrite(fd, record.data(), record.size(), static_cast<off_t>(length - kEndRecord)) != kEndRecord) fail(path);
    close(fd);
  }
  std::printf("%llu files\n", static_cast<unsigned long long>(count));
  return 0;
}

// Real bytes all the way, so a copy moves data and an fsync writes it; a cheap generator
// is enough since nothing here compresses or deduplicates.
int makeBig(const std::string& path, uint64_t megabytes) {
  const uint64_t length = megabytes << 20;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(path);
  std::vector<unsigned char> start = tagAndFrame(0);
  writeAll(fd, start.data(), start.size(), path);
  uint64_t written = start.size();
  std::vector<unsigned char> block(1 << 20);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  while (written < length - kEndRecord) {
    for (std::size_t i = 0; i < block.size(); i += 8) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      std::memcpy(block.data() + i, &state, 8);
    }
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(block.size(), length - kEndRecord - written));
    writeAll(fd, block.data(), count, path);
    written += count;
  }
  std::vector<unsigned char> record = endRecord(0);
  writeAll(fd, record.data(), record.size(), path);
  // Flushed now so that no save pays for the making of its input.
  if (fsync(fd) != 0) fail(path);
  close(fd);
  return 0;
}

uint64_t number(const char* text) {
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value == 0) usage();
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) usage();
  const std::string mode = argv[1];
  if (mode == "read") return readFiles(argc - 2, argv + 2);
  if (mode == "scan") {
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    int at = 2;
    if (std::strcmp(argv[at], "--jobs") == 0) {
      if (argc < 5) usage();
      jobs = static_cast<unsigned>(std::min<uint64_t>(number(argv[at + 1]), 1024));
      at += 2;
    }
    if (argc < at + 1) usage();
    return scanFolders(argc - at, argv + at, jobs);
  }
  if (mode == "save" && argc == 3) return saveFile(argv[2]);
  if (mode == "corpus" && argc == 5) return makeCorpus(argv[2], number(argv[3]), number(argv[4]));
  if (mode == "big" && argc == 4) return makeBig(argv[2], number(argv[3]));
  usage();
}
