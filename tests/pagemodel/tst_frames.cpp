/*
 * Tests the property forms that belong to the items: their layout, the way from a control to the
 * item's fields, and the way back when refreshFrame() fills the controls. Some tests type and
 * click on a shown form, others call a slot by name. Dialogs opened by a slot block in exec(), so
 * whenModal() has to be set up before the click or call that opens them. Each test function and
 * data row works on a new fixture; pageChoice uses lists of its own. Expected captions are the
 * German texts of the forms and must match exactly.
 */
#include "frames.h"
#include "dialogselecticon.h"
#include "dialogselectport.h"
#include "modalhelper.h"
#include "page.h"
#include "pagemodelfixture.h"
#include "picturefiles.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString Umlaut_oe = QString::fromUtf8("\xc3\xb6");
const QString NotAvailable = QString::fromUtf8("Port nicht Verf\xc3\xbcgbar");
// Qt's default maximum size of a widget, QWIDGETSIZE_MAX, which means that the form sets no limit.
const int Unlimited = 16777215;

// The nine controls that the forms of kinds 0 to 4 begin with. An entry reads object name, class
// and caption, parted by bars; a line edit has no caption, so its entry ends with the bar.
QStringList pictureForm(const QString &title)
{
    return {"label_4|QLabel|" + title, "label|QLabel|X-Position:", "lineEditX|QLineEdit|",
            "label_2|QLabel|Y-Position:", "lineEditY|QLineEdit|", "label_3|QLabel|Breite:",
            "lineEditWidth|QLineEdit|", "label_5|QLabel|H" + Umlaut_oe + "he:", "lineEditHeight|QLineEdit|"};
}

// Shared by the three text forms. label_5 is the font size label here but the height label in
// pictureForm(), so the object name alone does not tell what a label is for.
QStringList fontBlock()
{
    return {"label_5|QLabel|Schriftgr" + Umlaut_oe + QString::fromUtf8("\xc3\x9f") + "e:",
            "spinBoxFontsize|QSpinBox|", "checkBoxBold|QCheckBox|Fett", "checkBoxItalic|QCheckBox|Kursiv",
            "pushButtonColor|QPushButton|Farbe"};
}

// The caption as the form is built. The first refresh replaces "Ports" with "Port", see
// portCaptions.
const QString PortButton = "pushButtonSelectPort|QPushButton|Ports\n(Kein Port)";

// The leading blanks belong to the captions, three on the first button and two on the others. The
// button named Error sets the frame's image_unknown.
QStringList stateButtons()
{
    return {"pushButtonImgActive|QPushButton|   Icon Aktiv", "pushButtonImgInactive|QPushButton|  Icon Inaktiv",
            "pushButtonImgError|QPushButton|  Icon Error"};
}

// Covers labels and all buttons, check boxes included. Other widgets give a null string, which
// adds nothing to the entry.
QString caption(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return QString();
}

} // namespace

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every data row too, so no row sees files or modules of the one before.
    void init() { fx.reset(new PageModelFixture); }
    void cleanup() { fx.reset(); }

    void forms_data();
    void forms();
    void binding_data();
    void binding();
    void frameDefaults();
    void refreshWritesFields();
    void fontSizeClamped_data();
    void fontSizeClamped();
    void portCaptions();
    void lettersInPositionGiveZero();
    void picturesFollowTheItemSize();
    void picturePicker();
    void portPicker();
    void colourDialog();
    void pageChoice();

private:
    QScopedPointer<PageModelFixture> fx;
};

