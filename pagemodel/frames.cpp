/*
 * Gives each item kind its own form and its own type tag on top of the shared FrameUpdater
 * behaviour. A constructor builds the form, connects its widgets to the slots and then sets any
 * defaults of the kind. Values go from the frame's fields and m_item into the widgets through
 * refresh(), which FrameUpdater calls after a load and after edits; edits come back through the
 * slots. The text kinds also render the item in refresh(), so the drawn text follows the fields.
 */
#include "frames.h"

#include "item.h"
#include "page.h"
#include "xmlutil.h"

#include "ui_itempictureframe.h"
#include "ui_itemstatepictureframe.h"
#include "ui_itembuttonframe.h"
#include "ui_itemstatebuttonframe.h"
#include "ui_itemtextframe.h"
#include "ui_itemstatetextframe.h"
#include "ui_itemadctextframe.h"
#include "ui_itempagechangeframe.h"

#include <QVariant>

namespace {

// Six significant digits without trailing zeros: 12.5 and 100 stay as they are, but 1234567
// becomes 1.23457e+06.
QString position(qreal value)
{
    return QString::number(value, 'g', 6);
}

// The parts of the forms that several kinds have, under the same object names.

template <class Form>
void showPosition(Form *ui, const Item *item)
{
    ui->lineEditX->setText(position(item->x()));
    ui->lineEditY->setText(position(item->y()));
}

// Form is a template parameter because the generated Ui classes share no base class; a form used
// here must have all four line edits, or the call does not compile.
template <class Form>
void showGeometry(Form *ui, const Item *item)
{
    showPosition(ui, item);
    ui->lineEditWidth->setText(QString::number(item->width()));
    ui->lineEditHeight->setText(QString::number(item->height()));
}

template <class Form>
void showStatePictures(Form *ui, const FrameUpdater &frame)
{
    ui->pushButtonImgError->setIcon(frame.image_unknown.icon);
    ui->pushButtonImgActive->setIcon(frame.image_active.icon);
    ui->pushButtonImgInactive->setIcon(frame.image_inactive.icon);
}

// Setting these widgets can emit valueChanged or toggled, whose slots store the value and call
// refresh() again. The nesting ends because Qt emits neither signal when the value is already the
// one shown. Each slot writes only its own field, so a checkbox not yet updated cannot overwrite
// bold or italic.
template <class Form>
void showStyle(Form *ui, const FrameUpdater &frame)
{
    ui->spinBoxFontsize->setValue(frame.fontSize);
    ui->checkBoxBold->setChecked(frame.bold);
    ui->checkBoxItalic->setChecked(frame.italic);
}

} // namespace

ItemPictureFrame::ItemPictureFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemPictureFrame)
{
    ui->setupUi(this);
    // Needs the widgets that setupUi has just made. It runs here and not in the base constructor,
    // where metaObject() would not yet know the slots of this class.
    connectFormSlots();
}

ItemPictureFrame::~ItemPictureFrame()
{
    // Frees only the object that holds the widget pointers; the widgets are children of this
    // frame, and Qt deletes them with it.
    delete ui;
}

void ItemPictureFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    // The base has already written the shared fields, so type is the last child element added to
    // the component.
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("Picture"));
}

ItemStatePictureFrame::ItemStatePictureFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemStatePictureFrame)
{
    ui->setupUi(this);
    connectFormSlots();
}

ItemStatePictureFrame::~ItemStatePictureFrame()
{
    delete ui;
}

void ItemStatePictureFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("StatePicture"));
}

ItemButtonFrame::ItemButtonFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemButtonFrame)
{
    ui->setupUi(this);
    connectFormSlots();
    // Limits the port dialog to modules of type IN.
    inputsOnly = true;
}

ItemButtonFrame::~ItemButtonFrame()
{
    delete ui;
}

void ItemButtonFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("Button"));
}

ItemStateButtonFrame::ItemStateButtonFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemStateButtonFrame)
{
    ui->setupUi(this);
    connectFormSlots();
    inputsOnly = true;
}

ItemStateButtonFrame::~ItemStateButtonFrame()
{
    delete ui;
}

void ItemStateButtonFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("StateButton"));
}

ItemTextFrame::ItemTextFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemTextFrame)
{
    ui->setupUi(this);
    connectFormSlots();
    // Starting text for a new item; load() replaces it with the saved text, even if that is empty.
    text_active = QStringLiteral("Hallo Welt!");
}

ItemTextFrame::~ItemTextFrame()
{
    delete ui;
}

void ItemTextFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("Text"));
}

