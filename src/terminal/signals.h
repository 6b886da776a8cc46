// SPDX-License-Identifier: GPL-3.0-or-later
// Signals and the rescue of the terminal in a crash. The handlers of the
// signals that end, stop, continue or resize the program only set flags
// and wake the key wait through a pipe; the key wait takes the flags and
// acts. A crash (a fault signal, an abort, an uncaught exception) cannot
// wait: it gives the terminal back with bytes and modes prepared
// beforehand, then dies as it would have.
#pragma once

#include <termios.h>

#include <string>

namespace terminal {

// Installs the handlers (and a stack for the fault handlers); a signal
// that was ignored when the program started stays ignored, except those
// that only redraw.
void InstallSignalHandlers();
// Puts the previous handlers back where ours are still in place.
void RemoveSignalHandlers();
// Ctrl-Z suspends only where SIGTSTP would: not when it was ignored at
// start.
bool SuspendKeyTaken();

// The flags the handlers set, each cleared as it is taken.
int EndSignal();  // the signal that asks the program to end, 0 for none
bool TakeStopRequest();
bool TakeContinued();
bool TakeResized();
void ClearSignalFlags();

// The pipe that the handlers write a byte to, so that the key wait wakes
// up: its read end, or -1 when no pipe could be made.
int OpenWakePipe();
void CloseWakePipe(int readEnd);
void DrainWakePipe(int readEnd);

// Stops the program as SIGTSTP's default action would (the whole process
// group when wholeGroup, as the terminal's suspend key would) and returns
// once it is continued.
void StopAsTheDefaultWould(bool wholeGroup);
// Ends the program by sig with its default action, so that the shell sees
// the usual status.
[[noreturn]] void DieOfSignal(int sig);

// The crash rescue: the bytes that give the terminal back and the shell's
// modes (null: not known), prepared while nothing is amiss; whether the
// program's screen and modes are on the terminal, so that a crash now
// must give them back.
void PrepareRescue(const std::string& bytes);
void PrepareRescueModes(const termios* shell);
void HoldTerminal(bool held);
// Arms the rescue for a new start and catches uncaught exceptions with it;
// DisarmRescue puts the previous handler of those back.
void ArmRescue();
void DisarmRescue();

}  // namespace terminal
