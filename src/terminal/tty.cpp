// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

bool WriteAll(const char* bytes, std::size_t length, int maxWaitMs) {
  std::size_t done = 0;
  int waited = 0;
  while (done < length) {
    ssize_t n = write(STDOUT_FILENO, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (maxWaitMs >= 0 && waited >= maxWaitMs) return false;
      pollfd fd{STDOUT_FILENO, POLLOUT, 0};
      int slice = maxWaitMs < 0 ? -1 : 100;
      if (poll(&fd, 1, slice) < 0 && errno != EINTR) return false;
      waited += 100;
      continue;
    }
    return false;
  }
  return true;
}

termios ProgramModes(const termios& shell) {
  termios modes = shell;
  modes.c_iflag &=
      ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | IXANY | BRKINT | PARMRK | INPCK | IMAXBEL);
  modes.c_lflag &= ~(ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK | ECHONL);
  modes.c_oflag &= ~ONLCR;
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void TtyModes::Read() {
  known = tcgetattr(STDIN_FILENO, &shell) == 0;
  program = ProgramModes(shell);
}

void TtyModes::SetProgram() const {
  if (known) tcsetattr(STDIN_FILENO, TCSANOW, &program);
}

void TtyModes::SetShell() const {
  if (known) tcsetattr(STDIN_FILENO, TCSANOW, &shell);
}

bool TerminalSize(int& lines, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return false;
  lines = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool LineFeedReturns() {
  termios modes{};
  return tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) != 0 &&
         (modes.c_oflag & ONLCR) != 0;
}

void DiscardTypeAhead() { tcflush(STDIN_FILENO, TCIFLUSH); }

}  // namespace terminal
