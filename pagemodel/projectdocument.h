#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

class KVOFat;

// The designer document as the designer and the viewer read it from the
// "project" entry of a package, and the bounds for what it says about sizes
// and places.
namespace ProjectDocument {

// Page sizes, item places and item sizes a document may give. The frames let
// a user type at most four digits for a place or a size, and no panel needs a
// page larger than this; a page of this size still draws in a few hundred MB.
constexpr int maxExtent = 10000;
// The frames' font size field stops at 100; this leaves room above it.
constexpr int maxFontSize = 1000;

// The largest "project" entry that is parsed. The designer writes well under
// 1 KB per item, so this is far above any real project, while the parsed tree
// of a document this large still fits in a few hundred MB.
constexpr qint64 maxDocumentBytes = 16 * 1024 * 1024;

// Reads and parses the package's "project" entry into doc; false, with doc
// empty, when the package announces more than maxDocumentBytes for it
// (checked before a byte of it is read) or when read() refuses the text.
bool readPackage(KVOFat &package, QDomDocument *doc);

// Parses the entry (Latin-1 text, as the designer writes it) into doc. False,
// with doc empty, for a text that does not parse, nests deeper than the
// bounded reader allows, or whose root element is not the project's.
bool read(const QByteArray &entry, QDomDocument *doc);

// A number of a document kept within [low, high]; a value outside is
// reported on the debug log with its name.
int bounded(int value, int low, int high, const char *what);

// Width or height of a page: 0 .. maxExtent.
int pageSize(const QString &text);

} // namespace ProjectDocument