ItemStateTextFrame::ItemStateTextFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemStateTextFrame)
{
    ui->setupUi(this);
    connectFormSlots();
    text_active = QStringLiteral("Ein");
    text_inactive = QStringLiteral("Kalvo-VANT");
    text_error = QStringLiteral("!!!!!");
}

ItemStateTextFrame::~ItemStateTextFrame()
{
    delete ui;
}

void ItemStateTextFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("StateText"));
}

ItemADCTextFrame::ItemADCTextFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemADCTextFrame)
{
    ui->setupUi(this);
    connectFormSlots();
}

ItemADCTextFrame::~ItemADCTextFrame()
{
    delete ui;
}

void ItemADCTextFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("ADCText"));
}

ItemPageChangeFrame::ItemPageChangeFrame(Item *item, QWidget *parent)
    : FrameUpdater(item, parent), ui(new Ui::ItemPageChangeFrame)
{
    ui->setupUi(this);
    connectFormSlots();
}

ItemPageChangeFrame::~ItemPageChangeFrame()
{
    delete ui;
}

void ItemPageChangeFrame::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QStringLiteral("PageChange"));
}

void ItemPictureFrame::refresh()
{
    showGeometry(ui, m_item);
    ui->pushButtonImgActive->setIcon(image_active.icon);
}

void ItemStatePictureFrame::refresh()
{
    showGeometry(ui, m_item);
    showStatePictures(ui, *this);
    ui->pushButtonSelectPort->setText(portCaption());
}

void ItemButtonFrame::refresh()
{
    showGeometry(ui, m_item);
    ui->pushButtonImgActive->setIcon(image_active.icon);
    ui->pushButtonSelectPort->setText(portCaption());
}

void ItemStateButtonFrame::refresh()
{
    showGeometry(ui, m_item);
    showStatePictures(ui, *this);
    ui->pushButtonSelectPort->setText(portCaption());
}

void ItemTextFrame::refresh()
{
    showPosition(ui, m_item);
    ui->lineEditText->setText(text_active);
    showStyle(ui, *this);
    m_item->renderText(text_active, bold, italic, fontSize, color);
}

void ItemStateTextFrame::refresh()
{
    showPosition(ui, m_item);
    ui->lineEditText->setText(text_active);
    ui->lineEditTextInactive->setText(text_inactive);
    ui->lineEditTextError->setText(text_error);
    showStyle(ui, *this);
    ui->pushButtonSelectPort->setText(portCaption());
    // The designer's preview of the active state.
    m_item->renderText(text_active, bold, italic, fontSize, color);
}

void ItemADCTextFrame::refresh()
{
    showPosition(ui, m_item);
    showStyle(ui, *this);
    ui->pushButtonSelectPort->setText(portCaption());
    // The text comes from the item itself, not from text_active; only the style is the frame's.
    m_item->renderText(m_item->text(), bold, italic, fontSize, color);
}

void ItemPageChangeFrame::refresh()
{
    showGeometry(ui, m_item);
    ui->pushButtonImgActive->setIcon(image_active.icon);

    // Refilling the box changes its current entry; the page link must not follow.
    const bool loaded = m_item->loaded();
    // Holds back on_comboBoxPage_currentIndexChanged, which stores a choice only while the item is
    // loaded. Otherwise the first addItem() would make the placeholder current and overwrite
    // page_id before the loop compares it.
    m_item->setLoaded(false);
    ui->comboBoxPage->clear();
    ui->comboBoxPage->addItem(QString::fromUtf8("--- Bitte w\xc3\xa4hlen ---"), QString(QLatin1String("")));
    if (QList<Page *> *pages = m_item->pages()) {
        for (int i = 0; i < pages->size(); ++i) {
            const Page *page = pages->at(i);
            ui->comboBoxPage->addItem(page->name(), page->id());
            // The placeholder takes index 0, so page i sits at i + 1: a link to the second page, i
            // = 1, selects entry 2. When no page matches, the placeholder stays current while
            // page_id keeps its value.
            if (page->id() == page_id)
                ui->comboBoxPage->setCurrentIndex(i + 1);
        }
    }
    // Puts back the earlier state instead of true, because refresh() can also run while the item
    // is not yet loaded.
    m_item->setLoaded(loaded);
}

void ItemPageChangeFrame::on_comboBoxPage_currentIndexChanged(int index)
{
    // An index of -1 means that no entry is current, as after clear().
    if (index >= 0 && m_item->loaded())
        page_id = ui->comboBoxPage->currentData().toString();
}
