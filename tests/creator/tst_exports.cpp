/*
 * Drives the export of the port list to PDF and of the drawing to an image file, then checks what
 * was written. A test builds a diagram, queues an answer for the file dialog and then calls the
 * export, in this order, since the results are read as soon as the call returns. PDFs are read
 * back through the poppler tools: words are joined into lines, lines into pages, and pages into
 * sections by their heading. Images are read back with QImageReader and probed at single pixels.
 */
#include "creatorapp.h"
#include "filedialogchoice.h"
#include "modalhelper.h"
#include "runfixture.h"

#include <QFileDialog>
#include <QGraphicsScene>
#include <QImageReader>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// What a file dialog showed, and the answer: the typed name, or cancel.
struct FileDialogSeen
{
    QString title;
    QStringList filters;
    QString suffix;
    // This default and the next are the opposite of what the tests expect, so a dialog that never
    // appeared fails the checks instead of passing them.
    bool saveMode = false;
    bool hasParent = true;
};

// An empty typed name means cancel. The handler writes through seen while the dialog is up, so the
// struct has to outlive the export call.
void answerFileDialog(ModalHelper &modal, FileDialogSeen *seen, const QString &typed)
{
    modal.handle([seen, typed](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        // A modal window of another kind is closed, so that the test is not left waiting on it;
        // seen then keeps its defaults.
        if (!dialog) {
            w->close();
            return;
        }
        seen->title = dialog->windowTitle();
        seen->filters = dialog->nameFilters();
        seen->suffix = dialog->defaultSuffix();
        seen->saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
        seen->hasParent = dialog->parentWidget() != nullptr;
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        chooseFile(dialog, typed);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. It is
        // virtual, so the file dialog's own version still runs, with its suffix handling.
        static_cast<QDialog *>(dialog)->accept();
    });
}

// Returns the standard output, or a null string if the program does not finish within 30 seconds
// or exits with an error. Callers then find no match and no pages.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Multiline mode lets ^ match at the start of the "Pages:" line in the middle of the output.
// Without a match the result is -1, which no expected page count equals.
int pdfPages(const QString &file)
{
    const QRegularExpressionMatch m =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(run("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One line of a page as poppler reads it: the words of one baseline, the left
// edge and the bottom of their boxes in points from the page's top-left.
struct Line
{
    double x;
    double bottom;
    QString text;
};
using Page = QList<Line>;

// Every page element opens a new list, and words go to the last one opened, so an empty page still
// counts. Malformed XML ends the loop with the pages found so far.
QList<Page> pdfLines(const QString &file)
{
    QList<Page> pages;
    QXmlStreamReader xml(run("pdftotext", {"-bbox", file, "-"}));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(Page());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            // The attributes have to be taken before readElementText(), which moves the reader on
            // to the end of the word element.
            const double x = xml.attributes().value("xMin").toDouble();
            const double bottom = xml.attributes().value("yMax").toDouble();
            const QString word = xml.readElementText();
            Page &page = pages.last();
            // Words whose bottoms differ by less than 1 point from the line's first word belong to
            // that line, which keeps the x of that first word. Rows are 12 points apart, so
            // neighbours do not merge.
            if (!page.isEmpty() && qAbs(page.last().bottom - bottom) < 1.0)
                page.last().text += ' ' + word;
            else
                page.append({x, bottom, word});
        }
    }
    return pages;
}

QStringList texts(const Page &page)
{
    QStringList result;
    for (const Line &line : page)
        result << line.text;
    return result;
}

// The order matters: without overflow, page i carries heading i.
const QStringList headings = {"Virtuelle Inputs", "Virtuelle Outputs", "Bus-Module", "GPIO",
                              "IRCP-Signale (* = Lokal)", "Weektimer"};

// The rows of every section, in order, overflow pages included.
QMap<QString, QStringList> sections(const QList<Page> &pages)
{
    QMap<QString, QStringList> result;
    QString current;
    for (const Page &page : pages) {
        // Only a first line that is a known heading starts a new section; otherwise the page's
        // rows are added to the section before it.
        QStringList lines = texts(page);
        if (!lines.isEmpty() && headings.contains(lines.first()))
            current = lines.takeFirst();
        result[current] += lines;
    }
    return result;
}

// The printable height in device units, as the port list reads it.
int printableHeight()
{
    // The resolution, page size and margins decide the result, so they have to match those of the
    // port list, or the row count derived from it no longer fills a page.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return printer.height();
}

} // namespace

