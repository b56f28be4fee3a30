#pragma once
// The firmware list "update.txt": one entry per line, "name|command".
#include <QByteArray>
#include <QString>
#include <QStringList>

// Longest command taken from an entry; the rest of a longer one is cut off.
inline constexpr int kMaxCommandLength = 1024;

// The rows of a firmware list file (text in the system's encoding; CR LF, LF
// and CR all end a line). Throws EFOpenError when the file cannot be read.
QStringList ReadFirmwareList(const QString &fileName);
// The rows of a firmware list file's content.
QStringList FirmwareListRows(const QByteArray &content);

// The text before the first "|"; empty for a row without "|".
QString FirmwareEntryName(const QString &row);

// The text after the first "|" (the whole row when it has none), at most
// kMaxCommandLength characters.
QString FirmwareEntryCommand(const QString &row);

// A serial device path made only of plain characters ("/dev/ttyUSB0").
bool IsPlainDevicePath(const QString &port);

// The command with every "{COMPORT}" replaced by port. The commands are the
// user's own and are not checked; the port name goes into a shell command
// line, so it must be a plain device path, or Exception is thrown.
QString SubstitutePort(const QString &command, const QString &port);
