/*
 * Converts project text to file bytes and back, reads project XML into a ProjectData and writes
 * XML piece by piece. The ending of the file name chooses between scrambled hex and UTF-8, alike
 * for encoding, decoding and the size limit. parse collects everything in a local record and hands
 * it over at the end. Writer holds back each start tag until something inside the element is
 * written, so begin and end calls must pair up.
 */
#include "projectfile.h"

#include "boundedxml.h"

#include <algorithm>

namespace {

// One constant for every byte of every scrambled file, both ways.
constexpr uchar scrambleByte = 0xA5;

// Takes the digits that scramble writes; any other character counts as 0 and does not stop the
// reading.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// The same element as findElement(node.childNodes(), tag), found by walking
// the siblings instead of building the node's child list at every look-up.
QString childText(const QDomNode &node, const char *tag)
{
    // A missing child gives a null element with empty text, so an absent field reads as empty and,
    // through toNumber, as 0.
    return node.firstChildElement(QString::fromLatin1(tag)).text();
}

// A coarse first test for texts and attributes alike; appendEscaped then decides by context, so a
// quote in element text passes through unchanged.
bool needsEscape(QChar c)
{
    switch (c.unicode()) {
    case '<': case '&': case '"': case '>': case '\n': case '\t': case '\r':
        return true;
    default:
        return false;
    }
}

// Escapes as the DOM serialiser does; a '>' only after "]]" of the same text.
void appendEscaped(QString &out, const QString &text, bool attribute)
{
    if (std::none_of(text.cbegin(), text.cend(), needsEscape)) {
        out += text;
        return;
    }
    // Marks where this text begins in the shared output, so the look back for "]]" cannot reach
    // what was written before. In "a]]>b" the ">" is escaped, in "a>b" it is not.
    const int start = out.size();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('"') && attribute)
            out += QLatin1String("&quot;");
        else if (c == QLatin1Char('>') && out.size() - start >= 2 && out.endsWith(QLatin1String("]]")))
            out += QLatin1String("&gt;");
        else if (attribute && c == QLatin1Char('\n'))
            out += QLatin1String("&#xa;");
        else if (attribute && c == QLatin1Char('\t'))
            out += QLatin1String("&#x9;");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("&#xd;");
        else
            out += c;
    }
}

} // namespace

namespace ProjectFile {

bool isScrambledName(const QString &fileName)
{
    // ".kvox" and ".kvom" do not end in ".kvo" and so count as plain text, as does ".KVO" in
    // capitals.
    return fileName.endsWith(QLatin1String(".kvo"), Qt::CaseSensitive);
}

QByteArray scramble(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    // Latin-1 gives one byte, and so two hex digits, per character.
    const QByteArray latin = text.toLatin1();
    QByteArray out;
    out.reserve(latin.size() * 2);
    for (char c : latin) {
        // "A" is 0x41; XOR with 0xA5 makes 0xE4, written as "E4". The same XOR in unscramble turns
        // it back into 0x41.
        const uchar b = uchar(c) ^ scrambleByte;
        out.append(digits[b >> 4]);
        out.append(digits[b & 0xF]);
    }
    return out;
}

QString unscramble(const QByteArray &hex)
{
    QString text;
    text.reserve(hex.size() / 2);
    // Works in pairs; a single digit left at the end is dropped, so 5 digits give 2 characters.
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        const uchar b = uchar(hexDigit(hex.at(i)) * 16 + hexDigit(hex.at(i + 1))) ^ scrambleByte;
        text.append(QChar(b));
    }
    return text;
}

QByteArray encode(const QString &fileName, const QString &text)
{
    return isScrambledName(fileName) ? scramble(text) : text.toUtf8();
}

QString decode(const QString &fileName, const QByteArray &bytes)
{
    // Without this, a line break at the end of a scrambled file would be read as hex digits and
    // add a character.
    const QByteArray trimmed = bytes.trimmed();
    if (isScrambledName(fileName))
        return unscramble(trimmed);
    // Plain text ends at the first zero byte, if there is one.
    const int end = trimmed.indexOf('\0');
    return QString::fromUtf8(end < 0 ? trimmed : trimmed.left(end));
}

qint64 maxFileBytes(const QString &fileName)
{
    // Two hex digits stand for one character, so a scrambled file may be twice as long for the
    // same text.
    return isScrambledName(fileName) ? 2 * maxTextBytes : maxTextBytes;
}

qint64 toNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    // Empty text, text that is no number and values beyond 64 bits all give 0.
    return ok ? v : 0;
}

QDomNode findNode(const QDomNodeList &nodes, const QString &tagName)
{
    // The first match in document order wins; comments and text between the elements are passed
    // over. No match gives a null node, which findElement turns into a null element.
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomNode n = nodes.at(i);
        if (n.isElement() && n.toElement().tagName() == tagName)
            return n;
    }
    return QDomNode();
}

QDomElement findElement(const QDomNodeList &nodes, const QString &tagName)
{
    return findNode(nodes, tagName).toElement();
}

