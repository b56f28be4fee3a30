#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QSvgRenderer>

#include <memory>

class QPainter;
class QRectF;

// The SVG picture a block item shows. A picture file is parsed once and
// shared by every item that shows it; a picture made from text (the TXT
// block's) belongs to its item alone.
class BlockPicture
{
public:
    BlockPicture();
    ~BlockPicture();
    BlockPicture(const BlockPicture &) = delete;
    BlockPicture &operator=(const BlockPicture &) = delete;

    void load(const QString &fileName);
    void load(const QByteArray &svg);
    bool isValid() const;
    QRect viewBox() const;
    void render(QPainter *painter, const QRectF &bounds) const;
    QSvgRenderer &renderer() const { return *m_current; }
    operator QSvgRenderer &() const { return *m_current; }

private:
    std::unique_ptr<QSvgRenderer> m_own;
    QSvgRenderer *m_current;
};
