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

template <class Form>
void showStyle(Form *ui, const FrameUpdater &frame)
{
    ui->spinBoxFontsize->setValue(frame.fontSize);
    ui->checkBoxBold->setChecked(frame.bold);
    ui->checkBoxItalic->setChecked(frame.italic);
}

} // namespace

template <class Form>
ItemFrame<Form>::ItemFrame(Item *item, QWidget *parent, const char *type)
    : FrameUpdater(item, parent), ui(new Form), m_type(type)
{
}

template <class Form>
ItemFrame<Form>::~ItemFrame()
{
    delete ui;
}

template <class Form>
void ItemFrame<Form>::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    FrameUpdater::save(doc, component, files);
    appendElement(doc, component, QStringLiteral("type"), QLatin1String(m_type));
}

template class ItemFrame<Ui::ItemPictureFrame>;
template class ItemFrame<Ui::ItemStatePictureFrame>;
template class ItemFrame<Ui::ItemButtonFrame>;
template class ItemFrame<Ui::ItemStateButtonFrame>;
template class ItemFrame<Ui::ItemTextFrame>;
template class ItemFrame<Ui::ItemStateTextFrame>;
template class ItemFrame<Ui::ItemADCTextFrame>;
template class ItemFrame<Ui::ItemPageChangeFrame>;

ItemPictureFrame::ItemPictureFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "Picture")
{
    ui->setupUi(this);
}

ItemStatePictureFrame::ItemStatePictureFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "StatePicture")
{
    ui->setupUi(this);
}

ItemButtonFrame::ItemButtonFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "Button")
{
    ui->setupUi(this);
    inputsOnly = true;
}

ItemStateButtonFrame::ItemStateButtonFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "StateButton")
{
    ui->setupUi(this);
    inputsOnly = true;
}

ItemTextFrame::ItemTextFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "Text")
{
    ui->setupUi(this);
    text_active = QStringLiteral("Hallo Welt!");
}

ItemStateTextFrame::ItemStateTextFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "StateText")
{
    ui->setupUi(this);
    text_active = QStringLiteral("Ein");
    text_inactive = QStringLiteral("Kalvo-VANT");
    text_error = QStringLiteral("!!!!!");
}

ItemADCTextFrame::ItemADCTextFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "ADCText")
{
    ui->setupUi(this);
}

ItemPageChangeFrame::ItemPageChangeFrame(Item *item, QWidget *parent)
    : ItemFrame(item, parent, "PageChange")
{
    ui->setupUi(this);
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
    m_item->renderText(m_item->text(), bold, italic, fontSize, color);
}

void ItemPageChangeFrame::refresh()
{
    showGeometry(ui, m_item);
    ui->pushButtonImgActive->setIcon(image_active.icon);

    // Refilling the box changes its current entry; the page link must not follow.
    const bool loaded = m_item->loaded();
    m_item->setLoaded(false);
    ui->comboBoxPage->clear();
    ui->comboBoxPage->addItem(QString::fromUtf8("--- Bitte w\xc3\xa4hlen ---"), QString(QLatin1String("")));
    if (QList<Page *> *pages = m_item->pages()) {
        for (int i = 0; i < pages->size(); ++i) {
            const Page *page = pages->at(i);
            ui->comboBoxPage->addItem(page->name(), page->id());
            if (page->id() == page_id)
                ui->comboBoxPage->setCurrentIndex(i + 1);
        }
    }
    m_item->setLoaded(loaded);
}

void ItemPageChangeFrame::on_comboBoxPage_currentIndexChanged(int index)
{
    if (index >= 0 && m_item->loaded())
        page_id = ui->comboBoxPage->currentData().toString();
}