void TestFrames::forms_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    // True stands for a styled panel with a raised shadow, false for a frame without a border.
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("inputsOnly");
    QTest::addColumn<QStringList>("controls");

    // Forms with a single picture call it just "Icon", with three leading blanks.
    const QString style2Button = "pushButtonImgActive|QPushButton|   Icon";
    QTest::newRow("ItemPageChangeFrame")
        << 0 << "verticalLayout" << "Frame" << QSize(200, 400) << QSize(0, 0) << QSize(Unlimited, Unlimited)
        << true << false
        << pictureForm("Seiten wechsler") + QStringList{style2Button, "label_6|QLabel|Seitenwechsel:", "comboBoxPage|QComboBox|"};
    // The form's minimum and maximum pin its height range and width range separately; here it may
    // be 200 to 400 wide and 400 to 5000 high.
    QTest::newRow("ItemPictureFrame")
        << 1 << "verticalLayout_2" << "Frame" << QSize(200, 400) << QSize(200, 400) << QSize(400, 5000) << true
        << false << pictureForm("Anzeige Bild") + QStringList{style2Button};
    QTest::newRow("ItemStatePictureFrame")
        << 2 << "verticalLayout" << "Frame" << QSize(200, 457) << QSize(0, 0) << QSize(400, Unlimited) << true
        << false << pictureForm("Statusanzeige") + stateButtons() + QStringList{PortButton};
    QTest::newRow("ItemButtonFrame")
        << 3 << "verticalLayout" << "Frame" << QSize(200, 400) << QSize(200, 400) << QSize(400, 400) << true << true
        << pictureForm("Anzeige Bild") + QStringList{style2Button, PortButton};
    // The one form titled "Dialog" and the one without a panel border.
    QTest::newRow("ItemStateButtonFrame")
        << 4 << "verticalLayout" << "Dialog" << QSize(200, 506) << QSize(0, 0) << QSize(400, Unlimited) << false
        << true << pictureForm("Statusanzeige Knopf") + stateButtons() + QStringList{PortButton};
    QTest::newRow("ItemTextFrame")
        << 5 << "verticalLayout" << "Frame" << QSize(200, 400) << QSize(200, 400) << QSize(400, 400) << true << false
        << QStringList{"label_4|QLabel|Text", "label|QLabel|X-Position:", "lineEditX|QLineEdit|",
                       "label_2|QLabel|Y-Position:", "lineEditY|QLineEdit|", "label_3|QLabel|Text:",
                       "lineEditText|QLineEdit|"} + fontBlock();
    QTest::newRow("ItemStateTextFrame")
        << 6 << "verticalLayout" << "Frame" << QSize(200, 500) << QSize(200, 500) << QSize(400, 500) << true << false
        << QStringList{"label_4|QLabel|Status Text", "label|QLabel|X-Position:", "lineEditX|QLineEdit|",
                       "label_2|QLabel|Y-Position:", "lineEditY|QLineEdit|", "label_3|QLabel|Text Aktiv:",
                       "lineEditText|QLineEdit|", "label_6|QLabel|Text Inaktiv:", "lineEditTextInactive|QLineEdit|",
                       "label_7|QLabel|Text Error:", "lineEditTextError|QLineEdit|"}
               + fontBlock() + QStringList{PortButton};
    QTest::newRow("ItemADCTextFrame")
        << 7 << "verticalLayout" << "Frame" << QSize(200, 400) << QSize(200, 400) << QSize(400, 400) << true << false
        << QStringList{"label_4|QLabel|ADC Text", "label|QLabel|X-Position:", "lineEditX|QLineEdit|",
                       "label_2|QLabel|Y-Position:", "lineEditY|QLineEdit|"}
               + fontBlock() + QStringList{PortButton};
}

