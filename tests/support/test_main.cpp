#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Death tests re-run the test binary, which is safe with the worker threads
  // some fixtures start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
