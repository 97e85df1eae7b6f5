// A press and release of the left button as a click or a drag: the slack of a click, the drag's
// first step from the press, Ctrl.
#include "scene/click_or_drag.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumivex {
namespace {

TEST(ClickOrDrag, TellsAClickFromADragAndStepsTheDragFromThePress) {
  struct TCase {
    const char* Name;
    bool CtrlAtPress;
    std::vector<TPointerPosition> Moves;
    std::vector<TDragStep> Steps;  // one per move
    TPointerPosition ReleaseAt;
    bool CtrlAtRelease;
    TRelease Released;
  };
  // Every press is at (100, 100).
  const TCase cases[] = {
      {"no move at all", false, {}, {}, {100, 100}, false, {true, {}}},
      {"two pixels along a row", false, {{102, 100}}, {{}}, {102, 100}, false, {true, {}}},
      {"two pixels up", false, {{100, 98}}, {{}}, {100, 98}, false, {true, {}}},
      {"the release two pixels away without a move", false, {}, {}, {98, 100}, false, {true, {}}},
      // (2, 2) is 2.8 pixels from the press: past the slack, though neither part is.
      {"two and two is a drag", false, {{102, 102}}, {{2, 2}}, {102, 102}, false, {false, {}}},
      {"three pixels: the whole movement at once",
       false,
       {{103, 100}},
       {{3, 0}},
       {103, 100},
       false,
       {false, {}}},
      {"moves within the slack turn nothing, then all of it",
       false,
       {{101, 100}, {101, 101}, {104, 101}, {105, 99}},
       {{}, {}, {4, 1}, {1, -2}},
       {105, 99},
       false,
       {false, {}}},
      {"back within the slack stays a drag",
       false,
       {{110, 100}, {100, 100}},
       {{10, 0}, {-10, 0}},
       {100, 100},
       false,
       {false, {}}},
      {"the release's own movement is the drag's last step",
       false,
       {{105, 100}},
       {{5, 0}},
       {107, 103},
       false,
       {false, {2, 3}}},
      {"a release beyond the slack without a move drags",
       false,
       {},
       {},
       {97, 100},
       false,
       {false, {-3, 0}}},
      {"Ctrl at the press is no click", true, {}, {}, {100, 100}, false, {false, {}}},
      {"Ctrl at the release is no click", false, {}, {}, {100, 100}, true, {false, {}}},
      {"Ctrl does not stop a drag", true, {{104, 100}}, {{4, 0}}, {104, 100}, true, {false, {}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClickOrDrag gesture;
    gesture.Press({100, 100}, c.CtrlAtPress);
    for (std::size_t k = 0; k < c.Moves.size(); ++k) {
      EXPECT_EQ(gesture.Move(c.Moves[k]), c.Steps[k]) << "move " << k;
    }
    EXPECT_EQ(gesture.Release(c.ReleaseAt, c.CtrlAtRelease), c.Released);
    EXPECT_FALSE(gesture.Pressed());
  }
}

TEST(ClickOrDrag, DoesNothingWithoutAPressAndStartsAfreshAtEach) {
  TClickOrDrag gesture;
  EXPECT_EQ(gesture.Move({50, 50}), TDragStep{});
  EXPECT_EQ(gesture.Release({50, 50}, false), TRelease{});
  gesture.Press({0, 0}, false);
  EXPECT_EQ(gesture.Move({10, 0}), (TDragStep{10, 0}));
  EXPECT_TRUE(gesture.Dragging());
  gesture.Press({20, 20}, false);  // a press whose release was never seen
  EXPECT_FALSE(gesture.Dragging());
  EXPECT_EQ(gesture.Move({21, 21}), TDragStep{});
  EXPECT_EQ(gesture.Release({21, 21}, false), (TRelease{true, {}}));
  EXPECT_EQ(gesture.Release({21, 21}, false), TRelease{});  // the second release is none
}

}  // namespace
}  // namespace lumivex