void TestFrames::forms()
{
    QFETCH(int, kind);
    QFETCH(QString, layout);
    QFETCH(QString, windowTitle);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(bool, panel);
    QFETCH(bool, inputsOnly);
    QFETCH(QStringList, controls);
    QScopedPointer<Item> item(fx->make(kind));
    FrameUpdater *frame = item->frame();
    QVERIFY(frame);
    // A new item already has its form, but as a hidden widget without a parent; a test that types
    // or clicks has to show it first.
    QVERIFY(frame->isHidden());
    QVERIFY(!frame->parentWidget());

    // The row name doubles as the expected object name and class name, so a row cannot be renamed
    // freely.
    const QString name = QTest::currentDataTag();
    QCOMPARE(frame->objectName(), name);
    QCOMPARE(QString(frame->metaObject()->className()), name);
    QCOMPARE(frame->windowTitle(), windowTitle);
    QCOMPARE(frame->size(), size);
    QCOMPARE(frame->minimumSize(), minimum);
    QCOMPARE(frame->maximumSize(), maximum);
    QCOMPARE(frame->frameShape(), panel ? QFrame::StyledPanel : QFrame::NoFrame);
    if (panel)
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QVERIFY(frame->styleSheet().isEmpty());
    QCOMPARE(frame->inputsOnly, inputsOnly);

    // The controls, top to bottom, then the closing spacer.
    QCOMPARE(frame->layout()->objectName(), layout);
    QStringList got;
    // The last layout entry is the spacer, which has no widget, so the loop stops one short of it.
    // Each entry before it must be a widget; QVERIFY leaves the test before a null one is used.
    for (int i = 0; i < frame->layout()->count() - 1; ++i) {
        QWidget *w = frame->layout()->itemAt(i)->widget();
        QVERIFY(w);
        got << w->objectName() + "|" + w->metaObject()->className() + "|" + caption(w);
    }
    QCOMPARE(got, controls);
    // The expanding spacer takes up the spare height and keeps the controls together at the top.
    QSpacerItem *spacer = frame->layout()->itemAt(frame->layout()->count() - 1)->spacerItem();
    QVERIFY(spacer);
    QCOMPARE(spacer->sizeHint().width(), 20);
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    // Fixed properties.
    QVERIFY(frame->findChild<QLabel *>("label_4")->font().bold());
    // 75 is the value of QFont::Bold on the weight scale of Qt 5.
    QCOMPARE(frame->findChild<QLabel *>("label_4")->font().weight(), 75);
    auto *x = frame->findChild<QLineEdit *>("lineEditX");
    // The limit also cuts texts that refreshFrame() writes, not just typed ones, see
    // refreshWritesFields.
    QCOMPARE(x->maxLength(), 4);
    QCOMPARE(x->inputMethodHints(), Qt::ImhFormattedNumbersOnly);
    QCOMPARE(frame->findChild<QLineEdit *>("lineEditY")->maxLength(), 4);
    QVERIFY(!frame->findChild<QWidget *>("lineEditScale"));
    // Kinds 0, 1 and 3 are the forms with a single picture button; they share one set of style
    // sheets.
    const bool style1 = kind == 0 || kind == 1 || kind == 3;
    QCOMPARE(x->styleSheet(), style1 ? QString("border: 1px solid #CCCCCC;") : QString());
    // The text forms have no size fields, so this block is passed over for kinds 5 to 7.
    if (auto *w = frame->findChild<QLineEdit *>("lineEditWidth")) {
        QCOMPARE(w->maxLength(), 4);
        // 32767 is the line edit's default, so the height has no limit of its own, unlike the
        // width.
        QCOMPARE(frame->findChild<QLineEdit *>("lineEditHeight")->maxLength(), 32767);
        QVERIFY(frame->findChild<QLineEdit *>("lineEditHeight")->styleSheet().isEmpty());
    }
    const QImage noIcon = QIcon(":/images/noicon").pixmap(40, 40).toImage();
    for (const char *button : {"pushButtonImgActive", "pushButtonImgInactive", "pushButtonImgError"}) {
        auto *b = frame->findChild<QPushButton *>(button);
        // Most forms lack some of these buttons. Which ones must exist is settled by the list of
        // controls above; here only those found are checked.
        if (!b)
            continue;
        QCOMPARE(b->iconSize(), QSize(40, 40));
        QCOMPARE(b->icon().pixmap(40, 40).toImage(), noIcon);
        // The active button may shrink to no width at all, the other two stay at least 50 wide.
        QCOMPARE(b->minimumSize(), QString(button) == "pushButtonImgActive" ? QSize(0, 50) : QSize(50, 50));
        // Style sheets are compared as plain text, so order, line breaks and repeated rules count.
        // Kind 2 has the short form; the last case is left for kind 4, where text-align appears
        // twice.
        const QString expected = style1 ? "border: 1px solid #EEEEEE;\ntext-align: left;\npadding-left: 5px;\nbackground-color: #333333;"
                                 : kind == 2 ? "text-align: left;\npadding-left: 5px;"
                                             : "text-align: left;\npadding-left: 5px;\ntext-align: left;";
        QCOMPARE(b->styleSheet(), expected);
    }
    if (auto *port = frame->findChild<QPushButton *>("pushButtonSelectPort")) {
        QCOMPARE(port->minimumSize(), QSize(50, 50));
        // Only the state button's form limits the width of the port button.
        QCOMPARE(port->maximumSize(), kind == 4 ? QSize(400, Unlimited) : QSize(Unlimited, Unlimited));
        QCOMPARE(port->iconSize(), QSize(40, 40));
        QVERIFY(port->icon().isNull());
        QCOMPARE(port->styleSheet(), QString("text-align: left;\npadding-left: 5px;\ntext-align: center;"));
    }
    if (auto *spin = frame->findChild<QSpinBox *>("spinBoxFontsize")) {
        // These limits are what a stored font size is clamped to, see fontSizeClamped.
        QCOMPARE(spin->minimum(), 5);
        QCOMPARE(spin->maximum(), 100);
        QVERIFY(frame->findChild<QCheckBox *>("checkBoxBold")->font().bold());
        QVERIFY(frame->findChild<QCheckBox *>("checkBoxItalic")->font().italic());
        QVERIFY(!frame->findChild<QCheckBox *>("checkBoxBold")->isChecked());
    }
    // The list of pages stays empty until refreshFrame() fills it.
    if (auto *combo = frame->findChild<QComboBox *>("comboBoxPage"))
        QCOMPARE(combo->count(), 0);
}

