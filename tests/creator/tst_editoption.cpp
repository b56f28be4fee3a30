// The block option dialog: its rows, the values it hands back, the help page
// it writes and shows, and its links. Runs in a temporary working folder:
// the dialog writes its page under the editor's folder.
#include "appdir.h"
#include "creatorapp.h"
#include "editoption.h"
#include "graphicsitem.h"
#include "graphicsscene.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "modalhelper.h"
#include "tempworkdir.h"
#include "testblocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

#include <memory>

namespace {

// The expected page is head, body and foot joined without anything between them. It is spelled out
// here rather than taken from the editor, so any changed byte in the written page shows up.
const QByteArray pageHead = "<html><head><style>a, a:hover, a:visited{font-family: Verdana; color: #FFFFFF;}</style>"
                            "</head><body style='background: #000000; color: #FFFFFF;'>";
const QByteArray pageFoot = "</body></html>";
const QByteArray svgPicture = "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='30'>"
                              "<rect width='50' height='30' fill='red'/></svg>";
// Copied into the page byte for byte: UTF-8 umlauts and a link that leads
// nowhere should the view ever follow it.
const QByteArray helpText = "<p>Hilfe zu AND: Gr\xc3\xbc\xc3\x9f" "e <a href='http://127.0.0.1:1/hilfe.html'>mehr</a></p>";

// QVERIFY returns only from this helper: a failure is recorded, yet the caller carries on. The
// bytes reach the disk when the QFile is destroyed at the end.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives a marker instead of empty bytes, so the comparison fails with
// a telling text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A block declaring the given options, each at its stored value.
struct Option
{
    // Kinds as the tests below use them: 0 text, 1 number, 2 decimal, 3 time of day as hhmmss, 4
    // flag, 5 choice from a list. Kind 9 stands for one that gets no row.
    QString key;
    int kind;
    QString value;
    QMap<int, QString> choices;
};

// The label is the key plus " Bezeichnung", which the tests search for later. The option is
// declared with an empty default and then set, so what the dialog shows comes from the stored
// value. The caller owns the block and must declare it before the GraphicsItem that uses it, so
// that it is destroyed after the item.
std::unique_ptr<LogicModul> blockWith(const QList<Option> &options)
{
    auto block = std::make_unique<TestBlock>("B1", 0, 0, "AND");
    for (const Option &o : options) {
        block->addOption(o.key, QString(), o.kind, o.key + " Bezeichnung", o.choices);
        block->setOption(o.key, o.value);
    }
    return block;
}

// Listed out of order on purpose: QMap sorts by key, so the box shows Aus (0), Zwei (2), Fünf (5),
// and a place in the box differs from its key.
const QMap<int, QString> someChoices{{5, "Fünf"}, {0, "Aus"}, {2, "Zwei"}};

// The widgets of the rows area in layout order, the spacer as "spacer".
QStringList rowLayout(EditOption *dialog)
{
    // Found by its object name, so the name in the dialog's form must stay the same for this to
    // work.
    auto *items = dialog->findChild<QVBoxLayout *>("layoutConfigItems");
    QStringList names;
    for (int i = 0; i < items->count(); ++i) {
        QLayoutItem *it = items->itemAt(i);
        if (QWidget *w = it->widget()) {
            QString name = QString::fromLatin1(w->metaObject()->className());
            // Only labels and check boxes add their text; other editors appear by class name
            // alone, since their content is checked elsewhere.
            if (auto *label = qobject_cast<QLabel *>(w))
                name += ":" + label->text();
            else if (auto *box = qobject_cast<QCheckBox *>(w))
                name += ":" + box->text();
            names << name;
        } else if (it->spacerItem()) {
            names << "spacer";
        }
    }
    return names;
}

void clickSave(QWidget *dialog)
{
    dialog->findChild<QPushButton *>("pushButtonSave")->click();
}

// QDesktopServices calls its handler by slot name, so this has to be a QObject with a slot that
// takes the address.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// The editor's style and style sheet while it lives, as the program sets them.
struct EditorLook
{
    // Only the name of the current style is kept, because setStyle() deletes the old style object;
    // the destructor builds a new one from that name.
    EditorLook() : before(QApplication::style()->objectName())
    {
        QString sheet;
        // A failed check returns from the constructor at once, leaving style and sheet as they
        // were; the object still exists and its destructor runs as usual.
        QVERIFY(loadStyleSheet(":/style/css", ":/style/css_win", &sheet));
        QApplication::setStyle(QStyleFactory::create("fusion"));
        qApp->setStyleSheet(sheet);
    }
    ~EditorLook()
    {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(before));
    }
    const QString before;
};

} // namespace

