/*
 * Keeps the frames of one file's tag in a frame collection and moves them between that collection
 * and the file. readtag clears the collection, checks the header's id and version, reads the
 * declared body and adds each walked frame of a modelled kind. getframevalue and setframevalue
 * then read or change the first frame with a value's code, and setframevalue adds a frame when
 * none has it. writetag builds a tag from the collection plus the frames carried from a
 * same-version tag already in the file, and rewrites the file with it; removetag rewrites the file
 * with an empty prefix. Every failure is caught: reads keep what was added, and writes set IError.
 */
#include "tagv2/clsTv2.h"

#include <utility>
#include <vector>

#include "platform/file.h"
#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"
#include "tagv2/safe_replace.h"
#include "tagv2/size_codec.h"
#include "tagv2/tag_frames.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace tagdeck {
namespace {

constexpr int16_t kWriteFailed = 10;

// NULs become spaces (they are the format's terminators), then the spaces at either end go.
std::string CleanedValue(std::string a_svalue) {
  for (char& c : a_svalue) {
    if (c == '\0') c = ' ';
  }
  const auto first = a_svalue.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = a_svalue.find_last_not_of(' ');
  return a_svalue.substr(first, last - first + 1);
}

TagHeaderRecord ReadTagHeader(platform::File& a_file) {
  // A file shorter than a header reads as if zeros followed it.
  return ParseTagHeader(a_file.readZeroFilled(0, kTagHeaderLength));
}

}  // namespace

clsTv2::clsTv2() : m_oFrames(std::make_unique<clsF2>()) {}

clsTv2::~clsTv2() = default;

bool clsTv2::hastag() const noexcept { return m_bHasTag; }

void clsTv2::readtag(const std::string& a_sfile) {
  // The collection is cleared before anything can fail, so after a failed open or read it holds
  // none of the previous file's frames.
  m_oFrames->clear();
  try {
    ByteArray body;
    int32_t size = 0;
    {
      platform::File file(a_sfile, platform::OpenMode::Read);
      const TagHeaderRecord header = ReadTagHeader(file);
      // A tag with the right id but another version counts as none: hastag reports false and no
      // frame is read.
      m_bHasTag = HasTagId(header) && header.Version == kTagVersion;
      if (!m_bHasTag) return;
      size = ByteToLong(header.Size);
      // Only the bytes the file holds are read; the walk takes the rest of the declared size as zeros.
      const uint64_t length = file.length();
      const uint64_t held = length > kTagHeaderLength ? length - kTagHeaderLength : 0;
      // If the header declares 5000 bytes but only 1200 follow it in the file, 1200 are read while
      // size stays 5000 for the walk.
      body = file.readZeroFilled(kTagHeaderLength, static_cast<std::size_t>(std::min<uint64_t>(held, static_cast<uint64_t>(size))));
    }
    // The file is closed when the block above ends, before the walk, so frames are parsed only
    // from the copied body.
    WalkFrames(body, size, [this](const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
      AddFrameFromBytes(a_record, a_body);
      // Every walked frame is handed on whatever its code; AddFrameFromBytes itself drops the
      // kinds the collection does not hold.
      return true;
    });
  } catch (...) {
    // Reading never fails its caller: the frames added so far stay.
  }
}

void clsTv2::writetag(const std::string& a_sfile, bool a_bignorereadonly) {
  // The hourglass is set and events are pumped before the rewrite starts; the default pointer
  // comes back after the try, whether the rewrite returned or threw.
  setMousePointer(mpHourglass);
  doEvents();
  try {
    RewriteSource source = OpenForRewrite(a_sfile, a_bignorereadonly);
    const TagHeaderRecord header = ReadTagHeader(source.file);
    const uint64_t audioStart = AudioPartStart(header, source.length);
    std::vector<ByteArray> carried;
    // Frames are carried only from a tag of kTagVersion; otherwise carried stays empty and the new
    // tag holds only the collection's frames.
    if (HasTagId(header) && header.Version == kTagVersion) {
      carried = CarriedFrames(source.file.readZeroFilled(kTagHeaderLength, static_cast<std::size_t>(audioStart - kTagHeaderLength)));
    }
    const ByteArray tag = BuildTag(*m_oFrames, carried);
    RewriteWithPrefix(source, tag, audioStart);
    // This is set only after the rewrite returns, so a caught failure leaves hastag as it was.
    m_bHasTag = true;
  } catch (...) {
    IError = kWriteFailed;
  }
  setMousePointer(mpDefault);
}

