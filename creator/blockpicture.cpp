/*
 * Draws through m_current, which points either at a renderer shared per file name or at the item's
 * own one. Both load functions only redirect that pointer, so changing one item's picture leaves
 * the other items alone.
 */
#include "blockpicture.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSvgRenderer>

namespace {

// One parsed picture per file, living as long as the application.
QSvgRenderer *sharedRenderer(const QString &fileName)
{
    static QHash<QString, QPointer<QSvgRenderer>> parsed;
    // The QPointer turns null when the application deletes the renderer, so no dangling pointer is
    // handed out.
    QPointer<QSvgRenderer> &renderer = parsed[fileName];
    if (!renderer)
        renderer = new QSvgRenderer(fileName, QCoreApplication::instance());
    return renderer;
}

} // namespace

BlockPicture::BlockPicture() : m_current(sharedRenderer(QString())) {}

BlockPicture::~BlockPicture() = default;

void BlockPicture::load(const QString &fileName)
{
    m_current = sharedRenderer(fileName);
}

void BlockPicture::load(const QByteArray &svg)
{
    if (!m_own)
        m_own = std::make_unique<QSvgRenderer>();
    m_own->load(svg);
    m_current = m_own.get();
}

bool BlockPicture::isValid() const
{
    return m_current->isValid();
}

QRect BlockPicture::viewBox() const
{
    return m_current->viewBox();
}

void BlockPicture::render(QPainter *painter, const QRectF &bounds) const
{
    m_current->render(painter, bounds);
}
