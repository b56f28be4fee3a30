#pragma once

#include <QString>

// The version texts that the designer shows and writes into every project it
// saves. Projects of other versions still open, with a note.
inline const QString designerVersion = QStringLiteral("2.01c");
inline const QString designerCompileDate = QStringLiteral("Jul  8 2015");
inline const QString designerCompileTime = QStringLiteral("10:56:15");
