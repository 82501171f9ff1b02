#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "frames/clsF2.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_layout.h"

namespace tagdeck {

// The RE3v2.3 tag engine: the frames of one file's tag, read from, written to and
// stripped from the file. It never raises to its caller: writes and strips report
// failure through IError (10).
class clsTv2 {
 public:
  clsTv2();
  ~clsTv2();
  clsTv2(const clsTv2&) = delete;
  clsTv2& operator=(const clsTv2&) = delete;

  int16_t IError = 0;

  bool hastag() const noexcept;
  void readtag(const std::string& a_sfile);
  void writetag(const std::string& a_sfile, bool a_bignorereadonly);
  void removetag(const std::string& a_sfile, bool a_bignorereadonly);
  std::string getframevalue(eFrameId a_eframeid) const;
  void setframevalue(eFrameId a_eframeid, const std::string& a_sdata);

  const clsF2& frames() const noexcept { return *m_oFrames; }

 private:
  void AddTextFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body);
  void AddCommentFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body);
  void AddUrlFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body);
  void AddTextFrame(const std::string& a_scode, const std::string& a_svalue);
  void AddCommentFrame(const std::string& a_scode, const std::string& a_svalue);
  void AddUrlFrame(const std::string& a_scode, const std::string& a_svalue);
  void AddFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body);
  void AddFrame(eFrameKind a_ekind, const std::string& a_scode, const std::string& a_svalue);

  std::unique_ptr<clsF2> m_oFrames;
  bool m_bHasTag = false;
};

}  // namespace tagdeck
