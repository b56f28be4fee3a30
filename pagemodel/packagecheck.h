#pragma once

#include <QString>

// Whether the file at path is a whole package, as the designer writes one:
// its head reads, the sizes in its table add up to exactly the bytes after
// the head, every entry reads, and its "project" entry reads as a designer
// document. A package put together from misplaced, repeated or missing bytes
// almost never passes; the format has no checksum, so bytes swapped within
// a picture's data are not found.
bool isWholePackage(const QString &path);
