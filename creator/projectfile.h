#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// The logic project document as read from a file, before any block exists.
struct ProjectPoint
{
    bool hasX = false;
    bool hasY = false;
    int x = 0;
    int y = 0;
};

struct ProjectVariable
{
    QString name;
    QString value;
};

struct ProjectComponent
{
    QString name;
    QString type;
    int left = 0;
    int top = 0;
    QList<ProjectVariable> variables;
};

struct ProjectWire
{
    QString output;
    QString input;
    qint16 outputID = 0;
    qint16 inputID = 0;
    // In drawing order: from the corner next to the input to the one next to
    // the output (the file stores them the other way round).
    QList<ProjectPoint> points;
};

struct ProjectData
{
    QString version;
    bool hasOptions = false;
    QString host;
    quint16 port = 0;
    QString username;
    QString password;
    QList<ProjectComponent> components;
    QList<ProjectWire> wires;
};

namespace ProjectFile {

// Longest project text read: a 5000-block project (as many wires) written by
// the editor is 2.7 MB, and the reader needs about 25 bytes of memory per
// byte of text.
constexpr qint64 maxTextBytes = 32 * 1024 * 1024;

// Names ending in exactly ".kvo" hold the scrambled form; all others the plain form.
bool isScrambledName(const QString &fileName);
// Latin-1 bytes XORed with the scramble byte, each as two upper-case hex digits.
QByteArray scramble(const QString &text);
QString unscramble(const QByteArray &hex);
// The bytes that a file of this name holds for the text, and back.
QByteArray encode(const QString &fileName, const QString &text);
QString decode(const QString &fileName, const QByteArray &bytes);
// The most bytes a file of this name may hold: the scrambled form takes two
// per byte of text.
qint64 maxFileBytes(const QString &fileName);

// Writes the project text element by element: a document type line, then one
// element per line, indented by one space per level. An element begun and
// ended with nothing in between is written as an empty-element tag; a text
// element stays on its line; attributes are given in name order, so the same
// diagram always gives the same text. Texts are escaped as the DOM
// serialiser escapes them.
class Writer
{
public:
    Writer(const QString &doctypeName, int expectedSize);
    void begin(QLatin1String tag);
    void end();
    void textElement(QLatin1String tag, const QString &text);
    void emptyElement(QLatin1String tag, const QList<QPair<QLatin1String, QString>> &attributes);
    const QString &text() const { return m_out; }

private:
    struct Open
    {
        QLatin1String tag;
        bool written;
    };
    void writeOpenTags();
    void indent(int depth);
    QString m_out;
    QVector<Open> m_open;
};

// Reads the document; false (and *data untouched) on an XML syntax error.
bool parse(const QString &xml, ProjectData *data);

// Decimal integer of a text, 0 when it is not one.
qint64 toNumber(const QString &text);

// The first element of `nodes` with exactly this tag name, or a null node.
QDomNode findNode(const QDomNodeList &nodes, const QString &tagName);
QDomElement findElement(const QDomNodeList &nodes, const QString &tagName);

} // namespace ProjectFile