void TestFrames::binding_data()
{
    QTest::addColumn<int>("kind");
    const char *names[] = {"PageChange", "Picture", "StatePicture", "Button",
                           "StateButton", "Text", "StateText", "ADCText"};
    for (int kind = 0; kind < 8; ++kind)
        QTest::newRow(names[kind]) << kind;
}

// Every control of every form reaches its slot: driven as a user would.
void TestFrames::binding()
{
    QFETCH(int, kind);
    QScopedPointer<Item> item(fx->make(kind));
    FrameUpdater *frame = item->frame();
    // Keyboard focus needs a visible window.
    frame->show();

    // Selecting everything first makes the keys replace the old text. No Enter is sent: the checks
    // below expect the value to be taken over while typing.
    auto type = [&](const char *name, const QString &text) {
        auto *edit = frame->findChild<QLineEdit *>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    // Clicks a button and returns the class name of the dialog it opens, which is rejected so that
    // nothing is changed. If no dialog appears the name stays empty and the comparison fails. The
    // string is shared because the timer's callback may then run after this function has returned.
    auto dialogOf = [&](const char *button) {
        auto seen = std::make_shared<QString>();
        whenModal([seen](QDialog *d) {
            *seen = d->metaObject()->className();
            d->reject();
        });
        QTest::mouseClick(frame->findChild<QPushButton *>(button), Qt::LeftButton);
        return *seen;
    };

    type("lineEditX", "77");
    QCOMPARE(item->x(), 77.0);
    type("lineEditY", "66");
    QCOMPARE(item->y(), 66.0);
    // Typing one coordinate must leave the other alone; the width is checked in the same way after
    // the height.
    QCOMPARE(item->x(), 77.0);
    if (frame->findChild<QLineEdit *>("lineEditWidth")) {
        type("lineEditWidth", "120");
        QCOMPARE(item->width(), 120);
        type("lineEditHeight", "45");
        QCOMPARE(item->height(), 45);
        QCOMPARE(item->width(), 120);
    }
    if (frame->findChild<QLineEdit *>("lineEditText")) {
        type("lineEditText", "Hi");
        QCOMPARE(frame->text_active, QString("Hi"));
        QCOMPARE(item->text(), QString("Hi")); // redrawn at once
    }
    if (frame->findChild<QLineEdit *>("lineEditTextInactive")) {
        type("lineEditTextInactive", "Aus");
        QCOMPARE(frame->text_inactive, QString("Aus"));
        type("lineEditTextError", "Err");
        QCOMPARE(frame->text_error, QString("Err"));
    }
    if (auto *spin = frame->findChild<QSpinBox *>("spinBoxFontsize")) {
        // Setting the value emits the same change signal as the arrows of the box.
        spin->setValue(33);
        QCOMPARE(frame->fontSize, 33);
        frame->findChild<QCheckBox *>("checkBoxBold")->click();
        QVERIFY(frame->bold);
        frame->findChild<QCheckBox *>("checkBoxItalic")->click();
        QVERIFY(frame->italic);
        // Shows just that the button reaches its slot; colourDialog checks what becomes of the
        // chosen colour.
        QCOMPARE(dialogOf("pushButtonColor"), QString("QColorDialog"));
    }
    for (const char *button : {"pushButtonImgActive", "pushButtonImgInactive", "pushButtonImgError"}) {
        if (frame->findChild<QPushButton *>(button))
            QCOMPARE(dialogOf(button), QString("DialogSelectIcon"));
    }
    if (frame->findChild<QPushButton *>("pushButtonSelectPort"))
        QCOMPARE(dialogOf("pushButtonSelectPort"), QString("DialogSelectPort"));
}

void TestFrames::frameDefaults()
{
    QScopedPointer<Item> picture(fx->make(1));
    const FrameUpdater *f = picture->frame();
    // Null and empty differ in the saved document: a null text is written without a text node,
    // while the port starts out empty and so gets an empty one.
    QVERIFY(f->text_active.isNull());
    QVERIFY(f->text_inactive.isNull());
    QVERIFY(f->text_error.isNull());
    QVERIFY(f->page_id.isNull());
    QVERIFY(f->port.isEmpty() && !f->port.isNull());
    QCOMPARE(f->fontSize, 12);
    QCOMPARE(f->color, 0xFFFFFF);
    QVERIFY(!f->bold && !f->italic);
    QVERIFY(f->stateText(0).isNull());
    // Numbers outside the known states give a fixed text instead of reading a wrong field.
    QCOMPARE(f->stateText(3), QString("WRONG STATE"));
    QCOMPARE(f->stateText(-1), QString("WRONG STATE"));

    QScopedPointer<Item> text(fx->make(5));
    QCOMPARE(text->frame()->text_active, QString("Hallo Welt!"));
    QScopedPointer<Item> state(fx->make(6));
    QVERIFY(!state->frame()->text_active.isEmpty());
    QCOMPARE(state->frame()->text_inactive, QString("Kalvo-VANT"));
    QCOMPARE(state->frame()->text_error, QString("!!!!!"));
    // State 1 is the error text, not the inactive one.
    QCOMPARE(state->frame()->stateText(1), QString("!!!!!"));
    QScopedPointer<Item> adc(fx->make(7));
    QVERIFY(adc->frame()->text_active.isEmpty());
}

void TestFrames::refreshWritesFields()
{
    QScopedPointer<Item> item(fx->make(1));
    auto *x = item->frame()->findChild<QLineEdit *>("lineEditX");
    auto *y = item->frame()->findChild<QLineEdit *>("lineEditY");
    auto *h = item->frame()->findChild<QLineEdit *>("lineEditHeight");
    item->setPos(12.5, 10);
    // The height field takes all six digits, where the width field would keep four characters.
    item->setSize(3, 123456);
    item->refreshFrame();
    QCOMPARE(x->text(), QString("12.5"));
    QCOMPARE(y->text(), QString("10"));
    QCOMPARE(h->text(), QString("123456")); // no length limit
    QCOMPARE(item->pos(), QPointF(12.5, 10)); // writing the fields runs no slot
    // A million needs seven digits. Qt's default number text has six significant ones, so it
    // switches to the exponent form before the field cuts it.
    item->setPos(1000000, 0);
    item->refreshFrame();
    QCOMPARE(x->text(), QString("1e+0")); // "1e+06" cut to four characters
}

void TestFrames::fontSizeClamped_data()
{
    // When true, the form is refreshed once before the size changes, so the box moves from its
    // minimum of 5 to the default 12.
    QTest::addColumn<bool>("shownBefore"); // the box showed 12 before
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("kept");
    QTest::newRow("small, box at 12") << true << 3 << 5 << 5;
    // A stored 3 is raised to 5 by the box. If the box stood at 12 its value changes, the signal
    // fires and 5 is stored. If it already stood at 5 nothing changes, no signal comes and the
    // field keeps 3.
    QTest::newRow("small, box at its minimum") << false << 3 << 5 << 3;
    QTest::newRow("large") << false << 150 << 100 << 100;
    QTest::newRow("inside") << false << 20 << 20 << 20;
}

void TestFrames::fontSizeClamped()
{
    QFETCH(bool, shownBefore);
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, kept);
    QScopedPointer<Item> item(fx->make(5));
    if (shownBefore)
        item->refreshFrame();
    // Set directly in the field, as loading does, and so past the limits of the box.
    item->frame()->fontSize = stored;
    item->refreshFrame();
    QCOMPARE(item->frame()->findChild<QSpinBox *>("spinBoxFontsize")->value(), shown);
    // The box's change signal stores the clamped value; the drawing clamps anyway.
    QCOMPARE(item->frame()->fontSize, kept);
    // The item clamps on its own: in the second row the field still holds 3 but the item draws
    // with 5.
    QCOMPARE(item->fontSize(), shown);
}

