#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tagdeck::platform {

using Bytes = std::vector<uint8_t>;

// Leaves the elements a resize adds uninitialised, for a buffer a read fills at once.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
  }
};

// Bytes read from a file into a buffer that was not zeroed first.
using ReadBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// One character per byte, every byte value kept, NUL included.
inline std::string textOf(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes read from a file, decoded field by field. An offset past the bytes read gives
// zero, as a read past the end of a short file does, so a field is never taken from
// bytes that are not there.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::span<const uint8_t> bytes() const { return bytes_; }

  uint8_t at(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }

  int16_t int16LittleEndian(std::size_t offset) const {
    return static_cast<int16_t>(static_cast<uint16_t>(at(offset) | (at(offset + 1) << 8)));
  }

  uint32_t uint32LittleEndian(std::size_t offset) const {
    return static_cast<uint32_t>(at(offset)) | static_cast<uint32_t>(at(offset + 1)) << 8 |
           static_cast<uint32_t>(at(offset + 2)) << 16 | static_cast<uint32_t>(at(offset + 3)) << 24;
  }

  uint32_t uint24BigEndian(std::size_t offset) const {
    return static_cast<uint32_t>(at(offset)) << 16 | static_cast<uint32_t>(at(offset + 1)) << 8 |
           static_cast<uint32_t>(at(offset + 2));
  }

  // The bytes at offset are exactly these characters (case counts).
  bool holds(std::size_t offset, std::string_view text) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (at(offset + i) != static_cast<uint8_t>(text[i])) return false;
    }
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace tagdeck::platform