void clsTv2::removetag(const std::string& a_sfile, bool a_bignorereadonly) {
  try {
    RewriteSource source = OpenForRewrite(a_sfile, a_bignorereadonly);
    const TagHeaderRecord header = ReadTagHeader(source.file);
    // Unlike readtag, only the id is checked, so a tag of any version is stripped; with no id the
    // file and the collection are left untouched.
    if (!HasTagId(header)) return;
    RewriteWithPrefix(source, {}, AudioPartStart(header, source.length));
    // The collection is cleared only after the rewrite returns; on failure both it and hastag stay
    // as they were.
    m_oFrames->clear();
    m_bHasTag = false;
  } catch (...) {
    IError = kWriteFailed;
  }
}

std::string clsTv2::getframevalue(eFrameId a_eframeid) const {
  const std::string code = FrameIdToCode(a_eframeid);
  // Only the first frame with the code counts; later frames with the same code, which readtag may
  // add, are never returned.
  for (const FramePtr& frame : *m_oFrames) {
    if (frame->frameid() == code) return CleanedValue(frame->data());
  }
  // An absent frame and one holding only NULs and spaces both give an empty string.
  return {};
}

void clsTv2::setframevalue(eFrameId a_eframeid, const std::string& a_sdata) {
  const std::string code = FrameIdToCode(a_eframeid);
  for (const FramePtr& frame : *m_oFrames) {
    if (frame->frameid() == code) {
      // The first matching frame is changed in place and nothing is added, so a code already
      // present never gains a second frame here.
      frame->data(a_sdata);
      return;
    }
  }
  // With no frame of the code yet, one of the code's kind is added; for fkOther nothing is added
  // and the value is not kept.
  switch (FrameKind(code)) {
    case fkText: AddTextFrame(code, a_sdata); break;
    case fkUrl: AddUrlFrame(code, a_sdata); break;
    case fkComment: AddCommentFrame(code, a_sdata); break;
    case fkOther: break;
  }
}

void clsTv2::AddFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
  switch (FrameKind(a_record.FrameId)) {
    case fkText: AddTextFrameFromBytes(a_record, a_body); break;
    case fkUrl: AddUrlFrameFromBytes(a_record, a_body); break;
    case fkComment: AddCommentFrameFromBytes(a_record, a_body); break;
    case fkOther: break;  // frames the model does not hold are passed over
  }
}

// The three byte builders do the same thing: each adds the frame FrameFromBytes makes from the
// record and body.
void clsTv2::AddTextFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
  m_oFrames->add(FrameFromBytes(a_record, a_body));
}

void clsTv2::AddCommentFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
  m_oFrames->add(FrameFromBytes(a_record, a_body));
}

void clsTv2::AddUrlFrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
  m_oFrames->add(FrameFromBytes(a_record, a_body));
}

void clsTv2::AddTextFrame(const std::string& a_scode, const std::string& a_svalue) { AddFrame(fkText, a_scode, a_svalue); }

void clsTv2::AddCommentFrame(const std::string& a_scode, const std::string& a_svalue) {
  AddFrame(fkComment, a_scode, a_svalue);
}

void clsTv2::AddUrlFrame(const std::string& a_scode, const std::string& a_svalue) { AddFrame(fkUrl, a_scode, a_svalue); }

// The kind picks the frame's class; the id is set before the data, and only then is the frame
// added.
void clsTv2::AddFrame(eFrameKind a_ekind, const std::string& a_scode, const std::string& a_svalue) {
  FramePtr frame = NewFrameOfKind(a_ekind);
  frame->frameid(a_scode);
  frame->data(a_svalue);
  m_oFrames->add(std::move(frame));
}

}  // namespace tagdeck
