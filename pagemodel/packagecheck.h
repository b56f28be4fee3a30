#pragma once

#include <QString>

// Whether the file at path is a whole package, as the designer writes one:
// its head reads; the sizes in its table add up to exactly the bytes after
// the head, or to the end of one entry when the designer stopped writing
// there because a picture could not be read (the table still lists the rest);
// its "project" entry reads as a designer document; and every picture it
// holds reads through the image reader. A package put together from
// misplaced, repeated or missing bytes almost never passes, and a PNG's
// check sums catch bytes shifted within its data; bytes swapped within a
// picture of a format without check sums are not found.
bool isWholePackage(const QString &path);