void TestFrames::portCaptions()
{
    // The key ITM_B7_OUT2 is made of the module's id B7 and the port number 2; the caption shows
    // the names instead, module and port joined by a dot.
    auto *module = new Module(QString::fromUtf8("K\xc3\xbc" "che"), "B7", "BUS-OUT", 3, "EG");
    module->addPort("Licht", 2, 0, "");
    // The fixture's list takes ownership and deletes the module.
    fx->modules << module;
    // The kinds whose forms have a port button.
    for (int kind : {2, 3, 4, 6, 7}) {
        QScopedPointer<Item> item(fx->make(kind));
        auto *button = item->frame()->findChild<QPushButton *>("pushButtonSelectPort");
        item->refreshFrame();
        QCOMPARE(button->text(), QString("Port\n(Kein Port)"));
        // No module has the id B9. The caption says so, while the key stays in the field.
        item->frame()->port = "ITM_B9_OUT1";
        item->refreshFrame();
        QCOMPARE(button->text(), "Port\n(" + NotAvailable + ")");
        item->frame()->port = "ITM_B7_OUT2";
        item->refreshFrame();
        QCOMPARE(button->text(), QString::fromUtf8("Port\n(K\xc3\xbc" "che.Licht)"));
    }
}

void TestFrames::lettersInPositionGiveZero()
{
    QScopedPointer<Item> item(fx->make(1));
    item->setPosition(40, 30);
    item->frame()->show();
    auto *x = item->frame()->findChild<QLineEdit *>("lineEditX");
    x->selectAll();
    QTest::keyClicks(x, "ab");
    // Text that is no number counts as 0. The position becomes 0 and y keeps its 30, whereas the
    // width below ends at 1, since an item is never narrower than that.
    QCOMPARE(item->pos(), QPointF(0, 30));
    auto *w = item->frame()->findChild<QLineEdit *>("lineEditWidth");
    w->selectAll();
    QTest::keyClicks(w, "x");
    QCOMPARE(item->width(), 1);
}

