/*
 * Tests for clsF2, an ordered list of shared frame pointers addressed by positions that start at
 * 1. The fixture makes three distinct clsTF frames, and addXYZ appends them, so position 1 is x
 * and count is 3. The tests check order, how removal shifts later frames, duplicates and range
 * errors, and that key lookup always fails. They also check that the list shares ownership with
 * its callers rather than holding the only reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame_test_support.h"
#include "frames/clsF2.h"
#include "frames/clsTF.h"

namespace tagdeck::testing {
namespace {

// Copies from begin() to end() so a test can compare the whole order against one vector.
std::vector<FramePtr> inOrder(const clsF2& frames) { return std::vector<FramePtr>(frames.begin(), frames.end()); }

class FrameCollection : public ::testing::Test {
 protected:
  FramePtr x = std::make_shared<clsTF>();
  FramePtr y = std::make_shared<clsTF>();
  FramePtr z = std::make_shared<clsTF>();
  clsF2 frames;

  void addXYZ() {
    frames.add(x);
    frames.add(y);
    frames.add(z);
  }
};

TEST_F(FrameCollection, NewCollectionIsEmpty) {
  EXPECT_EQ(frames.count(), 0);
  frames.clear();
  EXPECT_EQ(frames.count(), 0);
  EXPECT_TRUE(inOrder(frames).empty());
}

TEST_F(FrameCollection, KeepsFramesInTheOrderAdded) {
  addXYZ();
  EXPECT_EQ(frames.count(), 3);
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{x, y, z}));
  EXPECT_EQ(frames.item(1), x);
  EXPECT_EQ(frames.item(3), z);
}

TEST_F(FrameCollection, RemovingMovesLaterFramesUp) {
  addXYZ();
  frames.remove(1);
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{y, z}));
  EXPECT_EQ(frames.item(1), y);
  frames.remove(2);
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{y}));
}

TEST_F(FrameCollection, SameFrameAddedTwiceTakesTwoPositions) {
  frames.add(x);
  frames.add(x);
  EXPECT_EQ(frames.count(), 2);
  EXPECT_EQ(frames.item(1), frames.item(2));
}

TEST_F(FrameCollection, PositionOutsideOneToCountIsOutOfRangeAndChangesNothing) {
  addXYZ();
  // The extreme values check that the range test does not wrap. Every value outside 1..3 fails the
  // same way, and afterwards the list still holds x, y, z.
  for (int32_t position : {0, -1, 4, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(errorNumberOf([&] { frames.item(position); }), errSubscriptOutOfRange) << position;
    EXPECT_EQ(errorNumberOf([&] { frames.remove(position); }), errSubscriptOutOfRange) << position;
  }
  EXPECT_EQ(inOrder(frames), (std::vector<FramePtr>{x, y, z}));
}

TEST_F(FrameCollection, NoKeyEverMatches) {
  addXYZ();
  // Any string key is refused with errInvalidCall, whether it is empty, looks numeric or is a
  // frame code.
  for (const std::string key : {"", "1", "TIT2"}) {
    EXPECT_EQ(errorNumberOf([&] { frames.item(key); }), errInvalidCall) << key;
    EXPECT_EQ(errorNumberOf([&] { frames.remove(key); }), errInvalidCall) << key;
  }
  EXPECT_EQ(frames.count(), 3);
}

TEST_F(FrameCollection, ClearDropsOnlyTheCollectionsReferences) {
  addXYZ();
  // Once y's outside reference is gone, clear must free it, and x is left with only the fixture's
  // own reference.
  std::weak_ptr<clsF> watched = y;
  y.reset();
  frames.clear();
  EXPECT_EQ(frames.count(), 0);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(x.use_count(), 1);
}

TEST_F(FrameCollection, FramesHeldElsewhereOutliveTheCollection) {
  FramePtr kept;
  {
    clsF2 scoped;
    scoped.add(std::make_shared<clsTF>());
    kept = scoped.item(1);
  }
  EXPECT_EQ(kept.use_count(), 1);
  kept->data("still here");
  // Ten characters, the terminator that data adds and the encoding byte make 12.
  EXPECT_EQ(kept->framesize(), 12);
}

}  // namespace
}  // namespace tagdeck::testing
