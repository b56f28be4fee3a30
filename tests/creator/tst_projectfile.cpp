/*
 * Checks the project file format from both sides: the text that GraphicsView::save produces, and
 * the diagram, settings and messages that load and open make from such text. Blocks and wires are
 * placed in a view by the helpers at the top, which also build small XML documents for the loading
 * tests and turn a diagram into comparable strings. Loading tests put a ModalHelper in place
 * before the call, since it records the messages shown and the tests compare them in order. Each
 * test has its own views, while the resources, the standard paths and the PasswordStore are shared
 * by the whole run and set up once in initTestCase.
 */
#include "blockfactory.h"
#include "brokentext.h"
#include "creatorapp.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsview.h"
#include "link.h"
#include "logicmodul.h"
#include "modalhelper.h"
#include "passwordstore.h"
#include "projectfile.h"
#include "testblocks.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Returns null when the type is unknown to createLogicModul. The tests use the result unchecked,
// so pass only types that exist; x and y are scene coordinates, ten times the top and left numbers
// in a file.
GraphicsItem *addBlock(GraphicsView &view, const QString &type, const QString &id, int x, int y)
{
    LogicModul *block = createLogicModul(type, id, -1, -1);
    return block ? view.createItem(block, id, x, y) : nullptr;
}

// Draws a wire the way a user does. The output click has to come first, because it leaves the
// pending item that the input click then completes.
void wire(GraphicsView &view, GraphicsItem *from, int output, GraphicsItem *to, int input)
{
    view.onPortOutputClicked(from, output);
    view.onPortInputClicked(to, input);
}

// Lists the points of a wire from the input end to the output end, the reverse of the order in the
// file. Segments are taken to join end to end, so n segments give n + 1 points: the first start,
// then each end.
QList<QPointF> corners(const Link *link)
{
    // Needs at least one segment; a straight wire has exactly one and gives just its two anchors.
    QList<QPointF> result{link->segments.first()->line().p1()};
    for (const GraphicsLink *s : link->segments)
        result << s->line().p2();
    return result;
}

// A readable summary of a diagram: blocks with place and options, wires with
// their ports and corners.
QStringList describe(const GraphicsView &view)
{
    QStringList out;
    // Blocks are listed in the order of view.items, so two equal summaries also prove that a load
    // kept the block order.
    for (GraphicsItem *item : view.items) {
        // The multi-argument arg fills %1 and %2 first, and the later calls fill the lowest marker
        // left. A block name containing something like %3 would therefore shift the coordinates.
        QString line = QString("%1 %2 (%3,%4)").arg(item->modul->name(), item->modul->typeName()).arg(item->x()).arg(item->y());
        for (const OptionDescriptor *d : item->modul->descriptors)
            line += " " + d->key + "=" + item->modul->option(d->key);
        out << line;
    }
    for (Link *link : view.links) {
        // Both ends are used without a null check, so a wire has to end at blocks that are in the
        // view.
        GraphicsItem *from = view.findItemByPort(link->source);
        GraphicsItem *to = view.findItemByPort(link->destination);
        QString line = from->modul->name() + "->" + to->modul->name();
        for (QPointF p : corners(link))
            line += QString(" %1/%2").arg(p.x()).arg(p.y());
        out << line;
    }
    return out;
}

// The expected bytes of a saved project, including indentation and line ends. Top and left are
// scene coordinates divided by 10, so a block at (100, 60) has left 10 and top 6, while points
// keep scene units. Only the inner corners are listed, from the output end; both anchors follow
// from the blocks and port numbers.
const char *const workedExample =
    "<!DOCTYPE mydocument>\n"
    "<kalvo>\n"
    " <version>2.01c</version>\n"
    " <options>\n"
    "  <KalvoVANT.IP>mcu.local</KalvoVANT.IP>\n"
    "  <KalvoVANT.Port>8080</KalvoVANT.Port>\n"
    "  <KalvoVANT.Username>ich</KalvoVANT.Username>\n"
    "  <KalvoVANT.Password></KalvoVANT.Password>\n"
    " </options>\n"
    " <components>\n"
    "  <component>\n"
    "   <name>AND1</name>\n"
    "   <type>AND</type>\n"
    "   <top>6</top>\n"
    "   <left>10</left>\n"
    "   <variables/>\n"
    "  </component>\n"
    "  <component>\n"
    "   <name>OR1</name>\n"
    "   <type>OR</type>\n"
    "   <top>10</top>\n"
    "   <left>20</left>\n"
    "   <variables/>\n"
    "  </component>\n"
    " </components>\n"
    " <wire>\n"
    "  <wire>\n"
    "   <points>\n"
    "    <point x=\"180\" y=\"70\"/>\n"
    "    <point x=\"180\" y=\"130\"/>\n"
    "   </points>\n"
    "   <output>AND1</output>\n"
    "   <input>OR1</input>\n"
    "   <outputID>0</outputID>\n"
    "   <inputID>2</inputID>\n"
    "  </wire>\n"
    " </wire>\n"
    "</kalvo>\n";