bool parse(const QString &xml, ProjectData *data)
{
    QDomDocument doc;
    if (!BoundedXml::setContent(doc, xml))
        return false;
    // Filled apart from the caller's data, which stays untouched when the XML cannot be read.
    ProjectData d;
    const QDomNodeList top = doc.documentElement().childNodes();
    d.version = findElement(top, QStringLiteral("version")).text();

    const QDomElement options = findElement(top, QStringLiteral("options"));
    // Recorded separately, because fields of a missing options element look the same as empty
    // ones.
    d.hasOptions = !options.isNull();
    d.host = childText(options, "KalvoVANT.IP");
    // Keeps the low 16 bits: 65616 becomes 80.
    d.port = quint16(toNumber(childText(options, "KalvoVANT.Port")) & 0xFFFF);
    d.username = childText(options, "KalvoVANT.Username");
    d.password = childText(options, "KalvoVANT.Password");

    const QDomNodeList components = findElement(top, QStringLiteral("components")).childNodes();
    for (int i = 0; i < components.size(); ++i) {
        const QDomNode n = components.at(i);
        if (!n.isElement())
            continue;
        ProjectComponent c;
        c.name = childText(n, "name");
        c.type = childText(n, "type");
        c.left = int(toNumber(childText(n, "left")));
        c.top = int(toNumber(childText(n, "top")));
        // Compares the narrowed value with the full one: 4294967301 would shrink to 5, so the
        // coordinate becomes 0 instead.
        if (qint64(c.left) != toNumber(childText(n, "left")))
            c.left = 0;
        if (qint64(c.top) != toNumber(childText(n, "top")))
            c.top = 0;
        const QDomNodeList variables = findElement(n.childNodes(), QStringLiteral("variables")).childNodes();
        for (int k = 0; k < variables.size(); ++k)
            c.variables.append({childText(variables.at(k), "name"), childText(variables.at(k), "value")});
        d.components.append(c);
    }

    const QDomNodeList wires = findElement(top, QStringLiteral("wire")).childNodes();
    for (int j = 0; j < wires.size(); ++j) {
        const QDomNode n = wires.at(j);
        if (!n.isElement())
            continue;
        ProjectWire w;
        w.output = childText(n, "output");
        w.input = childText(n, "input");
        // The low 16 bits are taken as a signed number, so 65535 becomes -1.
        w.outputID = qint16(toNumber(childText(n, "outputID")) & 0xFFFF);
        w.inputID = qint16(toNumber(childText(n, "inputID")) & 0xFFFF);
        const QDomNodeList points = findElement(n.childNodes(), QStringLiteral("points")).childNodes();
        // Runs from the last point to the first, so the list holds them in the reverse of the
        // file's order.
        for (int k = points.size() - 1; k >= 0; --k) {
            if (!points.at(k).isElement())
                continue;
            const QDomElement e = points.at(k).toElement();
            ProjectPoint p;
            // Tells a missing coordinate from a written 0, since both read as 0 below.
            p.hasX = e.hasAttribute(QStringLiteral("x"));
            p.hasY = e.hasAttribute(QStringLiteral("y"));
            // Limited before narrowing, so the value fits an int: 5000000000 becomes 1000000000.
            p.x = int(qBound<qint64>(-1000000000, toNumber(e.attribute(QStringLiteral("x"))), 1000000000));
            p.y = int(qBound<qint64>(-1000000000, toNumber(e.attribute(QStringLiteral("y"))), 1000000000));
            w.points.append(p);
        }
        d.wires.append(w);
    }
    *data = d;
    return true;
}

Writer::Writer(const QString &doctypeName, int expectedSize)
{
    m_out.reserve(expectedSize);
    m_out += QLatin1String("<!DOCTYPE ") + doctypeName + QLatin1String(">\n");
}

void Writer::begin(QLatin1String tag)
{
    // Nothing is written yet; whether the element gets a start tag or closes itself is settled by
    // what follows.
    m_open.append({tag, false});
}

void Writer::end()
{
    // Taken off before the open tags are written, so an element without content does not get a
    // start tag here, while its parents do. The remaining count is then this element's own depth.
    // Needs a begin still open.
    const Open closing = m_open.takeLast();
    writeOpenTags();
    indent(m_open.size());
    if (closing.written) {
        m_out += QLatin1String("</") + closing.tag + QLatin1String(">\n");
    } else {
        m_out += QLatin1Char('<') + closing.tag + QLatin1String("/>\n");
    }
}

void Writer::textElement(QLatin1String tag, const QString &text)
{
    // The start tags of the parents must be out before their first child.
    writeOpenTags();
    indent(m_open.size());
    m_out += QLatin1Char('<') + tag + QLatin1Char('>');
    appendEscaped(m_out, text, false);
    m_out += QLatin1String("</") + tag + QLatin1String(">\n");
}

void Writer::emptyElement(QLatin1String tag, const QList<QPair<QLatin1String, QString>> &attributes)
{
    writeOpenTags();
    indent(m_open.size());
    m_out += QLatin1Char('<') + tag;
    for (const auto &attribute : attributes) {
        m_out += QLatin1Char(' ') + attribute.first + QLatin1String("=\"");
        // As an attribute, the value also gets its quotes, tabs and line breaks escaped; a bare
        // quote would end it early.
        appendEscaped(m_out, attribute.second, true);
        m_out += QLatin1Char('"');
    }
    m_out += QLatin1String("/>\n");
}

void Writer::writeOpenTags()
{
    // Goes from the outermost element inwards, so parents open before children.
    for (int depth = 0; depth < m_open.size(); ++depth) {
        // A reference, because the mark set below must stay in the stack: it prevents a second
        // start tag and tells end to write a closing one.
        Open &open = m_open[depth];
        if (open.written)
            continue;
        indent(depth);
        m_out += QLatin1Char('<') + open.tag + QLatin1String(">\n");
        open.written = true;
    }
}

void Writer::indent(int depth)
{
    // One space per level, none at the root.
    m_out.append(QString(depth, QLatin1Char(' ')));
}

} // namespace ProjectFile
