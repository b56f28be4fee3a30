#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The two sides of the UDP project transfer read each datagram with these,
// so the designer's server, the viewer's client and the fuzz targets share
// one parse step.

// A request to the designer's server: "START", or the offset of a chunk.
struct ProjectRequest
{
    bool start = false;
    qint64 offset = 0;
};

// At most this many bytes of a datagram are read.
constexpr int projectDatagramLimit = 4096;

// The text up to the first zero byte is the request: "START" exactly, or a
// decimal offset (blanks around it allowed); anything else asks for offset 0.
ProjectRequest parseProjectRequest(const QByteArray &datagram);

// The server's start reply "<name>=<size>" with a name that can become a
// file name in the projects folder and a size above 0; false otherwise.
bool parseStartReply(const QByteArray &datagram, QString *name, qint32 *size);

// The reply's project name names a file in the projects folder.
bool isPlainProjectName(const QString &name);

// The text of a datagram: its first bytes up to a zero byte, as Latin-1.
QString projectDatagramText(const QByteArray &datagram);

// A downloaded file reads as a package (its head reads). Packages of older
// designers may hold less data than their table lists, so only the head is
// required.
bool isProjectPackage(const QString &path);
