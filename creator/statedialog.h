#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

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
    // Keeps `widget` from repainting until the dialog is hidden or goes:
    // the events processed between steps then paint the dialog, not a view
    // whose whole diagram the caller is rebuilding. The widget repaints
    // once when it is let go.
    void holdRepaints(QWidget *widget);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void processEvents();
    void releaseRepaints();

    Ui::StateDialog *ui;
    QElapsedTimer m_sinceEvents;
    QPointer<QWidget> m_held;
};
