/*
 * Shows one block of the diagram and ties its modul to the scene. The constructor picks the
 * picture and with it the size; addInOutputs comes after that, since the output circles are placed
 * by the width, and creates the label and one circle per port. Clicks on circles leave as signals
 * with the port's index, and moves go to the ports as new wire ends. Value changes at the first
 * port of IN and OUT blocks reload the picture. The flag movable separates editing from operating.
 */
#include "graphicsitem.h"

#include "appdir.h"
#include "graphicsellipseitem.h"
#include "logicmodul.h"
#include "port.h"

#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QHash>
#include <QPainter>
#include <QSvgGenerator>

namespace {

// Whether a block picture file is there, asked of the disk once per file
// rather than once per block: the pictures are parsed once per file and
// shared (BlockPicture) as well, so the editor sees them as they were when
// it first showed them.
bool pictureExists(const QString &path)
{
    static QHash<QString, bool> known;
    auto found = known.find(path);
    if (found == known.end())
        found = known.insert(path, QFile::exists(path));
    return found.value();
}

} // namespace

// The modul must not be null: its type and options are read at once.
GraphicsItem::GraphicsItem(LogicModul *m, QObject *parent) : QObject(parent), QGraphicsItem(nullptr), modul(m)
{
    setZValue(200);
    // The picture and the label are drawn once per zoom level and then
    // copied, not laid out again at every repaint.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    updateToolTip();
    setMovable(true);
    if (modul->typeName() == QLatin1String("TXT")) {
        // Replaces the picture that updateToolTip has just made from the TEXT option; the next
        // updateToolTip shows that option again. A named variable is needed because setTextSvg
        // takes a changeable reference.
        QString placeholder = QStringLiteral("Ein Textfeld");
        setTextSvg(placeholder);
    } else {
        const QString own = iconPath(QString());
        renderer.load(pictureExists(own) ? own : appDir + QStringLiteral("gfx/icon/EMPTY.svg"));
        // QRect::right() is left + width - 1, hence the + 1: a box from 0 with width 50 has right
        // 49 and gives 50 again.
        const QRect box = renderer.viewBox();
        setSize(box.right() - box.left() + 1, box.bottom() - box.top() + 1);
    }
}

// The ports are reached through modul, so modul has to outlive this item.
GraphicsItem::~GraphicsItem()
{
    // Every wire at one of these ports removes itself.
    for (int i = 0; input(i); ++i)
        emit input(i)->onDeleted();
    for (int i = 0; output(i); ++i)
        emit output(i)->onDeleted();
}

// The suffix selects a variant of the type's picture: "_10_1" for type IN gives
// "gfx/icon/IN_10_1.svg".
QString GraphicsItem::iconPath(const QString &suffix) const
{
    return appDir + QStringLiteral("gfx/icon/") + modul->typeName() + suffix + QStringLiteral(".svg");
}

bool GraphicsItem::isPushButtonInput() const
{
    return modul->typeName() == QLatin1String("IN") && modul->option(QStringLiteral("TYPE")).toInt() == 10;
}

// To be called once per item: a second call would add another label and another set of circles and
// connections.
void GraphicsItem::addInOutputs()
{
    const QString type = modul->typeName();
    label = new QGraphicsTextItem(this);
    label->setZValue(500);
    label->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    label->setDefaultTextColor(QColor(250, 250, 250));
    // Puts the label's lower edge 3 units below the item's top, measured before the name is filled
    // in.
    label->setPos(-5, 3 - label->boundingRect().height());
    label->setVisible(type != QLatin1String("TXT"));
    label->setHtml(QStringLiteral("<b>") + modul->name().toHtmlEscaped() + QStringLiteral("</b>"));

    // Port indexes have no gaps: the first null ends this loop and the other port loops.
    for (int i = 0; input(i); ++i) {
        // The circle is a child of this item both as QObject and as graphics item. Whichever base
        // is destroyed first deletes it, and its destructor takes it out of the other parent's
        // list, so it is deleted once.
        auto *circle = new GraphicsEllipseItem(this);
        // Circle i spans y from 6 + 10i to 13 + 10i, with its middle at 9.5 + 10i. doMouseRelease
        // puts the wire end at 10 + 10i, so the two must change together.
        circle->setRect(-2, 6 + 10 * i, 7, 7);
        circle->setParentItem(this);
        circle->setAcceptHoverEvents(true);
        circle->setFlag(QGraphicsItem::ItemIsFocusable, true);
        circle->setFlag(QGraphicsItem::ItemIsSelectable, false);
        circle->setFlag(QGraphicsItem::ItemIsMovable, false);
        circle->setBrush(QBrush(input(i)->type() == 1 ? Qt::blue : Qt::green, Qt::SolidPattern));
        circle->setZValue(500);
        connect(circle, &GraphicsEllipseItem::onClick, this, &GraphicsItem::onPortClick);
        inputCircles.append(circle);
        if (i == 0 && type == QLatin1String("OUT")) {
            qDebug() << "OUT Port Change to Icon Change";
            connect(input(i), &Port::valueChanged, this, &GraphicsItem::iconChange);
        }
    }
    for (int i = 0; output(i); ++i) {
        auto *circle = new GraphicsEllipseItem(this);
        // Uses the width of this moment: at width 50 the circle spans x from 45 to 52. A later
        // setSize does not move it.
        circle->setRect(width - 5, 6 + 10 * i, 7, 7);
        circle->setParentItem(this);
        circle->setAcceptHoverEvents(true);
        circle->setFlag(QGraphicsItem::ItemIsFocusable, false);
        circle->setFlag(QGraphicsItem::ItemIsSelectable, false);
        circle->setFlag(QGraphicsItem::ItemIsMovable, false);
        circle->setBrush(output(i)->type() == 1 ? QBrush(QColor(0, 150, 150), Qt::SolidPattern)
                                                : QBrush(Qt::red, Qt::SolidPattern));
        circle->setZValue(500);
        connect(circle, &GraphicsEllipseItem::onClick, this, &GraphicsItem::onPortClick);
        outputCircles.append(circle);
        if (i == 0 && type == QLatin1String("IN")) {
            qDebug() << "IN Port Change to Icon Change";
            connect(output(i), &Port::valueChanged, this, &GraphicsItem::iconChange);
        }
    }
}

