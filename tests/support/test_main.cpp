// The library starts once for the whole test program, as it does when a host loads it.
#include <gtest/gtest.h>

#include "plugin/plug_base.h"
#include "test_folder.h"

int main(int argc, char** argv) {
  zelko_test::EnterProgramFolder(argv[0]);
  testing::InitGoogleTest(&argc, argv);
  zelko::LibraryStart(reinterpret_cast<const void*>(&main));
  const int rc = RUN_ALL_TESTS();
  zelko::LibraryEnd();
  return rc;
}
