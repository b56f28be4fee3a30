/*
 * Sets up the item kinds and turns an incoming port value into what an item shows. The
 * constructors prepare the base item and attach its property frame last. Later setState() maps the
 * value to state 0 or 2 and takes the matching icon or text from the frame, while the ADC kind
 * formats the number itself. Kinds without their own setState() ignore port values.
 */
#include "items.h"

#include "frames.h"

#include <QDebug>
#include <cmath>

namespace {

// Builds the frame of a kind on its item: made without a parent and hidden.
template <typename Frame> Frame *makeFrame(Item *item)
{
    // With no parent widget, only the item's destructor deletes the frame until showFrame() puts
    // it under a host.
    auto *frame = new Frame(item, nullptr);
    frame->hide();
    return frame;
}

} // namespace

int stateOfValue(double value)
{
    // NaN compares unequal to everything, so it counts as active; -0.0 == 0.
    return value != 0.0 ? 0 : 2;
}

ItemPageChange::ItemPageChange(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    // The source must be set before setSize(), which scales the kept pixmap from it; in the other
    // order the base's picture would stay visible.
    setSourcePicture(QPixmap(QStringLiteral(":/images/newLink")));
    setSize(50, 50);
    setFrame(makeFrame<ItemPageChangeFrame>(this));
}

ItemPicture::ItemPicture(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setSourcePicture(QPixmap(QStringLiteral(":/images/newPicture")));
    setSize(50, 50);
    setFrame(makeFrame<ItemPictureFrame>(this));
}

ItemStatePicture::ItemStatePicture(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setSourcePicture(QPixmap(QStringLiteral(":/images/newPictureState")));
    setSize(50, 50);
    setFrame(makeFrame<ItemStatePictureFrame>(this));
}

void ItemStatePicture::setState(double value)
{
    qDebug() << "Set State";
    // setIcon() replaces the source but not the item's size. A value of 3.5 picks the icon of
    // state 0, a value of 0 that of state 2.
    if (frame())
        setIcon(frame()->stateIcon(stateOfValue(value)));
}

ItemButton::ItemButton(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setSourcePicture(QPixmap(QStringLiteral(":/images/newButton")));
    setSize(50, 50);
#ifdef KALVO_PAGEMODEL_VIEWER
    setCursor(Qt::PointingHandCursor); // clickable in the viewer
#endif
    setFrame(makeFrame<ItemButtonFrame>(this));
}

ItemStateButton::ItemStateButton(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setSourcePicture(QPixmap(QStringLiteral(":/images/newButtonState")));
    setSize(50, 50);
#ifdef KALVO_PAGEMODEL_VIEWER
    setCursor(Qt::PointingHandCursor);
#endif
    setFrame(makeFrame<ItemStateButtonFrame>(this));
}

void ItemStateButton::setState(double value)
{
    if (frame())
        setIcon(frame()->stateIcon(stateOfValue(value)));
}

ItemText::ItemText(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setFrame(makeFrame<ItemTextFrame>(this));
}

ItemStateText::ItemStateText(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setFrame(makeFrame<ItemStateTextFrame>(this));
}

void ItemStateText::setState(double value)
{
    const int state = stateOfValue(value);
    refreshFrame();
    const FrameUpdater *f = frame();
    if (!f)
        return;
    // The text resizes the item to its own bounds. An empty state text makes renderText() return
    // at once, so the former picture stays.
    renderText(f->stateText(state), f->bold, f->italic, f->fontSize, f->color);
}

ItemADCText::ItemADCText(QList<Module *> *modules, QList<Page *> *pages) : Item(modules, pages)
{
    setText(QStringLiteral("???.?"));
    setFrame(makeFrame<ItemADCTextFrame>(this));
}

void ItemADCText::setState(double value)
{
    qDebug() << "Update ADC-Text";
    // Rounded to one decimal: 21.46 becomes "21.5". setText() only stores the text and draws
    // nothing.
    setText(QString::asprintf("%.1f", value));
    refreshFrame();
}
