#pragma once

#include <QString>

// Makes the editor's compiled-in resources (icons, style sheets) available.
void initCreatorResources();

// Reads the two style-sheet resources and joins them with a blank line in
// between; false when either cannot be opened.
bool loadStyleSheet(const QString &mainSheet, const QString &platformSheet, QString *sheet);

// The whole program: application object, seed, style, window, event loop.
int runCreator(int argc, char **argv);
