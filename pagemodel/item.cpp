#include "item.h"

#include "frameupdater.h"
#include "modules.h"
#include "projectdocument.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// A picture of up to 512 x 512 pixels (1 MB) is kept at the item's size, as
// the toolkit draws it fastest. A larger item keeps its picture no larger than
// the source and stretches it when painted, so it costs no more than its
// source however large it is shown.
constexpr qint64 maxKeptPixels = 512 * 512;

} // namespace

Item::Item(QList<Module *> *modules, QList<Page *> *pages)
    : QObject(nullptr), QGraphicsPixmapItem(nullptr), m_modules(modules), m_pages(pages)
{
    m_source = QPixmap(QStringLiteral(":/images/noicon"));
    updatePixmap();
    setFlag(QGraphicsItem::ItemIsMovable);
    setFlag(QGraphicsItem::ItemIsFocusable);
    setFlag(QGraphicsItem::ItemIsSelectable);
}

Item::~Item()
{
    // The frame may sit in the designer's property area; it goes with its item.
    if (FrameUpdater *frame = m_frame.data()) {
        m_frame.clear();
        frame->hide();
        delete frame;
    }
}

void Item::setState(double) {}

void Item::setPosition(int x, int y)
{
    setPos(x, y);
    emit itemMoved(this);
}

void Item::setSize(int width, int height)
{
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    updatePixmap();
}

void Item::updatePixmap()
{
    // Always scaled from the source, so repeated resizing does not blur.
    const QSize kept = keptSize();
    setPixmap(m_source.scaled(kept.width(), kept.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    emit itemMoved(this);
}

QSize Item::keptSize() const
{
    if (qint64(m_width) * m_height <= maxKeptPixels)
        return QSize(m_width, m_height);
    // Scaled down where the item is smaller than its source, stretched when painted.
    return QSize(qMin(m_width, m_source.width()), qMin(m_height, m_source.height()));
}

QSize Item::shownSize() const
{
    return pixmap().isNull() ? QSize() : QSize(m_width, m_height);
}

QRectF Item::boundingRect() const
{
    const QRectF kept = QGraphicsPixmapItem::boundingRect();
    if (kept.isNull())
        return kept;
    // The toolkit's margin for the selection outline of a selectable item.
    const QSizeF margin = kept.size() - QSizeF(pixmap().size());
    return QRectF(kept.topLeft(), QSizeF(m_width, m_height) + margin);
}

QPainterPath Item::shape() const
{
    const QSize kept = pixmap().size();
    if (kept.isEmpty() || kept == QSize(m_width, m_height))
        return QGraphicsPixmapItem::shape();
    return QTransform::fromScale(double(m_width) / kept.width(), double(m_height) / kept.height())
        .map(QGraphicsPixmapItem::shape());
}

void Item::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QSize kept = pixmap().size();
    if (kept.isEmpty() || kept == QSize(m_width, m_height)) {
        QGraphicsPixmapItem::paint(painter, option, widget);
        return;
    }
    // Only the exposed part of the stretched picture is drawn.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(QRectF(offset(), QSizeF(m_width, m_height)), pixmap(), QRectF(pixmap().rect()));
    painter->restore();
    if (option->state & QStyle::State_Selected) {
        // The toolkit's selection outline: a dashed line over a solid one
        // in the opposite colour.
        const QRectF outline = QRectF(offset(), QSizeF(m_width, m_height));
        const QColor fg = option->palette.windowText().color();
        const QColor bg(fg.red() > 127 ? 0 : 255, fg.green() > 127 ? 0 : 255, fg.blue() > 127 ? 0 : 255);
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(bg, 0, Qt::SolidLine));
        painter->drawRect(outline);
        painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
        painter->drawRect(outline);
        painter->restore();
    }
}

void Item::setIcon(const QIcon &icon)
{
    m_source = icon.pixmap(QSize(1024, 1024), QIcon::Normal, QIcon::Off);
    updatePixmap();
}

void Item::renderText(const QString &text, bool bold, bool italic, int fontSize, int colour)
{
    if (text.isEmpty())
        return;
    if (fontSize < 5)
        fontSize = 5;
    m_fontSize = fontSize;

    QFont font(QStringLiteral("Arial"), fontSize);
    // The heaviest and the lightest weight of the toolkit's scale.
    font.setWeight(bold ? 99 : 0);
    font.setItalic(italic);
    const QColor color(QLatin1Char('#') + QString::asprintf("%.6X", unsigned(colour)));

    // A long text is cut at the largest item size rather than drawn into a
    // picture of any size the text asks for.
    const QRect bounds = QFontMetrics(font).boundingRect(QRect(), Qt::AlignCenter, text);
    const int width = qMin(bounds.width(), ProjectDocument::maxExtent);
    const int height = qMin(bounds.height(), ProjectDocument::maxExtent);
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(0, int(0.75 * bounds.height()), text);
    }
    m_source = picture;
    m_text = text;
    setSize(width, height);
}

QString Item::portDisplayName(const QString &portKey) const
{
#ifdef KALVO_PAGEMODEL_VIEWER
    // The viewer holds no module list.
    Q_UNUSED(portKey)
    return QStringLiteral("NOT IN CONTROL");
#else
    if (m_modules) {
        for (const Module *module : qAsConst(*m_modules)) {
            for (const pagemodel::Port *port : module->ports()) {
                if (port->key() == portKey)
                    return port->displayName();
            }
        }
    }
    return QString::fromUtf8("Port nicht Verf\xc3\xbc" "gbar");
#endif
}

void Item::load(const QDomNode &component)
{
    if (m_frame)
        m_frame->load(component);
}

void Item::save(QDomDocument doc, QDomElement component, QStringList *files)
{
    if (m_frame)
        m_frame->save(doc, component, files);
}

void Item::showFrame(QWidget *host)
{
    if (!m_frame)
        return;
    m_frame->refresh();
    m_frame->setParent(host);
    m_frame->show();
}

void Item::hideFrame()
{
    if (m_frame)
        m_frame->hide();
}

void Item::refreshFrame()
{
    if (m_frame)
        m_frame->refresh();
}

void Item::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event);
    emit itemMoved(this);
    refreshFrame();
}

void Item::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_frame && !m_frame->port.isEmpty())
        emit changePort(m_frame->port);
    if (m_frame && !m_frame->page_id.isEmpty())
        emit changePort(QStringLiteral("PAGE_") + m_frame->page_id);
    QGraphicsPixmapItem::mousePressEvent(event);
}
