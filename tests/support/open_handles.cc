/*
 * Opens /dev/null, which POSIX gives the lowest free descriptor, and closes it before returning
 * the number.
 */
#include "tests/support/open_handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace taperix::testing {

int LowestFreeDescriptor() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open /dev/null");
  close(fd);
  return fd;
}

}  // namespace taperix::testing
