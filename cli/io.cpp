// What vemoc reads from the command line's files and standard input, and what it writes to
// standard output: bounded reads, and writes whose failure is always said.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/textfile.h"
#include "base/tr.h"
#include "cli/cli.h"

namespace vemo::cli {

namespace {

int gOutError = 0;
bool gOutSaid = false;

// Reads fd to its end, one byte more than the bound at most, so that a stream without end (a
// device, a pipe that never closes its end) is refused rather than kept.
bool ReadStream(int fd, long long max_bytes, std::string* bytes, std::string* error) {
  bytes->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // a descriptor left non-blocking by whoever gave it
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      *error = ReasonText(errno);
      return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long long>(bytes->size()) > max_bytes) {
      *error = TooLargeText(max_bytes);
      bytes->clear();
      return false;
    }
  }
}

}  // namespace

void Out(std::string_view text) {
  if (text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && gOutError == 0)
    gOutError = errno != 0 ? errno : EIO;
}

bool OutFailed() { return gOutError != 0 || std::ferror(stdout); }

void OutputFailureSaid() { gOutSaid = true; }

int FinishOutput(int status) {
  if (std::fflush(stdout) != 0 && gOutError == 0) gOutError = errno != 0 ? errno : EIO;
  if (gOutError == 0 && std::ferror(stdout)) gOutError = EIO;
  if (gOutError == 0) return status;
  if (!gOutSaid) Complain(Tr("standard output: %1", {ReasonText(gOutError)}));
  return kFailed;
}

bool ReadArgumentFile(const std::string& arg, bool dash_is_stdin, long long max_bytes,
                      std::string* bytes) {
  std::string error;
  if (dash_is_stdin && arg == "-") {
    if (ReadStream(STDIN_FILENO, max_bytes, bytes, &error)) return true;
    Complain(Tr("standard input: %1", {error}));
    return false;
  }
  std::string path, native;
  if (!ModelPath(arg, &path)) return false;
  struct stat st;
  // A pipe named on the command line is the user's: read it, waiting for its writer as cat
  // would. Devices and folders are refused as ReadWholeFile refuses them.
  if (NativePath(path, &native) && ::stat(native.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    bool read = fd >= 0 && ReadStream(fd, max_bytes, bytes, &error);
    if (fd < 0) error = ReasonText(errno);
    if (fd >= 0) ::close(fd);
    if (!read) Complain(Given(arg) + ": " + error);
    return read;
  }
  if (ReadWholeFile(path, bytes, &error, max_bytes)) return true;
  Complain(Given(arg) + ": " + error);
  return false;
}

}  // namespace vemo::cli
