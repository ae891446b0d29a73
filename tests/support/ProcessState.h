#pragma once

namespace test_support {

// Puts back what a test may leave in the process for the next one: the singletons' quit flags, the
// navigation controller found last, the application's data folder, link guard and URL opener, the
// installed store and the sprite atlas cache. Every test of a suite that links test_support_reset starts
// with it.
void ResetProcessState();

}  // namespace test_support
