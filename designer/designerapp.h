#pragma once

#include <QString>

// Registers the designer's own pictures and style sheets (the library is
// static, so the program and the tests call this before they need them).
void initDesignerResources();

// The application style sheet: the main sheet, two line ends, then the
// platform sheet up to its first zero byte. False when either cannot be read.
bool loadDesignerStyleSheet(QString *sheet, const QString &mainSheet = QStringLiteral(":/style/css"),
                            const QString &platformSheet = QStringLiteral(":/style/css_win"));

// The whole program: style, start dialog, event loop. Returns the exit code.
int runDesigner(int argc, char **argv);
