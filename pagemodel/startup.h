#pragma once

#include <QString>

// Start-up steps the designer and the viewer share.

// The application style sheet: the main sheet, two line ends, then the
// platform sheet up to its first zero byte. False when either cannot be read.
bool readStyleSheet(QString *sheet, const QString &mainSheet, const QString &platformSheet);
