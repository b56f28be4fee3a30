#pragma once

#include "blockpicture.h"

#include <QGraphicsItem>
#include <QList>
#include <QObject>

class GraphicsEllipseItem;
class LogicModul;
class Port;
class QGraphicsTextItem;

// The picture of one block on the diagram: its SVG, the id label above it
// and one circle per port. Tells the block's ports where they are after a
// move and that they go away when the item is deleted.
class GraphicsItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    // Block items are told from the scene's other items by this type.
    static constexpr int BlockItemType = 65535;

    GraphicsItem(LogicModul *modul, QObject *parent = nullptr);
    ~GraphicsItem() override;

    void addInOutputs();
    Port *input(int i) const;
    Port *output(int i) const;
    void setMovable(bool movable);
    bool isMovable() const { return movable; }
    void resetIcon();
    void setSize(double w, double h);
    void updateToolTip();
    void setName(const QString &name);
    void editOptions();
    void doMouseRelease();
    void setTextSvg(QString &text);

    QRectF boundingRect() const override;
    int type() const override { return BlockItemType; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    BlockPicture renderer;
    QList<GraphicsEllipseItem *> inputCircles;
    QList<GraphicsEllipseItem *> outputCircles;
    LogicModul *modul;
    QGraphicsTextItem *label = nullptr;
    double width = -1;
    double height = -1;
    bool movable = true;

signals:
    void onPortInputClicked(GraphicsItem *gei, int port);
    void onPortOutputClicked(GraphicsItem *gei, int port);
    void portChange(QString logicModul, int port);

public slots:
    void onPortClick(GraphicsEllipseItem *gei);
    void iconChange(Port *p);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString iconPath(const QString &suffix) const;
    bool isPushButtonInput() const;
};
