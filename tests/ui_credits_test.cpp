#include "ui/credits.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

TEST(Credits, LinesKindsAndTrimming) {
  test::TempCwd cwd;
  test::write_file("credits.md",
                   "# Tumkins\r\n## Code \n###   Art\t\n#bad\nplain line \n\nlast\r");
  log::LogCapture capture;
  std::vector<CreditsLine> lines = credits::load_credits("./credits.md");
  struct Expected {
    std::string text;
    uint8_t kind;
  };
  const std::vector<Expected> expected = {
      {"Tumkins", 3}, {"Code", 2}, {"Art", 1}, {"plain line ", 0}, {"", 0}, {"last\r", 0},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
    EXPECT_EQ(lines[i].kind, expected[i].kind) << i;
  }
  EXPECT_TRUE(capture.contains("unrecognized credits line: #bad"));
}

TEST(Credits, MissingOrNonUtf8FileGivesNoLinesAndALogLine) {
  test::TempCwd cwd;
  {
    log::LogCapture capture;
    EXPECT_TRUE(credits::load_credits("./credits.md").empty());
    EXPECT_TRUE(capture.contains("could not load credits file: ./credits.md"));
  }
  test::write_file("credits.md", "ok\n\xff\xfe\n");
  log::LogCapture capture;
  EXPECT_TRUE(credits::load_credits("./credits.md").empty());
  EXPECT_TRUE(capture.contains("could not load credits file: "));
}

}  // namespace
}  // namespace tk
