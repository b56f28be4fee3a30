#pragma once
// Starting a program or opening a web address the way a desktop shell's
// "open" does, with the shell's kind of result.
#include <QString>

// Results of 32 or less are failures, larger ones success.
inline constexpr int kShellOpenOk = 42;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellAccessDenied = 5;
inline constexpr int kShellNoAssociation = 31;

// Opens file: a web address ("scheme://...") in the user's browser, otherwise
// starts the program file detached, with no shell between. The parameter text
// is split into arguments as a command line is (double quotes keep blanks in
// one argument); directory, when not empty, is the program's working directory.
int ShellOpen(const QString &file, const QString &parameters, const QString &directory);
