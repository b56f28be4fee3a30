/*
 * Stores the working directory once, with a slash for appending relative paths.
 */
#include "appdir.h"

#include <QDir>

const QString appDir = QDir::currentPath() + QLatin1Char('/');
