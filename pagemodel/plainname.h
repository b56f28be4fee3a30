#pragma once

#include <QString>

// Names that come from a package, a project file or the clipboard end up in
// file paths. Only a plain file name may do so: not empty, no "/" or "\",
// not "." or "..".
bool isPlainFileName(const QString &name);

// The file name of a name as the pickers and project files give it: a leading
// "project/" is dropped. The result is empty unless it is a plain file name.
QString plainPictureName(const QString &name);

// The name a used picture is listed under for the save's missing-pictures
// box: "<folder>/project/" and the picture's name without a leading
// "project/", also when that is no plain file name (such a picture cannot be
// packed). Empty for an empty name.
QString usedPictureName(const QString &folder, const QString &name);
