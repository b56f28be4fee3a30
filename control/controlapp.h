#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

// Registers the viewer's style sheets (the library is static, so the program
// and the tests call this before they need them).
void initControlResources();

// The application style sheet: the main sheet, two line ends, then the
// platform sheet up to its first zero byte. False when either cannot be read.
bool loadControlStyleSheet(QString *sheet, const QString &mainSheet = QStringLiteral(":/style/css"),
                           const QString &platformSheet = QStringLiteral(":/style/css_win"));

// The start-up between making the window and showing it: takes "-fullscreen"
// and "-topmost" out of the arguments (the program name first), then opens
// the first remaining argument as the project, or lets the user choose one
// when there is none.
void startWindow(MainWindow &window, QStringList arguments);

// Shows the window full screen or normally, as its options say.
void showWindow(MainWindow &window);

// The whole program: style, window, project, event loop. Returns the exit code.
int runControl(int argc, char **argv);
