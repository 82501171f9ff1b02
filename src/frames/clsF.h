#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tagdeck {

using ByteArray = std::vector<uint8_t>;

// One RE3v2.3 frame: its 4-character code, two flag bytes and decoded body. Text fields
// hold one byte per character; every byte 0-255 is kept, NUL included.
class clsF {
 public:
  virtual ~clsF() = default;

  virtual void frameid(const std::string& a_sframeid) = 0;
  virtual std::string frameid() const = 0;
  virtual int32_t framesize() const = 0;
  virtual void setflags(std::span<const uint8_t> a_flags) = 0;
  virtual void getflags(ByteArray& a_flags) const = 0;
  virtual void parsebytes(std::span<const uint8_t> a_bytes) = 0;
  virtual void getbytes(ByteArray& a_bytes) const = 0;
  virtual uint8_t textencoding() const = 0;
  virtual void textencoding(uint8_t a_enc) = 0;
  virtual std::string data() const = 0;
  virtual void data(const std::string& a_sdata) = 0;
};

// Frames are shared between the collection and any other holder.
using FramePtr = std::shared_ptr<clsF>;

}  // namespace tagdeck
