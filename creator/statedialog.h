#pragma once

#include <QDialog>
#include <QElapsedTimer>

namespace Ui {
class StateDialog;
}

// Small progress window shown while a project is saved, loaded or uploaded.
// Updates let timers and repaints run, user input waits; a long run of
// progress steps does so at most every few milliseconds.
class StateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StateDialog(QWidget *parent = nullptr);
    ~StateDialog() override;

    void setProgress(int value);
    void setText(const QString &text);

private:
    void processEvents();

    Ui::StateDialog *ui;
    QElapsedTimer m_sinceEvents;
};