// A document around the given components and wires.
QString project(const QString &components, const QString &wires = QString(),
                const QString &head = "<version>2.01c</version><options><KalvoVANT.IP>h</KalvoVANT.IP>"
                                      "<KalvoVANT.Port>81</KalvoVANT.Port><KalvoVANT.Username>u</KalvoVANT.Username>"
                                      "<KalvoVANT.Password></KalvoVANT.Password></options>")
{
    // Each wire element sits in an outer element that is also called wire. A test that passes its
    // own head replaces version and options together, so an empty head gives a document with
    // neither.
    return "<!DOCTYPE mydocument><kalvo>" + head + "<components>" + components + "</components><wire>" + wires +
           "</wire></kalvo>";
}

// Takes the position as strings so that a test can write numbers no int can hold. The caller gives
// left before top, although the XML has top first.
QString component(const QString &name, const QString &type, const QString &left, const QString &top,
                  const QString &variables = {})
{
    // Top fills %3 and left fills %4, hence the swapped order in the second arg call. Name and
    // type are inserted before it and unescaped, so they must hold no markup and no percent
    // markers.
    return QString("<component><name>%1</name><type>%2</type><top>%3</top><left>%4</left><variables>%5</variables>"
                   "</component>")
        .arg(name, type)
        .arg(top, left, variables);
}

// For ordinary positions, in file units: left 10 and top 6 put the block at (100, 60) in the
// scene.
QString component(const QString &name, const QString &type, int left, int top)
{
    return component(name, type, QString::number(left), QString::number(top));
}

// Port numbers count from 0. The points go in as raw XML in file order, output end first; without
// them the wire is a straight line between its anchors.
QString wireXml(const QString &from, int output, const QString &to, int input, const QString &points = {})
{
    return QString("<wire><points>%1</points><output>%2</output><input>%3</input><outputID>%4</outputID>"
                   "<inputID>%5</inputID></wire>")
        .arg(points, from, to)
        .arg(output)
        .arg(input);
}

