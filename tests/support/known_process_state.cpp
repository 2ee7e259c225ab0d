// Each run of the tests starts from the same process state, whatever started it.
#include <gtest/gtest.h>

#include "test_support.h"

namespace tipview::testing {
namespace {

class KnownProcessState : public ::testing::Environment {
 public:
  void SetUp() override { UseKnownProcessState(); }
};

[[maybe_unused]] ::testing::Environment* const kKnownProcessState =
    ::testing::AddGlobalTestEnvironment(new KnownProcessState);

}  // namespace
}  // namespace tipview::testing
