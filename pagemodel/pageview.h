#pragma once

#include <QGraphicsView>
#include <QKeyEvent>

// The view of a page. It hands every key press to its page instead of handling
// it: keys neither scroll the view nor reach the scene's items.
class GraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    GraphicsView();

signals:
    void keyPressed(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
