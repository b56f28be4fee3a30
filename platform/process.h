#pragma once
// Running a batch file with its output captured, and ending what it started.
#include <QString>
#include <functional>

// Runs batchFile with /bin/sh in the current directory, which comes first on
// the child's PATH (so tools lying next to the batch file are found first).
// The child gets an empty standard input; what it writes to standard output
// and standard error goes, merged and as it arrives, to append. Window
// messages are processed meanwhile, so the window stays usable. The child
// leads a process group of its own. Returns the shell's exit code (-1 when it
// was killed by a signal); throws EOSError when the shell cannot be started.
int RunCaptured(const QString &batchFile, const std::function<void(const QString &)> &append);

// Ends, at once, every process of a RunCaptured run still going whose program
// name (the executable's file name, or the process name the system keeps)
// equals name in any letter case. Processes that this program did not start
// are never touched.
void KillProcessByName(const QString &name);
