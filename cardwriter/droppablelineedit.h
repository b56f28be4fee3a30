#pragma once

#include <QLineEdit>

// The image path field: takes a dropped file or text as its new text.
class DroppableLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DroppableLineEdit(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
