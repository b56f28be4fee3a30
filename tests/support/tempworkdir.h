#pragma once

// For tests of code that works in the folder the program started in (the
// logic editor's data folders lie under it, fixed before main runs): the test
// program starts itself once more inside a fresh temporary folder, which goes
// away when that run ends.
//
//   int main(int argc, char **argv)
//   {
//       if (!TempWorkDir::isInside())
//           return TempWorkDir::rerunInside(argc, argv);
//       QApplication app(argc, argv);
//       ...
//   }
namespace TempWorkDir {

// True in the run inside the temporary folder.
bool isInside();
// Runs this program with the same arguments inside a fresh temporary folder,
// its output passed through; returns its exit code (1 after a crash or when
// it cannot start).
int rerunInside(int argc, char **argv);

} // namespace TempWorkDir
