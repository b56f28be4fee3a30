#pragma once

#include "frameupdater.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QGraphicsPixmapItem>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class Module;
class Page;

// One visible element of a page: a picture in the page's scene. The item holds
// only what it draws; its property frame holds everything else.
class Item : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    Item(QList<Module *> *modules, QList<Page *> *pages);
    ~Item() override;

    // Shows a controller port value; the base does nothing.
    virtual void setState(double value);

    void setPosition(int x, int y);
    void setSize(int width, int height);
    void updatePixmap();
    void setIcon(const QIcon &icon);
    void renderText(const QString &text, bool bold, bool italic, int fontSize, int colour);
    QString portDisplayName(const QString &portKey) const;

    // Drawn at the item's size: the kept pixmap is stretched when it is smaller.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The size the item shows its picture at; empty when it shows none.
    QSize shownSize() const;

    void load(const QDomNode &component);
    void save(QDomDocument doc, QDomElement component, QStringList *files);
    void showFrame(QWidget *host);
    void hideFrame();
    void refreshFrame();

    FrameUpdater *frame() const { return m_frame.data(); }
    QPixmap sourcePicture() const { return m_source; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int fontSize() const { return m_fontSize; }
    QList<Module *> *modules() const { return m_modules; }
    QList<Page *> *pages() const { return m_pages; }
    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }

signals:
    void itemMoved(Item *item);
    void changePort(QString portName);

protected:
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

    // Only the kinds' constructors set these.
    void setFrame(FrameUpdater *frame) { m_frame = frame; }
    void setSourcePicture(const QPixmap &picture) { m_source = picture; }

private:
    // How much of the stretching the kept pixmap does beforehand.
    QSize keptSize() const;

    // Guarded: a frame hosted in a widget that goes first must not be
    // destroyed a second time by its item.
    QPointer<FrameUpdater> m_frame;
    QPixmap m_source;
    QString m_text;
    QList<Module *> *m_modules;
    QList<Page *> *m_pages;
    int m_width = 50;
    int m_height = 50;
    int m_fontSize = 10;
    bool m_loaded = false;
};