// Qt Test runs initTestCase() first and skips the other slots if it fails. The slots share no
// diagram or directory, so they do not depend on each other's order.
class TestExports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        for (const char *tool : {"pdfinfo", "pdftotext"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "poppler-utils are needed");
    }

    void portListDialogAndEmptyProject()
    {
        QTemporaryDir dir;
        Diagram d;
        ModalHelper modal;
        FileDialogSeen seen;
        // Typed without a suffix, the file has to appear as "liste.pdf" through the dialog's
        // default suffix.
        answerFileDialog(modal, &seen, dir.filePath("liste"));

        d.view.printPortList();

        QCOMPARE(seen.title, QString("Export Port List"));
        QCOMPARE(seen.filters, QStringList{"Portable Document Format (*.pdf)"});
        QCOMPARE(seen.suffix, QString("pdf"));
        QVERIFY(seen.saveMode);
        QVERIFY(!seen.hasParent);
        const QString file = dir.filePath("liste.pdf");
        QVERIFY(QFile::exists(file));
        const QString info = run("pdfinfo", {file});
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")),
                 qPrintable(info));
        QCOMPARE(pdfPages(file), 6);
        const QList<Page> pages = pdfLines(file);
        QCOMPARE(pages.size(), 6);
        // With no blocks at all, each section still gets its own page, holding nothing but the
        // heading.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(texts(pages.at(i)), QStringList{headings.at(i)});
    }

    void portListCancelled()
    {
        QTemporaryDir dir;
        Diagram d;
        d.make("IN", 1);
        ModalHelper modal;
        FileDialogSeen seen;
        answerFileDialog(modal, &seen, QString());
        d.view.printPortList();
        // Shows that the dialog did come up and was cancelled, rather than never being opened.
        QCOMPARE(modal.count(), 1);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void portListSections()
    {
        QTemporaryDir dir;
        Diagram d;
        d.make("IN", 1)->modul->setOption("NAME", "Taster Flur");
        // An AND block has no section of its own and must not turn up in the lists compared below.
        d.make("AND", 1);
        d.make("OUT", 1)->modul->setOption("NAME", "Licht Flur");
        LogicModul *busOut = d.make("BUS-OUT-II", 1)->modul;
        busOut->setOption("NAME", "Relais Keller");
        // Port 2 of this block stays unnamed, as do the block title and port 1 of the next; their
        // rows are then expected to show only the part in brackets.
        busOut->setOption("NAME1", "Pumpe");
        d.make("BUS-IN-II", 1)->modul->setOption("NAME2", "Tür");
        d.make("GPIO", 1)->modul->setOption("NAME3", "Klingel");
        // IRCP: a receiver (the default) is not listed; senders are.
        d.make("IRCP", 1);
        // INOUT and LOKAL that are no numbers count as 0.
        const struct {
            const char *name, *inout, *lokal;
        } senders[] = {{"TEMP", "0", "1"}, {"TEMP", "0", "0"}, {"temp", "x", "ja"}};
        // Number 1 is the receiver above, so the senders become IRCP2 to IRCP4.
        int n = 2;
        for (const auto &s : senders) {
            LogicModul *ircp = d.make("IRCP", n++)->modul;
            ircp->setOption("INOUT", s.inout);
            ircp->setOption("NAME", s.name);
            ircp->setOption("LOKAL", s.lokal);
        }
        d.make("WEEKTIMER", 1)->modul->setOption("NAME", "Rollo");
        LogicModul *week = d.make("WEEKTIMER", 2)->modul;
        // Switches on Wednesday alone. The first timer sets no days or times and is expected with
        // all seven days and 00:00:00.
        for (const char *day : {"MO", "DI", "MI", "DO", "FR", "SA", "SO"})
            week->setOption(day, day == QLatin1String("MI") ? "1" : "0");
        week->setOption("TIME1", "063000");
        week->setOption("TIME2", "2215");
        d.make("WEBTIMER", 1);
        ModalHelper modal;
        FileDialogSeen seen;
        answerFileDialog(modal, &seen, dir.filePath("haus.pdf"));

        d.view.printPortList();

        const QString file = dir.filePath("haus.pdf");
        QCOMPARE(pdfPages(file), 6);
        const QMap<QString, QStringList> rows = sections(pdfLines(file));
        QCOMPARE(rows.value("Virtuelle Inputs"), QStringList{"Taster Flur (IN1)"});
        QCOMPARE(rows.value("Virtuelle Outputs"), QStringList{"Licht Flur (OUT1)"});
        QCOMPARE(rows.value("Bus-Module"), QStringList({"Relais Keller (BUS-OUT-II1)", "Pumpe (Output 1)", "(Output 2)",
                                                        "(BUS-IN-II1)", "(Input 1)", "Tür (Input 2)"}));
        // A GPIO block gives 22 rows: its title and 21 ports, of which only port 3 has a name
        // here.
        QStringList gpio{"(GPIO1)"};
        for (int k = 1; k <= 21; ++k)
            gpio << (k == 3 ? "Klingel " : "") + QString("(Input/Output %1)").arg(k);
        QCOMPARE(rows.value("GPIO"), gpio);
        // The second TEMP is marked as a duplicate though only the first is local; "temp" is not,
        // so names are compared with regard to case. Its LOKAL of "ja" counts as 0 and gives no
        // star.
        QCOMPARE(rows.value("IRCP-Signale (* = Lokal)"),
                 QStringList({"*TEMP (IRCP2)", "TEMP (IRCP3) (ACHTUNG!!! Doppelter Eintrag!!!)", "temp (IRCP4)"}));
        // Times are cut into pairs of digits: "063000" gives 06:30:00, while the four digits of
        // "2215" leave the seconds empty.
        QCOMPARE(rows.value("Weektimer"),
                 QStringList({"Rollo [Mo, Di, Mi, Do, Fr, Sa, So, An: 00:00:00, Aus: 00:00:00] (WEEKTIMER1)",
                              "[Mi, An: 06:30:00, Aus: 22:15:] (WEEKTIMER2)"}));
    }

    // Positions: heading on the top edge of the printable area, rows 16
    // units (12 pt) apart, block rows at 25 and port rows at 50 units, one
    // empty line after the ports of a module.
    void portListLayout()
    {
        QTemporaryDir dir;
        Diagram d;
        const QStringList names = {"NAME", "NAME1", "NAME2"};
        const QStringList outNames = {"Relais", "Pumpe", "Heizung"}, inNames = {"Melder", "Tür", "Fenster"};
        LogicModul *busOut = d.make("BUS-OUT-II", 1)->modul;
        LogicModul *busIn = d.make("BUS-IN-II", 1)->modul;
        for (int i = 0; i < 3; ++i) {
            busOut->setOption(names.at(i), outNames.at(i));
            busIn->setOption(names.at(i), inNames.at(i));
        }
        ModalHelper modal;
        FileDialogSeen seen;
        answerFileDialog(modal, &seen, dir.filePath("lage.pdf"));
        d.view.printPortList();

        const QList<Page> pages = pdfLines(dir.filePath("lage.pdf"));
        QCOMPARE(pages.size(), 6);
        // Bus-Module is the third heading, and no earlier section overflows here.
        const Page &bus = pages.at(2);
        QCOMPARE(texts(bus), QStringList({"Bus-Module", "Relais (BUS-OUT-II1)", "Pumpe (Output 1)", "Heizung (Output 2)",
                                         "Melder (BUS-IN-II1)", "Tür (Input 1)", "Fenster (Input 2)"}));
        // 15 mm are about 42.5 points. Block rows are then expected at 42.5 + 25 * 0.75 = 61.3
        // points and port rows at 42.5 + 50 * 0.75 = 80.
        const double margin = 15 / 25.4 * 72; // points
        const double unit = 0.75;             // one device unit at 96 dpi, in points
        // Word boxes reach a little below the baseline.
        QVERIFY(bus.at(0).bottom > margin && bus.at(0).bottom < margin + 6);
        QVERIFY(qAbs(bus.at(0).x - margin) < 1.5);
        const double pitch = 16 * unit;
        // Counts pitches below the heading, not entries: "Melder" is entry 4 but sits 5 pitches,
        // or 60 points, lower, because the empty line yields no text.
        const QList<int> rowsAfterHeading = {1, 2, 3, 5, 6, 7}; // line 4 is the empty line
        for (int i = 1; i < bus.size(); ++i)
            QVERIFY2(qAbs(bus.at(i).bottom - bus.at(0).bottom - rowsAfterHeading.at(i - 1) * pitch) < 0.6,
                     qPrintable(bus.at(i).text));
        for (int i : {1, 4})
            QVERIFY2(qAbs(bus.at(i).x - (margin + 25 * unit)) < 1.5, qPrintable(bus.at(i).text));
        for (int i : {2, 3, 5, 6})
            QVERIFY2(qAbs(bus.at(i).x - (margin + 50 * unit)) < 1.5, qPrintable(bus.at(i).text));
    }

    // A list longer than a page goes on on a new page without heading, its
    // first row on the top edge; a module's ports may be split.
    void portListPageBreaks()
    {
        const int height = printableHeight();
        QTemporaryDir dir;
        Diagram d;
        // With a height of 1008 units, for example, this is 63 + 5 = 68 inputs.
        const int inputs = height / 16 + 5; // more rows than fit on one page
        QStringList inRows;
        for (int k = 1; k <= inputs; ++k) {
            d.make("IN", k);
            // An input without a NAME is listed under its block name, so IN1 reads "IN1 (IN1)".
            inRows << QString("IN%1 (IN%1)").arg(k);
        }
        QStringList gpioRows;
        for (int k = 1; k <= 3; ++k) { // 21 ports each: the third passes the bottom
            d.make("GPIO", k);
            gpioRows << QString("(GPIO%1)").arg(k);
            for (int p = 1; p <= 21; ++p)
                gpioRows << QString("(Input/Output %1)").arg(p);
        }
        ModalHelper modal;
        FileDialogSeen seen;
        answerFileDialog(modal, &seen, dir.filePath("lang.pdf"));
        d.view.printPortList();

        const QString file = dir.filePath("lang.pdf");
        const QList<Page> pages = pdfLines(file);
        // Six sections plus one overflow page each for the inputs and GPIO. This puts the outputs
        // on page index 2, GPIO on 4 and the overflow pages on 1 and 5.
        QCOMPARE(pdfPages(file), 8);
        QCOMPARE(pages.at(0).first().text, QString("Virtuelle Inputs"));
        QCOMPARE(pages.at(2).first().text, QString("Virtuelle Outputs"));
        QCOMPARE(pages.at(4).first().text, QString("GPIO"));
        const QMap<QString, QStringList> rows = sections(pages);
        QCOMPARE(rows.value("Virtuelle Inputs"), inRows);
        QCOMPARE(rows.value("GPIO"), gpioRows);
        // The overflow pages start with a row, one row pitch above where the
        // first row under a heading sits.
        for (int overflow : {1, 5}) {
            const Line &top = pages.at(overflow).first();
            QVERIFY2(!headings.contains(top.text), qPrintable(top.text));
            // 12 points are one row pitch, 16 units * 0.75.
            QVERIFY(qAbs(top.bottom - (pages.at(0).at(1).bottom - 12)) < 0.6);
        }
        QVERIFY(pages.at(5).first().text.startsWith("(Input/Output")); // the split module
    }

    void imageDialogAndFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("no suffix") << "schaltung" << "schaltung.jpg" << QByteArray("jpeg");
        // A typed suffix is kept even though the filter offers only JPEG, and it decides the
        // format written.
        QTest::newRow("other suffix") << "schaltung.png" << "schaltung.png" << QByteArray("png");
    }
    void imageDialogAndFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        Diagram d;
        // Both blocks lie inside the 600 x 300 corner that is read back below.
        GraphicsItem *in = d.make("IN", 1, 100, 100);
        GraphicsItem *out = d.make("OUT", 1, 300, 100);
        d.wire(in, 0, out, 0);
        ModalHelper modal;
        FileDialogSeen seen;
        answerFileDialog(modal, &seen, dir.filePath(typed));

        d.view.exportAsImage();

        QCOMPARE(seen.title, QString("Export Scene"));
        QCOMPARE(seen.filters, QStringList{"Joint Photographic Experts Group (*.jpg)"});
        QCOMPARE(seen.suffix, QString("jpg"));
        QVERIFY(seen.saveMode);
        QVERIFY(!seen.hasParent);
        QImageReader reader(dir.filePath(written));
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(10000, 10000));
        // A corner far from the blocks is black; the block pictures and the
        // wire between them are drawn.
        QImage corner;
        {
            // A new reader is used because the clip has to be set before reading. The clip starts
            // at 0,0, so scene positions serve directly as pixel positions in the corner.
            QImageReader part(dir.filePath(written));
            part.setClipRect(QRect(0, 0, 600, 300));
            corner = part.read();
        }
        QVERIFY(!corner.isNull());
        auto brightness = [&corner](int x, int y) { return qGray(corner.pixel(x, y)); };
        // The limit is 16 rather than 0 because JPEG is lossy and may shift black a little.
        QVERIFY(brightness(5, 5) < 16);
        QVERIFY(brightness(590, 290) < 16);
        QVERIFY(brightness(int(in->x() + in->width / 2), int(in->y() + in->height / 2)) > 40);
        // The second segment of the wire is probed at its middle; its red value has to lie above
        // 140, close to 200.
        const QPointF wireMiddle = d.view.links.first()->segments.at(1)->line().center();
        QVERIFY(qAbs(qRed(corner.pixel(wireMiddle.toPoint())) - 200) < 60);
    }

    void imageNotWritten_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("too large to hold") << false;
    }
    // Both rows must leave the directory empty. At 32 bits per pixel, a row of 70000000 pixels
    // needs 2240000000 bits, more than the 2147483647 a signed 32-bit int can hold, so QImage
    // refuses that size.
    void imageNotWritten()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        Diagram d;
        d.make("IN", 1);
        // Wider than any image can be: no memory is even asked for.
        if (!cancel)
            d.view.scene()->setSceneRect(0, 0, 70000000, 10);
        ModalHelper modal;
        FileDialogSeen seen;
        answerFileDialog(modal, &seen, cancel ? QString() : dir.filePath("riesig.jpg"));
        d.view.exportAsImage();
        // One modal window in both cases: the file dialog. The failed export is expected to bring
        // up no further one.
        QCOMPARE(modal.count(), 1);
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestExports)
#include "tst_exports.moc"
