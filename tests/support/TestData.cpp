#include "tests/support/TestData.h"

// The folder is compiled into this one file only, so the other test sources
// do not depend on where the checkout lies.
std::string TestDataPath(const std::string& relative) { return std::string(GC_TEST_DATA_DIR) + "/" + relative; }
