// Every vector path against the scalar reference, bit for bit, over random pictures, sizes (odd
// ones included), strides, screens, row skips, brightness values, filter levels and compare
// flags; the destination is sized exactly and a guard band around it must stay untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "core/player_state.h"
#include "tests/video/blit_test_support.h"

namespace {

// Each iteration picks one blitter and compares every available vector path with the reference.
constexpr int kIterations = 4000;

struct RandomCase {
  size_t blitter;
  int32_t width, height, lumaPadding, chromaPadding;
  int32_t screenWidth, screenHeight;
  BlitCall call;
  // The chance, in percent, that each byte of the previous picture differs from the current one.
  int changedPercent;
  // Colours that stay clear of the limits at brightness 0, so that no dithering chain clamps
  // and none forgets its carried error.
  bool mild;

  // Printed with every failure so the failing case can be rebuilt by hand.
  std::string Describe() const {
    std::ostringstream text;
    text << AllBlitters()[blitter].name << " " << width << "x" << height << " strides +"
         << lumaPadding << "/+" << chromaPadding << " screen " << screenWidth << "x" << screenHeight
         << " skip " << call.rowSkip << " filter " << call.filterLevel << " brightness "
         << call.brightness << " compare " << call.compare << " changed " << changedPercent << "%"
         << (mild ? " mild" : "");
    return text.str();
  }
};

// Both ends are inclusive.
int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(random);
}

RandomCase MakeCase(std::mt19937& random) {
  RandomCase c{};
  c.blitter = Between(random, 0, static_cast<int32_t>(AllBlitters().size()) - 1);
  // Half the time the width is 1; otherwise it is drawn from 1..201, which covers odd widths and
  // widths past one register.
  c.width = Between(random, 1, 1 + Between(random, 0, 1) * 200);
  c.height = Between(random, 1, 48);
  // Padding is zero half the time and otherwise 1..37 bytes past the row, so strides that differ
  // from the width are exercised.
  c.lumaPadding = Between(random, 0, 1) * Between(random, 0, 37);
  c.chromaPadding = Between(random, 0, 1) * Between(random, 0, 19);
  c.screenWidth = Between(random, 8, 260);
  c.screenHeight = Between(random, 8, 260);
  const int32_t brightnesses[] = {0, 10, -10, 100, -150, 250, -400, 3000, -3000};
  // rowSkip may be negative; half the brightness values come from the listed extremes and half
  // from -300..300.
  c.call = {.rowSkip = Between(random, -3, 40),
            .filterLevel = Between(random, 0, 1),
            .brightness = Between(random, 0, 1) ? brightnesses[Between(random, 0, 8)]
                                                : Between(random, -300, 300),
            .compare = Between(random, 0, 1)};
  // At 95 % some strips change wholly and some in part, side by side on one row.
  const int percents[] = {0, 5, 50, 95, 100};
  c.changedPercent = percents[Between(random, 0, 4)];
  // One case in three is mild.
  c.mild = Between(random, 0, 2) == 0;
  return c;
}

// The destination the blitter may write: lines, pitch and line length after cropping.
size_t DestinationPixels(const RandomCase& c) {
  const std::string name = AllBlitters()[c.blitter].name;
  const bool rotated = name.find("Rotated") != std::string::npos;
  const bool doubled = name.find("Double") != std::string::npos;
  const int32_t across = rotated ? c.screenHeight : c.screenWidth;
  const int32_t down = rotated ? c.screenWidth : c.screenHeight;
  int32_t width = c.width, height = c.height;
  if (doubled) {
    // A doubled picture is cropped to half the screen, e.g. width 150 on a 260-wide screen becomes
    // 130.
    if (2 * width > across) width = across >> 1;
    if (2 * height > down) height = down >> 1;
  } else {
    width = std::min(width, across);
    height = std::min(height, down);
  }
  const int32_t lines = (rotated ? width : height) * (doubled ? 2 : 1);
  const int32_t length = (rotated ? height : width) * (doubled ? 2 : 1);
  // A negative row skip adds nothing: width 8, skip 3 gives pitch 11, and with 4 lines the
  // destination is 3 * 11 + 8 = 41 pixels.
  const int32_t pitch = std::max((rotated ? height : width) + std::max(c.call.rowSkip, 0), length);
  // An empty crop gives 0 rather than (0 - 1) * pitch.
  return lines == 0 || length == 0 ? 0 : static_cast<size_t>(lines - 1) * pitch + length;
}