Port *GraphicsItem::input(int i) const
{
    return modul->input(i);
}

Port *GraphicsItem::output(int i) const
{
    return modul->output(i);
}

QRectF GraphicsItem::boundingRect() const
{
    return QRectF(0, 0, width, height);
}

void GraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!renderer.isValid())
        return;
    renderer.render(painter, boundingRect());
    if (isSelected()) {
        painter->setPen(QPen(QBrush(Qt::red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide, so an inset of 1 keeps the frame within boundingRect: at width 50 the
        // line runs from 1 to 49 and covers 0 to 50. Painting beyond the bounds could leave traces
        // behind.
        painter->drawRect(QRectF(1, 1, width - 2, height - 2));
    }
}

void GraphicsItem::setSize(double w, double h)
{
    if (qFuzzyCompare(w, width) && qFuzzyCompare(h, height))
        return;
    // Must come before width and height change, because the scene still has to find the item by
    // its old bounds.
    prepareGeometryChange();
    width = qMax(w, 10.0);
    height = qMax(h, 10.0);
    update(boundingRect());
}

// Switches selecting, dragging and wiring together. The constructor calls it before there are
// circles; these start out clickable, which matches the movable state set there.
void GraphicsItem::setMovable(bool m)
{
    movable = m;
    setCursor(m ? Qt::OpenHandCursor : Qt::PointingHandCursor);
    setFlag(QGraphicsItem::ItemIsSelectable, m);
    setFlag(QGraphicsItem::ItemIsMovable, m);
    for (GraphicsEllipseItem *circle : qAsConst(inputCircles))
        circle->setClickable(m);
    for (GraphicsEllipseItem *circle : qAsConst(outputCircles))
        circle->setClickable(m);
}

// Goes back to the picture without the "_1" that iconChange adds for a true port. Types other than
// IN and OUT keep theirs.
void GraphicsItem::resetIcon()
{
    const QString type = modul->typeName();
    if (type == QLatin1String("IN"))
        renderer.load(iconPath(isPushButtonInput() ? QStringLiteral("_10") : QString()));
    else if (type == QLatin1String("OUT"))
        renderer.load(iconPath(QString()));
    update(boundingRect());
}

// The order of the suffixes is part of the file name: an IN block with TYPE 10 loads "_10" while
// its port is false and "_10_1" while it is true.
void GraphicsItem::iconChange(Port *p)
{
    QString suffix;
    if (isPushButtonInput())
        suffix += QStringLiteral("_10");
    if (p->isTrue())
        suffix += QStringLiteral("_1");
    renderer.load(iconPath(suffix));
    update(boundingRect());
}

// The TXT block shows its text as a generated picture. The text is escaped:
// a "<" or "&" from a project file must not break the picture.
void GraphicsItem::setTextSvg(QString &text)
{
    // updateToolTip calls this for every block, so other types must leave here with their picture
    // untouched.
    if (modul->typeName() != QLatin1String("TXT"))
        return;
    // Also changes the caller's string, which is why callers pass a variable of their own.
    if (text.isEmpty())
        text = QStringLiteral("???");
    QFont font(QStringLiteral("Arial"), 12, 75);
    font.setStretch(100);
    QSvgGenerator device;
    const QRectF bounds = QFontMetricsF(font, &device).boundingRect(text);
    const double w = bounds.width();
    const double h = bounds.height();
    // The arg call with three strings fills all places in one pass, so a "%1" typed into the text
    // stays as it is.
    const QString svg =
        QStringLiteral("<svg width=\"%1px\" height=\"%2px\"><text x=\"3px\" y=\"12px\" style=\"font-stretch: "
                       "narrower; fill: white; font-weight: bold; font-family: Arial; font-size: 12px; \">%3"
                       "</text></svg>")
            .arg(QString::number(1.15 * w, 'g', 6), QString::number(h, 'g', 6), text.toHtmlEscaped());
    renderer.load(svg.toUtf8());
    // A text 100 wide gets a picture 115 wide and an item 109 wide; paint draws the picture into
    // the item's rectangle.
    setSize(1.15 * w - 6, h);
    update(boundingRect());
}

namespace {

// Longest option value a tool tip shows: a tip is read at a glance, and laying
// out a note of megabytes stalled the editor for seconds at every hover.
constexpr int toolTipValueChars = 300;

// The value's beginning, cut between two characters (never inside one).
QString toolTipValue(const QString &value)
{
    if (value.size() <= toolTipValueChars)
        return value;
    int cut = toolTipValueChars;
    // With a surrogate pair at the indexes 299 and 300, the character at 299 is a high surrogate,
    // so cut drops to 299 and the pair is left out whole.
    if (value.at(cut - 1).isHighSurrogate())
        --cut;
    return value.left(cut) + QChar(0x2026);
}

} // namespace

// Ids, labels and values come from files: escaped so that they show as text.
void GraphicsItem::updateToolTip()
{
    QString tip = QStringLiteral("<p><b>") + modul->name().toHtmlEscaped() + QStringLiteral("</b></p>") +
                  QStringLiteral("<b>Einstellungen:</b><br />");
    // The value is shortened before it is escaped; cutting afterwards could split an escape
    // sequence.
    for (const OptionDescriptor *d : qAsConst(modul->descriptors))
        tip += d->label.toHtmlEscaped() + QStringLiteral(": ") + toolTipValue(modul->option(d->key)).toHtmlEscaped() +
               QStringLiteral("<br />");
    setToolTip(tip);
    // Redraws a TXT block as well, so this has to run after its options change, not only for the
    // tip.
    QString text = modul->option(QStringLiteral("TEXT"));
    setTextSvg(text);
}

void GraphicsItem::setName(const QString &name)
{
    // There is no label before addInOutputs has run; that function then takes the name from modul.
    if (label)
        label->setHtml(QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>"));
    // Stored before updateToolTip, which reads the name back from modul.
    modul->setName(name);
    updateToolTip();
}

void GraphicsItem::onPortClick(GraphicsEllipseItem *gei)
{
    // Checked here as well, because circles created while the item is not movable start out
    // clickable.
    if (!movable)
        return;
    // The circles were appended in port order, so the position in the list is the port index. A
    // circle is in only one of the two lists, so one click emits one signal.
    int k = inputCircles.indexOf(gei);
    if (k >= 0) {
        qDebug() << "Clicked on Port! INPUT";
        emit onPortInputClicked(this, k);
    }
    k = outputCircles.indexOf(gei);
    if (k >= 0) {
        qDebug() << "Clicked on Port! OUTPUT";
        emit onPortOutputClicked(this, k);
    }
}

void GraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Outside editing, a press on an IN block reports the block by name instead of starting a
    // drag.
    if (movable)
        setCursor(Qt::ClosedHandCursor);
    else if (modul->typeName() == QLatin1String("IN"))
        emit portChange(modul->name(), 0);
    // The base class does the selecting and dragging; for an item with neither flag it ignores the
    // press.
    QGraphicsItem::mousePressEvent(event);
}

void GraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (movable)
        setCursor(Qt::OpenHandCursor);
    QGraphicsItem::mouseReleaseEvent(event);
}

void GraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    if (movable)
        editOptions();
}

// Brings a moved block back to coordinates of at least 0 and then tells its ports where their
// wires end. The correction comes first, so that the wires follow the final place: a block left at
// (-12, 30) moves to (0, 30), input 1 reports (0, 50) and output 1 reports (50, 50).
void GraphicsItem::doMouseRelease()
{
    if (!movable)
        return;
    if (x() < 0)
        setX(0);
    if (y() < 0)
        setY(0);
    for (int i = 0; input(i); ++i)
        emit input(i)->onPosChange(QPointF(x(), y() + 10 + 10 * i));
    for (int i = 0; output(i); ++i)
        emit output(i)->onPosChange(QPointF(x() + 50, y() + 10 + 10 * i));
}
