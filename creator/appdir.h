#pragma once

#include <QString>

// The working directory at start-up followed by "/": the editor's data folders
// ("gfx/icon/", "gfx/info/", "makro/") lie under it. Fixed before main runs.
extern const QString appDir;