TestPicture ChangedCopy(const TestPicture& picture, int percent, std::mt19937& random) {
  TestPicture copy = picture;
  for (auto* plane : {&copy.luma, &copy.cr, &copy.cb}) {
    for (uint8_t& v : *plane) {
      // Adding 1..255 modulo 256 guarantees that a chosen byte really changes.
      if (Between(random, 0, 99) < percent) v = static_cast<uint8_t>(v + Between(random, 1, 255));
    }
  }
  return copy;
}

std::vector<uint16_t> Blit(BlitPath path, const RandomCase& c, const TestPicture& picture,
                           size_t pixels) {
  EXPECT_TRUE(UseBlitPath(path));
  // The screen size is global player state that the blitters read, so it is set before each run.
  screenWidth = c.screenWidth;
  screenHeight = c.screenHeight;
  // The canvas is exactly as large as the area the blitter may write, so any write beyond it lands
  // in the guard band.
  TestCanvas canvas(static_cast<int32_t>(pixels), 1);
  RunBlitter(AllBlitters()[c.blitter].blitter, picture, canvas.Destination(), c.call);
  EXPECT_TRUE(canvas.GuardIntact()) << BlitPathName(path) << ": " << c.Describe();
  return canvas.pixels;
}

TEST(BlitterEquivalence, VectorPathsMatchTheReference) {
  std::vector<BlitPath> paths = AvailablePaths();
  // The reference is the baseline, so only the other paths are compared against it.
  paths.erase(std::remove(paths.begin(), paths.end(), BlitPath::Reference), paths.end());
  if (paths.empty()) GTEST_SKIP() << "no vector path runs on this machine";
  // Restored at the end so later tests run on the path that was selected before this one.
  const BlitPath chosen = CurrentBlitPath();
  // A fixed seed makes any failure repeat exactly.
  std::mt19937 random(20261210);
  // Stops after the first failing iteration rather than flooding the log.
  for (int iteration = 0; iteration < kIterations && !HasFailure(); ++iteration) {
    const RandomCase c = MakeCase(random);
    TestPicture picture(c.width, c.height, c.lumaPadding, c.chromaPadding);
    if (c.mild) {
      picture.Randomize(random, 60, 180, 108, 148);
    } else {
      picture.Randomize(random);
    }
    const TestPicture previous = ChangedCopy(picture, c.changedPercent, random);
    RandomCase withPrevious = c;
    // Every path gets the same previous picture, so with compare set they keep and rewrite the
    // same pixels.
    withPrevious.call.previous = &previous;
    const size_t pixels = DestinationPixels(c);
    const std::vector<uint16_t> expected = Blit(BlitPath::Reference, withPrevious, picture, pixels);
    for (BlitPath path : paths) {
      const std::vector<uint16_t> actual = Blit(path, withPrevious, picture, pixels);
      const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
      EXPECT_TRUE(mismatch.first == expected.end())
          << BlitPathName(path) << " differs at pixel "
          << (mismatch.first - expected.begin()) - static_cast<ptrdiff_t>(TestCanvas::kGuard)
          << " of " << pixels << ": " << c.Describe();
    }
  }
  UseBlitPath(chosen);
}

#if defined(__aarch64__)
// Every aarch64 build carries the NEON path, so the tests above must have covered it.
TEST(BlitterEquivalence, NeonRunsOnAarch64) {
  EXPECT_TRUE(BlitPathAvailable(BlitPath::Neon));
}
#endif

}  // namespace
