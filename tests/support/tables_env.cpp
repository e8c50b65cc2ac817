// Builds the start-up tables once, with a fixed seed, before any unit test runs.
#include <gtest/gtest.h>

#include "search/startup.h"

namespace {

struct TablesEnvironment : ::testing::Environment {
  void SetUp() override { vorn::init_tables_seeded(12345, 67890); }
};

const auto* const tables_environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