// The message texts in the order they were shown, so comparing the list checks number, wording and
// sequence at once.
QStringList texts(const ModalHelper &modal)
{
    QStringList out;
    for (const ModalHelper::Seen &s : modal.seen())
        out << s.text;
    return out;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the tests, and a failure here makes Qt Test skip them. Test mode keeps standard
    // paths away from the user's own files, and with the keyring off the passwords used below do
    // not reach the desktop's key storage. The trial block shows early that block creation works,
    // on which addBlock relies.
    void initTestCase()
    {
        initCreatorResources();
        QStandardPaths::setTestModeEnabled(true);
        PasswordStore::setKeyringEnabled(false);
        const std::unique_ptr<LogicModul> block(createLogicModul("AND", "x", -1, -1));
        QVERIFY(block);
    }

    // Pins the format exactly. The wire goes from output 0 at (150, 70) to input 2 at (200, 130)
    // with its vertical part at x 180; the inputs of a block lie 10 apart, the first at y 110.
    void workedExampleGivesTheExactText()
    {
        GraphicsView view;
        view.config.host = "mcu.local";
        view.config.port = 8080;
        view.config.username = "ich";
        view.config.password = "geheim";
        GraphicsItem *a = addBlock(view, "AND", "AND1", 100, 60);
        GraphicsItem *o = addBlock(view, "OR", "OR1", 200, 100);
        wire(view, a, 0, o, 2);
        QCOMPARE(corners(view.links.first()), QList<QPointF>({{200, 130}, {180, 130}, {180, 70}, {150, 70}}));
        // The first argument of save is the path, the second says whether to write it, the third
        // limits the text to the selection. The password is set in the view, yet its element in
        // the text stays empty.
        QCOMPARE(view.save(QString(), false, false), QString::fromLatin1(workedExample));
        // Saving without writing changes nothing around it.
        QCOMPARE(view.projectFileName, QStringLiteral("Neues Projekt"));
        QCOMPARE(view.config.password, QStringLiteral("geheim"));
    }

    // An empty project still has both container elements, in their short form. The block then
    // covers the option kinds 0 to 5: the first three are saved with a type of STRING, INT or
    // DOUBLE, the others with name and value only.
    void emptyProjectAndOptionKinds()
    {
        GraphicsView view;
        view.config.host = "h";
        const QString empty = view.save(QString(), false, false);
        QVERIFY(empty.contains(" <components/>\n <wire/>\n</kalvo>\n"));
        QVERIFY(empty.contains("<version>2.01c</version>"));

        auto *block = new TestBlock("T1", 0, 1);
        block->addOption("TEXT", "a<b & \"c\"", 0, "Text");
        block->addOption("COUNT", "7", 1, "Anzahl");
        block->addOption("FACTOR", "1.5", 2, "Faktor");
        block->addOption("TIME1", "120000", 3, "Zeit");
        block->addOption("MO", "1", 4, "Montag");
        block->addOption("MODE", "2", 5, "Modus");
        // Set without a matching addOption, so the block has a value here but no descriptor that
        // declares it.
        block->setOption("HIDDEN", "x"); // never stored
        // A scene x of -10 has to come out as left -1, so the division by 10 also holds for
        // negative positions.
        view.createItem(block, "T1", -10, 0);
        const QString text = view.save(QString(), false, false);
        QVERIFY(text.contains("   <top>0</top>\n   <left>-1</left>\n"));
        QVERIFY(text.contains("<name>TEXT</name>\n     <type>STRING</type>\n     <value>a&lt;b &amp; \"c\"</value>"));
        QVERIFY(text.contains("<name>COUNT</name>\n     <type>INT</type>\n     <value>7</value>"));
        QVERIFY(text.contains("<name>FACTOR</name>\n     <type>DOUBLE</type>\n     <value>1.5</value>"));
        for (const char *untyped : {"TIME1</name>\n     <value>120000", "MO</name>\n     <value>1",
                                    "MODE</name>\n     <value>2"})
            QVERIFY2(text.contains(untyped), untyped);
        QVERIFY(!text.contains("HIDDEN"));
    }

    // The saved text escapes option texts as the DOM serialiser writes them.
    void optionTextsEscapedAsTheSerialiser_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("markup") << "a<b>&c\"d'e" << "a&lt;b>&amp;c\"d'e";
        // The greater-than sign is escaped only where it follows two closing brackets, since that
        // sequence may not stand in XML text. After a single bracket, as in the last part, it
        // stays as it is.
        QTest::newRow("cdata end") << "x]]>y]]]>z]>" << "x]]&gt;y]]]&gt;z]>";
        QTest::newRow("bracket at the start") << "]]" << "]]";
        // A carriage return is written as a character reference, because an XML parser would
        // otherwise turn it into a plain line feed on reading. Line feed and tab need no escape.
        QTest::newRow("line breaks and tab") << "l1\nl2\r\n\tt" << "l1\nl2&#xd;\n\tt";
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("äöü € 中") << QString::fromUtf8("äöü € 中");
        QTest::newRow("empty") << QString() << QString();
    }

    // The same value goes through the host setting and an option of kind 0, so both places where
    // free text enters the file must escape it alike.
    void optionTextsEscapedAsTheSerialiser()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        GraphicsView view;
        auto *block = new TestBlock("T1", 0, 1);
        block->addOption("TEXT", value, 0, "Text");
        view.createItem(block, "T1", 0, 0);
        view.config.host = value;
        const QString text = view.save(QString(), false, false);
        QVERIFY2(text.contains("<KalvoVANT.IP>" + escaped + "</KalvoVANT.IP>\n"), qPrintable(escaped));
        QVERIFY2(text.contains("<type>STRING</type>\n     <value>" + escaped + "</value>\n"), qPrintable(escaped));
    }

    // Of the two wires only AND1 to AND2 has both ends selected. The wire to OR1 must go as well,
    // or the text would name a block it does not contain.
    void selectedOnlyKeepsWiresInsideTheSelection()
    {
        GraphicsView view;
        GraphicsItem *a = addBlock(view, "AND", "AND1", 0, 0);
        GraphicsItem *b = addBlock(view, "AND", "AND2", 100, 0);
        GraphicsItem *c = addBlock(view, "OR", "OR1", 200, 0);
        wire(view, a, 0, b, 0);
        wire(view, b, 0, c, 0);
        a->setSelected(true);
        b->setSelected(true);
        const QString text = view.save(QString(), false, true);
        QVERIFY(text.contains("AND1") && text.contains("AND2"));
        QVERIFY(!text.contains("OR1"));
        QCOMPARE(text.count("<output>"), 1);
    }

    // Each character becomes one byte written as two hex digits, so three characters give six
    // digits. What Latin-1 cannot hold turns into a question mark and is lost. decode picks the
    // form by file name, with case: only a lower-case .kvo is unscrambled. Blank space around the
    // content is dropped, and a NUL ends plain text.
    void scrambledBytes()
    {
        QCOMPARE(ProjectFile::scramble("AB\n"), QByteArray("E4E7AF"));
        QCOMPARE(ProjectFile::unscramble("E4E7AF"), QStringLiteral("AB\n"));
        QCOMPARE(ProjectFile::unscramble("E4E7A"), QStringLiteral("AB")); // a lone digit is dropped
        QCOMPARE(ProjectFile::scramble(QString::fromUtf8("€")), ProjectFile::scramble("?"));
        QCOMPARE(ProjectFile::decode("p.kvo", " \r\nE4E7AF\n\n"), QStringLiteral("AB\n"));
        QCOMPARE(ProjectFile::decode("p.kvox", "\n <a/>\n"), QStringLiteral("<a/>"));
        QCOMPARE(ProjectFile::decode("p.kvox", QByteArray("<a/>\0junk", 9)), QStringLiteral("<a/>"));
        QCOMPARE(ProjectFile::decode("p.KVO", "E4E7AF"), QStringLiteral("E4E7AF"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "projekt.kvox";
        QTest::newRow("scrambled") << "projekt.kvo";
        QTest::newRow("upper-case suffix is plain") << "projekt.KVO";
        QTest::newRow("macro") << "auswahl.kvom";
    }
    // Saves a diagram, checks the bytes on disk, opens the file in a second view and compares the
    // two. It uses awkward content on purpose: markup and an umlaut in an option, two wires from
    // one output, and a wire from a block to itself.
    void roundTrip()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        GraphicsView view;
        view.config.host = "10.1.2.3";
        view.config.port = 8081;
        view.config.username = "ich";
        GraphicsItem *in = addBlock(view, "IN", "IN1", 30, 40);
        GraphicsItem *a = addBlock(view, "AND", "AND1", 200, 150);
        GraphicsItem *out = addBlock(view, "OUT", "OUT1", 400, 20);
        in->modul->setOption("NAME", QString::fromUtf8("Taster Küche <1>"));
        wire(view, in, 0, a, 1);
        wire(view, a, 0, out, 0);
        wire(view, a, 0, a, 3); // to itself
        // A reshaped wire keeps its corners.
        Link *reshaped = view.links.first();
        // Stands in for dragging the segment with the mouse: the line at the moment of the press
        // is noted first, then the move from y 160 to y 50 is reported. The wire then has corners
        // that automatic routing would not give, so they can only come back from the file.
        reshaped->segments.at(1)->lineAtPress = reshaped->segments.at(1)->line();
        emit reshaped->segments.at(1)->onPosChange(QPointF(120, 160), QPointF(120, 50));

        const QString text = view.save(path, true, false);
        QCOMPARE(view.projectFileName, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (name.endsWith(".kvo")) {
            // Two hex digits for each Latin-1 byte. Counting UTF-8 bytes instead would give a
            // larger number here, as the umlaut takes two of them.
            QCOMPARE(bytes.size(), text.toLatin1().size() * 2);
            QVERIFY(!bytes.contains('<'));
        } else {
            QCOMPARE(bytes, text.toUtf8());
        }

        GraphicsView loaded;
        ModalHelper modal;
        loaded.open(path, true, QString());
        QCOMPARE(texts(modal), QStringList({"Anzahl Bausteine: 3"}));
        // Compares order, places, options, ports and corners in one step; a difference shows up as
        // the first list entry that does not match.
        QCOMPARE(describe(loaded), describe(view));
        QCOMPARE(loaded.config.host, QStringLiteral("10.1.2.3"));
        QCOMPARE(int(loaded.config.port), 8081);
        QCOMPARE(loaded.config.username, QStringLiteral("ich"));
        QCOMPARE(loaded.projectFileName, path);
        for (GraphicsItem *item : loaded.items)
            QVERIFY(item->isSelected());
        // Saving what was loaded has to give the same text again, so a project does not drift when
        // it is opened and saved repeatedly.
        QCOMPARE(loaded.save(QString(), false, false), text);
    }

    // The same host, port and user appear in all three views, since these identify the controller
    // whose password is looked up.
    void passwordsStayOutOfFiles()
    {
        QTemporaryDir dir;
        GraphicsView view;
        view.config.host = "pw.host";
        view.config.port = 80;
        view.config.username = "admin";
        view.config.password = "s3cret";
        const QString text = view.save(dir.filePath("p.kvox"), true, false);
        QVERIFY(!text.contains("s3cret"));

        // A password from an older file is kept in memory.
        GraphicsView old;
        ModalHelper modal;
        old.load(project({}, {}, "<options><KalvoVANT.IP>pw.host</KalvoVANT.IP><KalvoVANT.Port>80</KalvoVANT.Port>"
                                 "<KalvoVANT.Username>admin</KalvoVANT.Username><KalvoVANT.Password>alt</KalvoVANT.Password>"
                                 "</options>"),
                 true, QString());
        QCOMPARE(old.config.password, QStringLiteral("alt"));

        // A file without one gets the remembered password of that controller.
        PasswordStore::remember(view.config);
        GraphicsView reopened;
        reopened.open(dir.filePath("p.kvox"), true, QString());
        QCOMPARE(reopened.config.password, QStringLiteral("s3cret"));
    }

    // The folder fehlt does not exist, which makes the write fail. The view must keep its former
    // name, so that the next save still goes to the good file, and the caller gets the text all
    // the same.
    void aFailedSaveKeepsTheOldName()
    {
        QTemporaryDir dir;
        GraphicsView view;
        addBlock(view, "AND", "AND1", 0, 0);
        const QString good = dir.filePath("gut.kvox");
        view.save(good, true, false);
        const QByteArray before = [&] { QFile f(good); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        ModalHelper modal;
        const QString bad = dir.filePath("fehlt/neu.kvox");
        const QString text = view.save(bad, true, false);
        QCOMPARE(texts(modal), QStringList({"Kann die Datei " + bad + " nicht speichern!"}));
        QVERIFY(!modal.last().hasParent);
        QCOMPARE(view.projectFileName, good);
        QVERIFY(!text.isEmpty());
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Each row names the messages expected and the blocks and wires left behind. A load that stops
    // midway keeps what it made up to then, and the closing count of blocks appears only when the
    // load ran to its end.
    void loadFailures_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<int>("wires");

        const QString two = component("AND1", "AND", 1, 1) + component("OR1", "OR", 10, 1);
        QTest::newRow("syntax") << QString("<kalvo><version>") << QStringList{"XML-Syntax error!"} << QStringList{} << 0;
        QTest::newRow("nested too deep") << deeplyNestedXml("kalvo") << QStringList{"XML-Syntax error!"}
                                         << QStringList{} << 0;
        // The wire in this row is valid, yet none is made: an unknown type ends the load before
        // the wires are reached.
        QTest::newRow("unknown type") << project(two + component("MWF1", "MWF", 20, 1), wireXml("AND1", 0, "OR1", 0))
                                      << QStringList{"Baustein kann nicht erstellt werden MWF womöglich nicht in "
                                                     "dieser Version vorhanden!"}
                                      << QStringList{"AND1", "OR1"} << 0;
        QTest::newRow("lower-case type") << project(component("AND1", "and", 1, 1))
                                         << QStringList{"Baustein kann nicht erstellt werden and womöglich nicht "
                                                        "in dieser Version vorhanden!"}
                                         << QStringList{} << 0;
        // The third component repeats AND1. The load stops there and keeps the first two blocks.
        QTest::newRow("duplicate id") << project(two + component("AND1", "AND", 5, 5))
                                      << QStringList{"Fehler Object mit der ID \"AND1\" bereits vorhanden!"}
                                      << QStringList{"AND1", "OR1"} << 0;
        // The first wire is made, the second names a block that is not there, and the third is not
        // tried any more, hence one wire.
        QTest::newRow("missing block")
            << project(two, wireXml("AND1", 0, "OR1", 0) + wireXml("AND1", 0, "XOR9", 0) + wireXml("AND1", 0, "OR1", 1))
            << QStringList{"Eines dieser Elemente konnte nicht gefunden wernde: AND1, XOR9"}
            << QStringList{"AND1", "OR1"} << 1;
        // Input 4 does not exist on the block, and this stops the load without a message, so even
        // the block count is absent. Again only the first wire remains.
        QTest::newRow("input beyond the block")
            << project(two, wireXml("AND1", 0, "OR1", 0) + wireXml("AND1", 0, "OR1", 4) + wireXml("AND1", 0, "OR1", 1))
            << QStringList{} << QStringList{"AND1", "OR1"} << 1;
        QTest::newRow("negative output") << project(two, wireXml("AND1", -1, "OR1", 0)) << QStringList{}
                                         << QStringList{"AND1", "OR1"} << 0;
        // Numbers far outside the scene or the int range must not stop the load: both blocks and
        // the wire are made and the count is shown. Output 65536 gives a wire here, whereas -1 in
        // the row above gives none; its low 16 bits are 0.
        QTest::newRow("huge numbers")
            << project(component("AND1", "AND", "2147483647", "-99999999999") + component("OR1", "OR", 1, 1),
                       wireXml("AND1", 65536, "OR1", 0, "<point x=\"99999999999999\" y=\"-5e300\"/>"))
            << QStringList{"Anzahl Bausteine: 2"} << QStringList{"AND1", "OR1"} << 1;
        QTest::newRow("empty document") << QString("<kalvo/>") << QStringList{"Anzahl Bausteine: 0"} << QStringList{}
                                        << 0;
    }
    void loadFailures()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, blocks);
        QFETCH(int, wires);
        GraphicsView view;
        addBlock(view, "XOR", "XOR1", 0, 0); // replaced by the load
        view.config.host = "vorher";
        ModalHelper modal;
        // The view, held still while the load works, repaints again behind
        // each message and after the load, wherever it ended.
        QVector<bool> viewRepaints;
        // One handler is queued for each expected message. It notes the state of the viewport
        // while the box is open and then rejects the box, because a modal box would otherwise hold
        // up the load. The handlers capture local variables by reference, so these have to outlive
        // the load.
        for (int i = 0; i < messages.size(); ++i) {
            modal.handle([&](QWidget *box) {
                viewRepaints << view.viewport()->updatesEnabled();
                static_cast<QDialog *>(box)->reject();
            });
        }
        view.load(xml, true, QString());
        QCOMPARE(texts(modal), messages);
        // Also fails if fewer handlers ran than messages were expected, since the list would then
        // be shorter.
        QCOMPARE(viewRepaints, QVector<bool>(messages.size(), true));
        QVERIFY(view.viewport()->updatesEnabled());
        QStringList ids;
        for (GraphicsItem *item : view.items) {
            ids << item->modul->name();
            QVERIFY(item->isSelected());
        }
        QCOMPARE(ids, blocks);
        QCOMPARE(view.links.size(), wires);
        // After a syntax error the old block is gone, as the empty block list shows, but the
        // settings stay. They are taken over only from a document that could be parsed.
        if (messages == QStringList{"XML-Syntax error!"})
            QCOMPARE(view.config.host, QStringLiteral("vorher"));
        // Whatever was left must still save and close cleanly.
        view.save(QString(), false, false);
    }

    // The view takes the path as its project name even though the file could not be opened.
    void unreadableFile()
    {
        QTemporaryDir dir;
        GraphicsView view;
        ModalHelper modal;
        const QString path = dir.filePath("nicht-da.kvox");
        view.open(path, true, QString());
        QCOMPARE(texts(modal), QStringList({"Kann die Datei " + path + " nicht öffnen!"}));
        QCOMPARE(view.projectFileName, path);
    }

    // Text past the bound is refused as an unreadable file before it is read
    // or parsed, and the view keeps its diagram. Files at the bound open: the
    // rest of the plain one is a NUL and zeros, of the scrambled one blanks.
    void fileSizeBound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("refused");
        // The bound applies to the text, so a scrambled file may be twice as large, having two
        // digits for each byte.
        const qint64 bound = ProjectFile::maxTextBytes;
        QTest::newRow("plain just over") << "gross.kvox" << bound + 1 << QString() << true;
        QTest::newRow("plain at the bound") << "gross.kvox" << bound << QString() << false;
        QTest::newRow("scrambled just over twice the text") << "gross.kvo" << 2 * bound + 1 << QString() << true;
        QTest::newRow("scrambled at twice the text") << "gross.kvo" << 2 * bound << QString() << false;
        QTest::newRow("import just over") << "gross.kvox" << bound + 1 << "Import" << true;
        QTest::newRow("macro just over") << "gross.kvom" << bound + 1 << "MAKRO" << true;
    }
    void fileSizeBound()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, suffix);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Refused files need no content, as their size alone decides; they consist of zeros only.
        if (!refused) {
            const QString text = project(component("AND1", "AND", 1, 1));
            if (ProjectFile::isScrambledName(name)) {
                file.write(ProjectFile::scramble(text));
                // Blanks fill the scrambled file to its full size, so the resize below changes
                // nothing for it. In the plain file the zeros added by the resize end the text at
                // the first NUL.
                file.write(QByteArray(int(size - file.size()), ' '));
            } else {
                file.write(text.toUtf8());
            }
        }
        QVERIFY(file.resize(size)); // zeros, kept sparse by the file system
        file.close();

        GraphicsView view;
        addBlock(view, "XOR", "XOR1", 0, 0);
        ModalHelper modal;
        // A row without a suffix replaces the diagram; one with a suffix adds to it. Both ways
        // must respect the bound.
        view.open(path, suffix.isEmpty(), suffix);
        if (refused) {
            QCOMPARE(texts(modal), QStringList({"Kann die Datei " + path + " nicht öffnen!"}));
            // The old block is still there, unlike after a syntax error, where the diagram has
            // already been cleared.
            QCOMPARE(view.items.size(), 1);
            QCOMPARE(view.items.first()->modul->name(), QStringLiteral("XOR1"));
        } else {
            QCOMPARE(texts(modal), QStringList({"Anzahl Bausteine: 1"}));
            QCOMPARE(view.items.first()->modul->name(), QStringLiteral("AND1"));
        }
    }

    // Versions are compared as text, character by character. 2.1 counts as newer than 2.01c
    // because 1 sorts after 0 in the third place, and 10.0 counts as older because 1 sorts before
    // 2 in the first.
    void versionNote_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("note");
        QTest::newRow("newer") << "2.1" << true;
        QTest::newRow("same") << "2.01c" << false;
        QTest::newRow("older") << "2.01b" << false;
        QTest::newRow("ten sorts lower") << "10.0" << false;
        QTest::newRow("none") << QString() << false;
    }
    void versionNote()
    {
        QFETCH(QString, version);
        QFETCH(bool, note);
        GraphicsView view;
        ModalHelper modal;
        // A null version leaves the element out altogether, which is a different case from an
        // empty element.
        const QString head = version.isNull() ? QString() : "<version>" + version + "</version>";
        view.load(project(component("AND1", "AND", 1, 1), {}, head), true, QString());
        QStringList expected{"Anzahl Bausteine: 1"};
        if (note)
            expected.prepend("Die Logik wurde mit einer neueren Version erstellt.\nDaher kann es zu Fehlern kommen!"
                             "\n\nDeine Version: 2.01c\nProjekt Version: " + version);
        QCOMPARE(texts(modal), expected);
        if (note) {
            QCOMPARE(modal.seen().first().title, QStringLiteral("Hinweis"));
            QVERIFY(modal.seen().first().hasParent);
        }
        // A file without options blanks the settings of a replaced project.
        QCOMPARE(view.config.host, QString());
        QCOMPARE(int(view.config.port), 0);
    }

    // Importing first closes gaps in the existing numbers, so AND3 becomes AND2, and then gives
    // the new blocks the next free ones: the file's AND1 becomes AND3. OR1 is free and stays. The
    // wire in the file has to follow its block to the new id.
    void importRenumbersAndKeepsTheSettings()
    {
        GraphicsView view;
        view.config.host = "meine.mcu";
        view.config.port = 80;
        view.config.username = "ich";
        GraphicsItem *first = addBlock(view, "AND", "AND1", 0, 0);
        GraphicsItem *third = addBlock(view, "AND", "AND3", 0, 100);
        ModalHelper modal;
        view.load(project(component("AND1", "AND", 30, 3) + component("OR1", "OR", 40, 3),
                          wireXml("AND1", 0, "OR1", 0)),
                  false, "Import");
        QCOMPARE(texts(modal), QStringList({"Baustein ID's wurden angepasst. Bitte Designer verknüpfungen "
                                            "überprüfen nach dem nächstem upload!",
                                            "Anzahl Bausteine: 4"}));
        QCOMPARE(first->modul->name(), QStringLiteral("AND1"));
        QCOMPARE(third->modul->name(), QStringLiteral("AND2"));
        // Label and tooltip show the new id.
        QCOMPARE(third->label->toPlainText(), QStringLiteral("AND2"));
        QVERIFY(third->toolTip().startsWith(QLatin1String("<p><b>AND2</b></p>")));
        QCOMPARE(view.items.at(2)->modul->name(), QStringLiteral("AND3"));
        QCOMPARE(view.items.at(3)->modul->name(), QStringLiteral("OR1"));
        // Only the imported blocks end up selected.
        QVERIFY(!first->isSelected());
        QVERIFY(view.items.at(2)->isSelected());
        QCOMPARE(view.links.size(), 1);
        QCOMPARE(view.config.host, QStringLiteral("meine.mcu"));
        QCOMPARE(view.config.username, QStringLiteral("ich"));

        // The same project imported into itself gives no clash.
        const QString own = view.save(QString(), false, false);
        modal.clear();
        view.load(own, false, "Import");
        QCOMPARE(modal.last().text, QStringLiteral("Anzahl Bausteine: 8"));
        QStringList ids;
        for (GraphicsItem *item : view.items)
            ids << item->modul->name();
        // The file's AND1 to AND3 become AND4 to AND6 and its OR1 becomes OR2, behind the
        // untouched originals. The second wire joins the copies, giving two in total.
        QCOMPARE(ids, QStringList({"AND1", "AND2", "AND3", "OR1", "AND4", "AND5", "AND6", "OR2"}));
        QCOMPARE(view.links.size(), 2);
    }

    // The file lists (180, 70) first, next to the output, and then a point with y 130 only. Read
    // from the input end, the missing x comes from the anchor at (200, 130), so the first two
    // corners coincide.
    void wireCornersFromTheFile()
    {
        GraphicsView view;
        ModalHelper modal;
        const QString blocks = component("AND1", "AND", 10, 6) + component("OR1", "OR", 20, 10);
        view.load(project(blocks, wireXml("AND1", 0, "OR1", 2, "<point x=\"180\" y=\"70\"/><point y=\"130\"/>") +
                                      wireXml("AND1", 0, "OR1", 0) + wireXml("AND1", 0, "OR1", 0)),
                  true, QString());
        QCOMPARE(view.links.size(), 3); // two wires into one input are both made
        // The corner without x lies at the input anchor's x.
        QCOMPARE(corners(view.links.at(0)), QList<QPointF>({{200, 130}, {200, 130}, {180, 70}, {150, 70}}));
        // No corners: one straight segment between the anchors.
        QCOMPARE(corners(view.links.at(1)), QList<QPointF>({{200, 110}, {150, 70}}));
    }

    // A wire of 100,000 corners opens whole and grey; while every added
    // corner repainted the wire, this open ran past the test's time-out. The
    // wire runs back and forth; each corner gives only the coordinate that
    // changes, which keeps the document small.
    void aWireOfManyCornersOpens()
    {
        constexpr int cornerCount = 100000;
        QPointF at(200, 110); // the input anchor of OR1 at (200, 100)
        QList<QPointF> expected{at};
        QStringList points; // in drawing order; the file lists them from the output end
        for (int k = 0; k < cornerCount; ++k) {
            // Even steps change x, switching between 1300 and 300; odd steps change y, in tens
            // from 210 up to 8190 and then again from 200. The first corner is thus (1300, 110)
            // and the second (1300, 210). The left-out coordinate is the one of the neighbour
            // nearer the input.
            if (k % 2 == 0) {
                at.setX((k / 2) % 2 ? 300 : 1300);
                // Prepending reverses the order, as the file starts at the output while this loop
                // starts at the input. The elements are called p instead of point and are expected
                // to be read all the same.
                points.prepend(QString("<p x=\"%1\"/>").arg(at.x()));
            } else {
                at.setY(200 + 10 * ((k / 2 + 1) % 800));
                points.prepend(QString("<p y=\"%1\"/>").arg(at.y()));
            }
            expected << at;
        }
        expected << QPointF(150, 70); // the output anchor of AND1 at (100, 60)
        QTemporaryDir dir;
        const QString path = dir.filePath("lang.kvox");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(project(component("AND1", "AND", 10, 6) + component("OR1", "OR", 20, 10),
                           wireXml("AND1", 0, "OR1", 0, points.join(QString())))
                       .toUtf8());
        file.close();

        GraphicsView view;
        ModalHelper modal;
        view.open(path, true, QString());
        QCOMPARE(texts(modal), QStringList({"Anzahl Bausteine: 2"}));
        QCOMPARE(view.links.size(), 1);
        const Link *link = view.links.first();
        // The corners and the two anchors make 100,002 points, joined by 100,001 segments.
        QCOMPARE(link->segments.size(), cornerCount + 1);
        QCOMPARE(corners(link), expected);
        const QPen grey(QColor(200, 200, 200), 2);
        for (const GraphicsLink *segment : link->segments) {
            QCOMPARE(segment->pen(), grey);
            QCOMPARE(segment->zValue(), 1000.0);
        }
    }

    // The click leaves a pending wire that refers to the block a. Replacing the diagram removes
    // that block, so the reference must be cleared, or the next click on an input would use an
    // item that is gone.
    void replacingClearsThePendingWire()
    {
        GraphicsView view;
        GraphicsItem *a = addBlock(view, "AND", "AND1", 0, 0);
        view.onPortOutputClicked(a, 0);
        ModalHelper modal;
        view.load(project(component("OR1", "OR", 1, 1)), true, QString());
        QVERIFY(!view.pendingItem);
        QCOMPARE(view.items.size(), 1);
    }
};

// Supplies main with the application object that the views need. The moc file has to be included
// after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
