/*
 * Tests for FrameList, an ordered list of shared Frame pointers addressed by positions starting at
 * 1. The fixture makes three distinct TextFrames, and addXYZ appends them, so position 1 is x and
 * count is 3. The tests cover order and removal shifts, and that the same pointer can fill two
 * slots. They also cover range and key errors, which all carry the list's name as source, and the
 * list's shared ownership.
 */
#include "frames/frame_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "frames/text_frame.h"
#include "support/errors.h"
#include "tagdeck/error.h"

namespace tagdeck::frames {
namespace {

using testing::errorNumberOf;

// Copies from begin() to end() so a test can compare the whole order against one vector.
std::vector<FramePtr> inOrder(const FrameList& frames) { return std::vector<FramePtr>(frames.begin(), frames.end()); }

class FrameListTest : public ::testing::Test {
 protected:
  FramePtr x = std::make_shared<TextFrame>();
  FramePtr y = std::make_shared<TextFrame>();
  FramePtr z = std::make_shared<TextFrame>();
  FrameList frames;

  void addXYZ() {
    frames.add(x);
    frames.add(y);
    frames.add(z);
  }
};

TEST_F(FrameListTest, NewListIsEmpty) {
  EXPECT_EQ(frames.count(), 0);
  frames.clear();
  EXPECT_EQ(frames.count(), 0);
  EXPECT_TRUE(inOrder(frames).empty());
}

TEST_F(FrameListTest, KeepsFramesInTheOrderAdded) {
  addXYZ();
  EXPECT_EQ(frames.count(), 3);
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{x, y, z}));
  EXPECT_EQ(frames.item(1), x);
  EXPECT_EQ(frames.item(3), z);
}

TEST_F(FrameListTest, RemovingMovesLaterFramesUp) {
  addXYZ();
  frames.remove(1);
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{y, z}));
  EXPECT_EQ(frames.item(1), y);
  frames.remove(2);
  // After the first removal y, z sit at 1 and 2, so removing 2 drops z.
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{y}));
}

TEST_F(FrameListTest, SameFrameAddedTwiceTakesTwoPositions) {
  frames.add(x);
  frames.add(x);
  EXPECT_EQ(frames.count(), 2);
  EXPECT_EQ(frames.item(1), frames.item(2));
}

TEST_F(FrameListTest, PositionOutsideOneToCountIsOutOfRangeAndChangesNothing) {
  addXYZ();
  // The extreme values check that the range test does not wrap, and that failed removals leave x,
  // y, z in place.
  for (int32_t position : {0, -1, 4, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(errorNumberOf([&] { frames.item(position); }), errSubscriptOutOfRange) << position;
    EXPECT_EQ(errorNumberOf([&] { frames.remove(position); }), errSubscriptOutOfRange) << position;
  }
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{x, y, z}));
}

TEST_F(FrameListTest, NoKeyEverMatches) {
  addXYZ();
  // No string key ever matches, be it empty, numeric-looking or a frame code; the list never
  // changes.
  for (const std::string key : {"", "1", "TIT2"}) {
    EXPECT_EQ(errorNumberOf([&] { frames.item(key); }), errInvalidCall) << key;
    EXPECT_EQ(errorNumberOf([&] { frames.remove(key); }), errInvalidCall) << key;
  }
  EXPECT_EQ(frames.count(), 3);
}

TEST_F(FrameListTest, ErrorsNameTheList) {
  // List errors carry just "FrameList" as source, with no routine suffix, for both position and
  // key lookups.
  EXPECT_EQ(testing::raisedError([&] { frames.item(1); }).source(), "FrameList");
  EXPECT_EQ(testing::raisedError([&] { frames.item("TIT2"); }).source(), "FrameList");
}

TEST_F(FrameListTest, ClearDropsOnlyTheListsReferences) {
  addXYZ();
  // Once y's outside reference is dropped, clear must free it, and x is left with only the
  // fixture's reference.
  std::weak_ptr<Frame> watched = y;
  y.reset();
  frames.clear();
  EXPECT_EQ(frames.count(), 0);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(x.use_count(), 1);
}

TEST_F(FrameListTest, FramesHeldElsewhereOutliveTheList) {
  FramePtr kept;
  {
    FrameList scoped;
    scoped.add(std::make_shared<TextFrame>());
    kept = scoped.item(1);
  }
  EXPECT_EQ(kept.use_count(), 1);
  kept->setData("still here");
  // Ten characters, the added terminator and the encoding byte make 12.
  EXPECT_EQ(kept->bodySize(), 12);
}

}  // namespace
}  // namespace tagdeck::frames
