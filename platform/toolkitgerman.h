#pragma once

class QCoreApplication;

// Installs the toolkit's German translation into the application, so that
// its own dialogs and buttons ("Speichern unter", "Abbrechen") speak German
// like the rest of these programs, whatever the system's language. False
// when the translation is not installed; the dialogs then stay English.
bool installToolkitGerman(QCoreApplication *app);