void TestFrames::picturesFollowTheItemSize()
{
    // The file is much larger than the item, so the sizes below show how large it was read.
    fx->picture("icons/project/big.png", Qt::red, 1000);
    QScopedPointer<Item> item(fx->make(2));
    QDomDocument doc;
    QVERIFY(doc.setContent(QString("<component><w>50</w><h>40</h><image_active>big.png</image_active>"
                                   "<image_inactive>big.png</image_inactive></component>")));
    item->load(doc.documentElement());
    // Read no larger than the item shows it.
    QCOMPARE(item->sourcePicture().size(), QSize(50, 50));
    QCOMPARE(item->frame()->image_inactive.icon.availableSizes(), QList<QSize>{QSize(50, 50)});

    // Grown in the frame, the item reads its pictures again, at most at the
    // size an item keeps.
    item->frame()->show();
    auto *w = item->frame()->findChild<QLineEdit *>("lineEditWidth");
    w->selectAll();
    // The keys pass through 4 and 40 on the way to 400. The picture must come out sharp at its
    // full 400, so it cannot be the small one enlarged.
    QTest::keyClicks(w, "400");
    QCOMPARE(item->sourcePicture().size(), QSize(400, 400));
    QCOMPARE(item->frame()->image_inactive.icon.availableSizes(), QList<QSize>{QSize(400, 400)});
    // The middle of the item, now 400 wide and 40 high.
    QCOMPARE(item->pixmap().toImage().pixelColor(200, 20), QColor(Qt::red));
    w->selectAll();
    QTest::keyClicks(w, "5000");
    // The file itself is 1000 pixels square, and the picture is not enlarged to the 5000 typed.
    QCOMPARE(item->sourcePicture().size(), QSize(1000, 1000));
}

