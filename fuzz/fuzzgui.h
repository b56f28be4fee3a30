#pragma once

#include <QApplication>

#include <cstdlib>

// The start shared by the targets that need the GUI: offscreen, with the
// toolkit's and the code's debug lines silenced, since they would drown the
// fuzzer's own output. Include it in one source of a target only.

inline void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// The font library keeps its configuration for the life of the process and
// never frees it; that is no leak of the code under test.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

inline QApplication *startOffscreenApplication(int *argc, char ***argv)
{
    qInstallMessageHandler(quietMessages);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(*argc, *argv);
}
