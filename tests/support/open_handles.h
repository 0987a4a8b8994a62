// A probe for file handles left open: a call that leaks one takes the lowest free descriptor.
#ifndef TAPERIX_TESTS_SUPPORT_OPEN_HANDLES_H_
#define TAPERIX_TESTS_SUPPORT_OPEN_HANDLES_H_

namespace taperix::testing {

// The lowest free file descriptor: the same before and after a call unless it leaked a handle.
int LowestFreeDescriptor();

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_OPEN_HANDLES_H_
