// One line per reason: the first case and how many there were, in the order
// the reasons came up, however many cases a load meets.
#include "util/per_reason_log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/log.h"

namespace tk {
namespace {

TEST(PerReasonLog, OneLinePerReasonWithItsFirstCaseAndCount) {
  log::LogCapture capture;
  int lines_made = 0;
  {
    PerReasonLog log;
    for (int i = 0; i < 100'000; ++i) log.add("decode", "skipping asset {}.png: bad header", i);
    log.add("room", "skipping asset big.png: no room");
    for (int i = 0; i < 3; ++i) {
      log.add("cycle", [&] {
        ++lines_made;
        return [first = i](size_t count) { return fmt::format("{} texts, the first T{}", count, first); };
      });
    }
    log.add("others", [] { return PerReasonLog::first_and_more("line #1", "lines starting with \"#\""); });
    log.add("others", [] { return PerReasonLog::first_and_more("never made"); });
    EXPECT_TRUE(capture.messages().empty()) << "nothing before the flush";
    log.flush();
    const std::vector<std::string> expected = {
        "skipping asset 0.png: bad header (and 99999 more like it)",
        "skipping asset big.png: no room",
        "3 texts, the first T0",
        "line #1 (and 1 more lines starting with \"#\")",
    };
    EXPECT_EQ(capture.messages(), expected);
    EXPECT_EQ(lines_made, 1) << "only the first case's line is made";

    // A flush starts afresh; what is counted after it is written when the log ends.
    log.flush();
    EXPECT_EQ(capture.messages().size(), expected.size());
    log.add("decode", "skipping asset again.png: bad header");
  }
  ASSERT_EQ(capture.messages().size(), 5u);
  EXPECT_EQ(capture.messages().back(), "skipping asset again.png: bad header");
}

}  // namespace
}  // namespace tk