// Blocks are opened for editing through GraphicsItem::editOptions(), which does not return until
// the dialog is closed; the handler given to ModalHelper works on the dialog meanwhile. Values go
// from the block into the rows, and back into the block only on saving. Tests of a single row or
// of the help page use an EditOption directly.
class TestEditOption : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initCreatorResources();
        QStandardPaths::setTestModeEnabled(true);
        // The editor's folder is this run's temporary folder.
        QCOMPARE(appDir, QDir::currentPath() + "/");
        // The paths are relative and so land in the working folder, which the check above has
        // shown to be the editor's folder.
        QVERIFY(QDir().mkpath("gfx/info"));
        QVERIFY(QDir().mkpath("gfx/icon"));
        writeFile("gfx/icon/EMPTY.svg", svgPicture);
        writeFile("gfx/info/AND.svg", svgPicture);
        writeFile("gfx/info/AND.html", helpText);
        // This type has a picture without a text, and the next one a text without a picture;
        // together with AND, which has both, and NOHELP, which has neither, they cover the cases
        // of helpPage_data().
        writeFile("gfx/info/PICONLY.svg", svgPicture);
        writeFile("gfx/info/TEXTONLY.html", "<p>nur Text</p>");
    }

    // Every dialog writes the same page, whatever the type, and shows the
    // page it has just written: the rows run one after the other on that file.
    void helpPage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shownText");
        // The empty div stands in the page in each of the four cases; only the picture before it
        // and the text after it come and go.
        QTest::newRow("picture and text") << "AND" << "<img src='AND.svg' width='100%' /><div></div>" + helpText
                                          << "Hilfe zu AND: Grüße mehr";
        QTest::newRow("picture only") << "PICONLY" << QByteArray("<img src='PICONLY.svg' width='100%' /><div></div>")
                                      << "";
        QTest::newRow("text only") << "TEXTONLY" << QByteArray("<div></div><p>nur Text</p>") << "nur Text";
        QTest::newRow("neither: empty black page") << "NOHELP" << QByteArray("<div></div>") << "";
    }
    void helpPage()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, body);
        QFETCH(QString, shownText);
        EditOption dialog;
        auto *web = dialog.findChild<QWebView *>("webView");
        // The spy must exist before showInfo() starts the load, or a quick finish would go
        // unnoticed.
        QSignalSpy loaded(web, &QWebView::loadFinished);
        dialog.showInfo(type);
        // Read right after the call, so the file has to be complete when showInfo() returns; only
        // the loading happens later.
        QCOMPARE(readFile(appDir + "gfx/info/tmp.html"), pageHead + body + pageFoot);
        QCOMPARE(dialog.findChild<QLabel *>("labelType")->text(),
                 "<html><head/><body><p><span style=\"font-size:12pt;\">" + type + "</span></p></body></html>");
        // Loading runs in the event loop, which this wait keeps turning until the signal arrives.
        QTRY_VERIFY(!loaded.isEmpty());
        QCOMPARE(web->url(), QUrl::fromLocalFile(appDir + "gfx/info/tmp.html"));
        // simplified() reduces line breaks and repeated blanks to single spaces, so only the words
        // count, umlauts included.
        QCOMPARE(web->page()->mainFrame()->toPlainText().simplified(), shownText);
        const QWebElement img = web->page()->mainFrame()->findFirstElement("img");
        // An element exists in the loaded page exactly when the expected body has an img tag,
        // which also covers the pages without a picture.
        QCOMPARE(img.isNull(), !body.contains("<img"));
    }

    // Links of the page go to the desktop, never into the view.
    void linksOpenOutside()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        EditOption dialog;
        auto *web = dialog.findChild<QWebView *>("webView");
        dialog.show();
        // The click below goes to a position on the page, so the dialog must be laid out and on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy loaded(web, &QWebView::loadFinished);
        dialog.showInfo("AND");
        QTRY_VERIFY(!loaded.isEmpty());
        // With this policy QtWebKit reports a clicked link by a signal instead of loading it.
        QCOMPARE(web->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);

        const QWebElement link = web->page()->mainFrame()->findFirstElement("a");
        QVERIFY(!link.isNull());
        // The view decides on a click before it hands the link out: had it
        // followed the link, its load would have started by then.
        QSignalSpy started(web, &QWebView::loadStarted);
        // The link's geometry is in page coordinates, which match those of the widget as long as
        // the page is not scrolled.
        QTest::mouseClick(web, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
        QTRY_COMPARE(catcher.urls, QList<QUrl>{QUrl("http://127.0.0.1:1/hilfe.html")});
        QCOMPARE(started.count(), 0);
        QCOMPARE(web->url(), QUrl::fromLocalFile(appDir + "gfx/info/tmp.html"));
        QVERIFY(dialog.isVisible());
        // The handler is registered for the whole process while the catcher is a local object, so
        // it is taken out again before the catcher goes.
        QDesktopServices::unsetUrlHandler("http");
    }

    void formAndRowsInDescriptorOrder()
    {
        auto block = blockWith({{"TEXT", 0, "hallo", {}},
                                {"AKTIV", 4, "1", {}},
                                {"MODUS", 5, "2", someChoices},
                                {"GEHEIM", 9, "bleibt", {}},
                                {"ZEIT", 3, "073000", {}},
                                {"ANZAHL", 1, "3", {}}});
        GraphicsItem item(block.get());
        ModalHelper modal;
        QStringList layout;
        int rows = -1;
        QSize size;
        // Set before editOptions(), which blocks. Findings are copied into the locals outside and
        // compared afterwards: a failing check in here would return from the lambda before the
        // save and leave the dialog open.
        modal.handle([&](QWidget *w) {
            auto *dialog = qobject_cast<EditOption *>(w);
            QVERIFY(dialog);
            layout = rowLayout(dialog);
            rows = dialog->rowCount();
            size = dialog->size();
            // Edit every row, then save: values go back by the rows' keys.
            dialog->findChild<QLineEdit *>()->setText("neu");
            dialog->findChild<QCheckBox *>()->setChecked(false);
            // Index 2 is the third entry in key order, Fünf, so the value saved must be its key 5
            // and not the index.
            dialog->findChild<QComboBox *>()->setCurrentIndex(2);
            dialog->findChild<QTimeEdit *>()->setTime(QTime(23, 59, 1));
            // The time field has a line edit of its own inside, so the number field is picked as
            // the last one and not as the second.
            dialog->findChildren<QLineEdit *>().last()->setText("17");
            clickSave(dialog);
        });
        item.editOptions();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().title, QStringLiteral("Objekt bearbeiten"));
        QCOMPARE(modal.last().className, QStringLiteral("EditOption"));
        QVERIFY(!modal.last().hasParent);
        QCOMPARE(size, QSize(880, 500));
        // Six options but five rows: GEHEIM has a kind without an editor.
        QCOMPARE(rows, 5);
        // A row is a label followed by its editor, except for the flag, whose check box carries
        // the text itself. The spacer comes after the last row.
        QCOMPARE(layout, (QStringList{"QLabel:TEXT Bezeichnung", "QLineEdit", "QCheckBox:AKTIV Bezeichnung",
                                      "QLabel:MODUS Bezeichnung", "QComboBox", "QLabel:ZEIT Bezeichnung",
                                      "QTimeEdit", "QLabel:ANZAHL Bezeichnung", "QLineEdit", "spacer"}));
        QCOMPARE(block->option("TEXT"), QStringLiteral("neu"));
        QCOMPARE(block->option("AKTIV"), QStringLiteral("0"));
        QCOMPARE(block->option("MODUS"), QStringLiteral("5"));
        // An option without a row must survive the saving of the others unchanged.
        QCOMPARE(block->option("GEHEIM"), QStringLiteral("bleibt"));
        QCOMPARE(block->option("ZEIT"), QStringLiteral("235901"));
        QCOMPARE(block->option("ANZAHL"), QStringLiteral("17"));
        QVERIFY(item.toolTip().contains("ZEIT Bezeichnung: 235901<br />"));
    }

    // Accepted unchanged, a row hands back the text form of what it shows.
    void untouchedRowValue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        QTest::newRow("text kept whole") << 0 << " a & b " << "QLineEdit" << " a & b " << " a & b ";
        QTest::newRow("number 0") << 1 << "0" << "QLineEdit" << "0" << "0";
        // Whatever reads as an integer is shown in plain form, so 007 turns into 7 and is stored
        // that way even if nobody edits it; 12.5 and abc are no integers and stay as they are.
        QTest::newRow("number as integer") << 1 << "007" << "QLineEdit" << "7" << "7";
        QTest::newRow("number negative") << 1 << "-4" << "QLineEdit" << "-4" << "-4";
        QTest::newRow("number not integer kept") << 1 << "12.5" << "QLineEdit" << "12.5" << "12.5";
        QTest::newRow("number letters kept") << 1 << "abc" << "QLineEdit" << "abc" << "abc";
        QTest::newRow("decimal kept") << 2 << "0.75" << "QLineEdit" << "0.75" << "0.75";
        QTest::newRow("decimal integer") << 2 << "3" << "QLineEdit" << "3" << "3";
        QTest::newRow("time half past seven") << 3 << "073000" << "QTimeEdit" << "07:30:00" << "073000";
        // Text that is not in the form hhmmss falls back to midnight, and saving then replaces
        // 7:30 by 000000.
        QTest::newRow("time unreadable") << 3 << "7:30" << "QTimeEdit" << "00:00:00" << "000000";
        QTest::newRow("flag 1") << 4 << "1" << "QCheckBox" << "checked" << "1";
        QTest::newRow("flag 0") << 4 << "0" << "QCheckBox" << "unchecked" << "0";
        // Only the text 1 counts as set; a stored 2 shows as unchecked and is written back as 0.
        QTest::newRow("flag 2 is not set") << 4 << "2" << "QCheckBox" << "unchecked" << "0";
        QTest::newRow("flag empty") << 4 << "" << "QCheckBox" << "unchecked" << "0";
        QTest::newRow("choice") << 5 << "2" << "QComboBox" << "Zwei" << "2";
        QTest::newRow("choice highest key") << 5 << "5" << "QComboBox" << "Fünf" << "5";
        // No entry matches 7, so the box shows nothing and hands back 0, which here is also the
        // key of Aus.
        QTest::newRow("choice not among keys") << 5 << "7" << "QComboBox" << "" << "0";
    }
    void untouchedRowValue()
    {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        auto block = blockWith({{"OPT", kind, stored, kind == 5 ? someChoices : QMap<int, QString>()}});
        GraphicsItem item(block.get());
        ModalHelper modal;
        QString editorClass, shownText, returned;
        QStringList entries;
        modal.handle([&](QWidget *w) {
            auto *dialog = static_cast<EditOption *>(w);
            // The row gives its editor as a plain QWidget, so the casts below find out which kind
            // it is and how to read its text.
            QWidget *e = dialog->row(0).editor;
            editorClass = QString::fromLatin1(e->metaObject()->className());
            if (auto *line = qobject_cast<QLineEdit *>(e))
                shownText = line->text();
            else if (auto *time = qobject_cast<QTimeEdit *>(e))
                shownText = time->text();
            else if (auto *box = qobject_cast<QCheckBox *>(e))
                shownText = box->isChecked() ? "checked" : "unchecked";
            else if (auto *combo = qobject_cast<QComboBox *>(e)) {
                shownText = combo->currentText();
                for (int i = 0; i < combo->count(); ++i)
                    entries << combo->itemText(i);
            }
            clickSave(dialog);
            // Read after the click on save: the dialog is still alive inside the handler, so its
            // rows can be asked, and the answer must equal what reached the block.
            returned = dialog->rowValue(0);
        });
        item.editOptions();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(editorClass, editor);
        QCOMPARE(shownText, shown);
        QCOMPARE(returned, value);
        QCOMPARE(block->option("OPT"), value);
        if (kind == 5)
            QCOMPARE(entries, (QStringList{"Aus", "Zwei", "Fünf"}));
    }

    // The number field lets through only what can still grow into digits,
    // one point and digits; what it shows is handed back as typed.
    void numberRowTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits") << "12" << "12";
        QTest::newRow("decimal") << "12.5" << "12.5";
        QTest::newRow("leading point") << ".5" << ".5";
        // The limits apply to typing only: untouchedRowValue_data() shows that a stored -4 appears
        // in the same kind of row and is kept.
        QTest::newRow("minus refused") << "-3" << "3";
        QTest::newRow("plus refused") << "+3" << "3";
        QTest::newRow("letter refused") << "1a2" << "12";
        QTest::newRow("blank refused") << "1 2" << "12";
        // The second point is dropped and typing goes on: 1, 1., 1.2, then 1.2 again, and finally
        // 1.23.
        QTest::newRow("second point refused") << "1.2.3" << "1.23";
    }
    void numberRowTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        EditOption dialog;
        dialog.addNumberRow("N", "Zahl", 0);
        auto *edit = qobject_cast<QLineEdit *>(dialog.row(0).editor);
        QCOMPARE(edit->text(), QStringLiteral("0"));
        // Selects the 0 so that the first accepted key replaces it. For -3 the minus is refused
        // and the 3 then takes the place of the 0.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(dialog.rowValue(0), shown);
    }

    void closingWritesNothing()
    {
        auto block = blockWith({{"TEXT", 0, "alt", {}}, {"AKTIV", 4, "0", {}}});
        GraphicsItem item(block.get());
        // Changes the block directly, behind the item, so the item's tooltip is out of date until
        // editOptions() rebuilds it.
        block->setOption("TEXT", "vorher"); // the tooltip is rebuilt even so
        ModalHelper modal;
        modal.handle([](QWidget *w) {
            w->findChild<QLineEdit *>()->setText("verworfen");
            w->findChild<QCheckBox *>()->setChecked(true);
            // Closes the dialog without pressing save, so the two edits above must be lost.
            w->close();
        });
        item.editOptions();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(block->option("TEXT"), QStringLiteral("vorher"));
        QCOMPARE(block->option("AKTIV"), QStringLiteral("0"));
        QVERIFY(item.toolTip().contains("TEXT Bezeichnung: vorher<br />"));
    }

    void blockWithoutOptions()
    {
        auto block = blockWith({});
        GraphicsItem item(block.get());
        ModalHelper modal;
        QStringList layout;
        modal.handle([&](QWidget *w) {
            auto *dialog = static_cast<EditOption *>(w);
            layout = rowLayout(dialog);
            // There is no row 0 here; asking for a row beyond the end gives an empty text.
            QCOMPARE(dialog->rowValue(0), QString());
            clickSave(dialog);
        });
        item.editOptions();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(layout, QStringList{"spacer"});
        QVERIFY(block->options.isEmpty());
    }

    // A double click edits a block while the diagram is edited, not while it runs.
    void doubleClickOpensTheDialog()
    {
        GraphicsView view;
        // release() hands the block over to the view, unlike the tests that pass get() and keep
        // the block themselves.
        GraphicsItem *item = view.createItem(blockWith({{"TEXT", 0, "x", {}}}).release(), "B1", 100, 100);
        auto doubleClick = [&] {
            QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
            // The block lies at (100, 100), so this point is 5 inside its upper left corner.
            event.setScenePos(QPointF(105, 105));
            event.setButton(Qt::LeftButton);
            event.setButtons(Qt::LeftButton);
            QApplication::sendEvent(view.graphicsScene(), &event);
        };
        ModalHelper modal;
        modal.handle([](QWidget *w) { w->close(); });
        doubleClick();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(modal.last().className, QStringLiteral("EditOption"));

        // A block that cannot be moved stands here for a running diagram; the double click must
        // then open nothing, and the count stays at 1.
        item->setMovable(false);
        doubleClick();
        QVERIFY(modal.settle());
        QCOMPARE(modal.count(), 1);
    }

    // With the editor's own look, a click into a time field and typed digits
    // set the time from the clicked part on; the field has its frame and arrows.
    void timeFieldTakesTypedDigits_data()
    {
        QTest::addColumn<int>("clickedChar");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        // The field shows 07:30:00, so characters 0, 3 and 6 are the first digits of the hours,
        // minutes and seconds. Typing runs on into the next part: 0815 fills hours and minutes,
        // while 45 changes the minutes alone.
        QTest::newRow("hours") << 0 << "0815" << QTime(8, 15, 0);
        QTest::newRow("minutes") << 3 << "45" << QTime(7, 45, 0);
        QTest::newRow("seconds") << 6 << "59" << QTime(7, 30, 59);
    }

    void timeFieldTakesTypedDigits()
    {
        QFETCH(int, clickedChar);
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        // Declared before the dialog, so the dialog is built with this look and is destroyed
        // before the old one comes back.
        EditorLook look;
        EditOption dialog;
        dialog.addTimeRow("EIN", "Einschaltzeit", QTime(7, 30, 0));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *edit = dialog.findChild<QTimeEdit *>();
        auto *text = edit->findChild<QLineEdit *>();
        text->setFocus();
        const QFontMetrics metrics(text->font());
        const QString shown = text->text();
        // Aims at the middle of the clicked character: the left edge, 2 pixels of margin, the
        // width of the text before it and half its own width. For character 3 that is the width of
        // "07:" plus half a "3".
        const int x = text->contentsRect().left() + 2 + metrics.horizontalAdvance(shown.left(clickedChar)) +
                      metrics.horizontalAdvance(shown.at(clickedChar)) / 2;
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
        // The click goes to the inner line edit, but the keys go to the time field, since that is
        // where Qt handles the typing for the hours, minutes and seconds.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->time(), time);
        QCOMPARE(dialog.rowValue(0), time.toString("hhmmss"));
    }

    void timeFieldLooksLikeAField()
    {
        EditorLook look;
        EditOption dialog;
        dialog.addTimeRow("EIN", "Einschaltzeit", QTime(7, 30, 0));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Painted straight from the widget into an image, so other windows on the screen cannot
        // disturb the colours.
        const QImage shot = dialog.findChild<QTimeEdit *>()->grab().toImage();
        // The frame of the text fields on the left, the light arrow buttons on the right.
        QCOMPARE(QColor(shot.pixel(0, shot.height() / 2)), QColor("#CCCCCC"));
        // Four pixels in from the right and a quarter of the way down lies the upper arrow button,
        // clear of the outer edge.
        QCOMPARE(QColor(shot.pixel(shot.width() - 4, shot.height() / 4)), QColor("#DDDDDD"));
    }
};

int main(int argc, char **argv)
{
    // Outside a temporary folder nothing is tested: rerunInside() takes over and its result
    // becomes the exit code. This comes before the QApplication, so only the run inside the folder
    // creates one.
    if (!TempWorkDir::isInside())
        return TempWorkDir::rerunInside(argc, argv);
    QApplication app(argc, argv);
    TestEditOption test;
    // The result is the number of failed tests, so the exit code is 0 only if none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editoption.moc"