void TestFrames::picturePicker()
{
    fx->picture("icons/red.png", Qt::red);
    fx->picture("icons/blue.png", Qt::blue);
    fx->picture("icons/project/blue.png", Qt::green); // already in the project: stays
    fx->picture("icons/project/mine.png", Qt::yellow);

    // Prepares the answer to the next picture dialog: click the entry with this tool tip, then
    // accept. It must be called before the click that opens the dialog.
    auto choose = [](const QString &entry) {
        whenModal([entry](QDialog *d) {
            auto *dialog = qobject_cast<DialogSelectIcon *>(d);
            for (QPushButton *b : dialog->buttons) {
                // The tool tip carries the entry's name, with "project/" in front for pictures of
                // the project folder. Hidden buttons are passed over because a user could not
                // click them.
                if (b->isVisible() && b->toolTip() == entry)
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonOkay"), Qt::LeftButton);
        });
    };

    QScopedPointer<Item> item(fx->make(2));
    FrameUpdater *f = item->frame();
    f->show();
    const QPixmap before = item->sourcePicture();

    choose("red.png");
    QTest::mouseClick(f->findChild<QPushButton *>("pushButtonImgInactive"), Qt::LeftButton);
    QCOMPARE(f->image_inactive.file, QString("red.png"));
    // The file is copied into the project, yet the flag tells where the picture was picked from,
    // and that was the general folder.
    QVERIFY(!f->image_inactive.fromProject);
    QVERIFY(QFileInfo::exists(fx->path("icons/project/red.png")));
    QVERIFY(samePicture(item->sourcePicture(), before)); // only the active pick changes the item

    choose("blue.png");
    QTest::mouseClick(f->findChild<QPushButton *>("pushButtonImgError"), Qt::LeftButton);
    QCOMPARE(f->image_unknown.file, QString("blue.png"));
    // The project's own blue.png is green here; had the pick overwritten it, the pixel would be
    // blue.
    QCOMPARE(QImage(fx->path("icons/project/blue.png")).pixelColor(1, 1), QColor(Qt::green));

    choose("project/mine.png");
    QTest::mouseClick(f->findChild<QPushButton *>("pushButtonImgActive"), Qt::LeftButton);
    // The prefix is dropped from the stored name and kept as the flag instead.
    QCOMPARE(f->image_active.file, QString("mine.png"));
    QVERIFY(f->image_active.fromProject);
    QCOMPARE(centreColor(item->sourcePicture()), QColor(Qt::yellow));
    // Only red.png and blue.png lie directly in the folder; a third file would mean mine.png had
    // been copied out of the project.
    QCOMPARE(QDir(fx->path("icons")).entryList(QDir::Files).size(), 2); // nothing copied back

    // A large picture is held as large as the item shows it, not as picked.
    QVERIFY(writeLargePicture(fx->path("icons/big.png"), QSize(2000, 1000), Qt::red));
    choose("big.png");
    QTest::mouseClick(f->findChild<QPushButton *>("pushButtonImgActive"), Qt::LeftButton);
    // 2000 by 1000 keeps its shape and becomes 100 by 50.
    QCOMPARE(f->image_active.icon.availableSizes(), QList<QSize>{QSize(100, 50)});
    QCOMPARE(item->sourcePicture().size(), QSize(100, 50));

    // Accepted without a click: an empty name and the dialog's no-icon picture.
    choose(QString());
    QTest::mouseClick(f->findChild<QPushButton *>("pushButtonImgActive"), Qt::LeftButton);
    QCOMPARE(f->image_active.file, QString());
    QCOMPARE(f->image_active.icon.pixmap(40, 40).toImage(), QIcon(":/images/noicon").pixmap(40, 40).toImage());

    // Cancelled: nothing changes.
    whenModal([](QDialog *d) { d->reject(); });
    QTest::mouseClick(f->findChild<QPushButton *>("pushButtonImgInactive"), Qt::LeftButton);
    QCOMPARE(f->image_inactive.file, QString("red.png"));
}

void TestFrames::portPicker()
{
    // Port 0 of this module gets the key ITM_IN1_OUT0, counted from one, while port 2 of the bus
    // module below gets ITM_B7_OUT2 with its number as it is.
    auto *in = new Module("Virtual Inputs", "IN", "IN", -1, "---");
    in->addPort("Taster", 0, 0, "");
    auto *bus = new Module("Relais", "B7", "BUS-OUT", 3, "EG");
    bus->addPort("Licht", 2, 0, "");
    fx->modules << in << bus;

    // Prepares the answer to the next port dialog: select the first row starting with the text,
    // then click the named button. The count of top-level rows, one per module, goes to topLevel
    // if it is given; that variable must live until the dialog has closed.
    auto pick = [](const QString &row, const char *button, int *topLevel = nullptr) {
        whenModal([row, button, topLevel](QDialog *d) {
            auto *tree = d->findChild<QTreeWidget *>("treeWidget");
            if (topLevel)
                *topLevel = tree->topLevelItemCount();
            // Ports are child rows of their module, so the search has to go below the top level.
            const QList<QTreeWidgetItem *> found = tree->findItems(row, Qt::MatchStartsWith | Qt::MatchRecursive);
            if (!found.isEmpty())
                found.first()->setSelected(true);
            QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
        });
    };

    QScopedPointer<Item> picture(fx->make(2));
    FrameUpdater *f = picture->frame();
    int modulesShown = 0;
    pick("Licht", "pushButton", &modulesShown);
    // Calls the slot by name without showing the form. The call is direct and returns after the
    // dialog has closed, so the results can be checked at once.
    QMetaObject::invokeMethod(f, "on_pushButtonSelectPort_clicked");
    QCOMPARE(modulesShown, 2);
    QCOMPARE(f->port, QString("ITM_B7_OUT2"));

    // A module is not a port, so accepting it leaves the old key in place.
    pick("Relais", "pushButton"); // a module row: accepted without a port
    QMetaObject::invokeMethod(f, "on_pushButtonSelectPort_clicked");
    QCOMPARE(f->port, QString("ITM_B7_OUT2"));

    // Every row starts with the empty text, so a row is selected here as well, and cancelling must
    // still ignore it.
    pick("", "pushButtonCancel");
    QMetaObject::invokeMethod(f, "on_pushButtonSelectPort_clicked");
    QCOMPARE(f->port, QString("ITM_B7_OUT2"));

    pick("Licht", "pushButtonNoPort"); // "Kein Port" removes the binding
    QMetaObject::invokeMethod(f, "on_pushButtonSelectPort_clicked");
    QVERIFY(f->port.isEmpty());
    // The caption follows the removal without a call of refreshFrame().
    QCOMPARE(f->findChild<QPushButton *>("pushButtonSelectPort")->text(), QString("Port\n(Kein Port)"));

    // A state button can only be bound to the logic's inputs.
    QScopedPointer<Item> button(fx->make(4));
    pick("Taster", "pushButton", &modulesShown);
    QMetaObject::invokeMethod(button->frame(), "on_pushButtonSelectPort_clicked");
    // The frame of this kind has inputsOnly set, so the bus module is left out and one of the two
    // remains.
    QCOMPARE(modulesShown, 1);
    QCOMPARE(button->frame()->port, QString("ITM_IN1_OUT0"));
}

void TestFrames::colourDialog()
{
    QScopedPointer<Item> item(fx->make(5));
    FrameUpdater *f = item->frame();
    // The colour is kept as one number, two hex digits each for red, green and blue: 0x123456
    // opens the dialog at 0x12, 0x34, 0x56, and the choice of 1, 2, 3 is stored as 0x010203.
    f->color = 0x123456;
    whenModal([](QDialog *d) { d->reject(); });
    QMetaObject::invokeMethod(f, "on_pushButtonColor_clicked");
    QCOMPARE(f->color, 0x123456); // cancelling keeps the colour

    auto start = std::make_shared<QColor>();
    // The start colour is noted before the new one is set, since it can no longer be read
    // afterwards.
    whenModal([start](QDialog *d) {
        auto *dialog = qobject_cast<QColorDialog *>(d);
        *start = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    QMetaObject::invokeMethod(f, "on_pushButtonColor_clicked");
    QCOMPARE(*start, QColor(0x12, 0x34, 0x56));
    QCOMPARE(f->color, 0x010203);
}

void TestFrames::pageChoice()
{
    // The pages live on the stack, so they stay out of the fixture. The item is declared last and
    // is therefore destroyed first, before the pages and lists it was given.
    QList<Module *> modules;
    QList<Page *> pages;
    Page a(&modules, &pages), b(&modules, &pages), c(&modules, &pages);
    a.setName("Wohnen");
    b.setName("Bad");
    c.setName("Keller");
    a.setId("AAAA");
    b.setId("BBBB");
    c.setId("BBBB"); // the same id twice: the later wins
    pages << &a << &b << &c;

    QScopedPointer<Item> item(PageModelFixture::make(0, &modules, &pages));
    FrameUpdater *f = item->frame();
    auto *combo = f->findChild<QComboBox *>("comboBoxPage");
    f->page_id = "BBBB";
    item->refreshFrame();
    // Three pages and the prompt at index 0, which shifts every page up by one.
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(0), QString::fromUtf8("--- Bitte w\xc3\xa4hlen ---"));
    QCOMPARE(combo->itemText(1), QString("Wohnen"));
    QCOMPARE(combo->itemData(1).toString(), QString("AAAA"));
    // Index 2 and 3 both carry BBBB; the later page is selected.
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(f->page_id, QString("BBBB"));

    // Not loaded yet: a choice does not change the link.
    combo->setCurrentIndex(1);
    QCOMPARE(f->page_id, QString("BBBB"));

    // From here on a choice in the list writes the page id. Until an item counts as loaded, its
    // link is protected from changes of the list.
    item->setLoaded(true);
    combo->setCurrentIndex(2);
    // The entry at index 2 has the same id as the one at index 3, so the link looks unchanged; the
    // next choice shows that it is written.
    QCOMPARE(f->page_id, QString("BBBB"));
    combo->setCurrentIndex(1);
    QCOMPARE(f->page_id, QString("AAAA"));
    // Refilling moves the list's current entry, which must not be taken for a choice by the user.
    item->refreshFrame(); // refilling keeps the link and the loaded flag
    QCOMPARE(f->page_id, QString("AAAA"));
    QVERIFY(item->loaded());
    QCOMPARE(combo->currentIndex(), 1);

    // A link to no page of the project is kept; choosing the first entry empties it.
    f->page_id = "GONE";
    item->refreshFrame();
    // The prompt is shown for the unknown id, but showing it does not empty the link.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(f->page_id, QString("GONE"));
    // Index 0 is current already, and setting it again would send no change signal. Going to 2
    // first makes the return to 0 a real change.
    combo->setCurrentIndex(2);
    combo->setCurrentIndex(0);
    QVERIFY(f->page_id.isEmpty());
}

// The forms are widgets and need a QApplication, which this macro creates before it runs the
// tests.
QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
