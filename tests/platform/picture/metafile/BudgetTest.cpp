// The budget of one file's drawing: records and steps stop once the processor time of the
// whole file is spent, whatever each of them costs, so that no file holds the window longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/error/Error.h"
#include "platform/picture/metafile/Budget.h"

namespace picture::metafile {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Takes processor time of this thread until the budget has spent `until`, as a record does
// that draws without charging its work.
void SpendUntil(const Budget& budget, std::chrono::nanoseconds until) {
  volatile unsigned sink = 0;
  while (budget.Spent() < until)
    for (unsigned i = 0; i < 10'000; ++i) sink = sink + i;
}

TEST(Budget, RecordsStopOnceTheFilesTimeIsSpent) {
  Budget budget;
  std::uint32_t records = 0;
  EXPECT_THROW(
      for (;; ++records) {
        budget.Record();
        SpendUntil(budget, budget.Spent() + microseconds(100));
      },
      platform::PictureError);
  // Stopped at the file's time, not a record's time after it (the clock is read every 64
  // records, here 6.4 ms).
  EXPECT_GE(budget.Spent(), Limits::kTime);
  EXPECT_LT(budget.Spent(), Limits::kTime + milliseconds(100));
  EXPECT_LT(records, Limits::kRecords);
}

TEST(Budget, StepPastTheTimeLeftIsRefusedBeforeItIsDone) {
  Budget budget;
  SpendUntil(budget, Limits::kTime / 2);
  const double time = Limits::kRasterWork;  // work of about the whole time
  EXPECT_NO_THROW(budget.Raster(0.3 * time));
  // Within the file's work, but past the half of its time that is left.
  EXPECT_THROW(budget.Raster(0.6 * time), platform::PictureError);
}

}  // namespace
}  // namespace picture::metafile
