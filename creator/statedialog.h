#pragma once

#include <QDialog>

namespace Ui {
class StateDialog;
}

// Small progress window shown while a project is saved, loaded or uploaded.
// Each update lets timers and repaints run; user input waits.
class StateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StateDialog(QWidget *parent = nullptr);
    ~StateDialog() override;

    void setProgress(int value);
    void setText(const QString &text);

private:
    Ui::StateDialog *ui;
};
