/*
 * Runs the linked tests after moving into the program's own folder.
 */
#include <gtest/gtest.h>

#include "test_folder.h"

int main(int argc, char** argv) {
  zelko_test::EnterProgramFolder(argv[0]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
