#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

namespace Ui {
class StateDialog;
}

// When a long run of progress steps lets events run: at most every 15 ms,
// and no more often than keeps them to a tenth of the time. Each run brings
// the scene's bookkeeping up to date over all its items, milliseconds for a
// large diagram whose load is long too: at a fixed interval the time spent
// there would grow with the square of the diagram.
class ProgressPacing
{
public:
    bool due(qint64 nowMs) const { return m_nextMs < 0 || nowMs >= m_nextMs; }
    // Events ran from `startMs` to `endMs`.
    void ran(qint64 startMs, qint64 endMs);

private:
    qint64 m_nextMs = -1;
};

// Small progress window shown while a project is saved, loaded or uploaded.
// Updates let timers and repaints run, user input waits; a long run of
// progress steps does so as often as its pacing allows.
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
    QElapsedTimer m_clock;
    ProgressPacing m_pacing;
    QPointer<QWidget> m_held;
};
