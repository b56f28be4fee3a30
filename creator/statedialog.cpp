#include "statedialog.h"

#include "ui_statedialog.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Often enough for a smooth bar, rare enough that a save or open of
// thousands of blocks does not spend its time repainting.
constexpr qint64 eventIntervalMs = 15;
// The time between runs is at least this many times what the last run took.
constexpr qint64 workPerEventTime = 9;

} // namespace

void ProgressPacing::ran(qint64 startMs, qint64 endMs)
{
    m_nextMs = endMs + std::max(eventIntervalMs, workPerEventTime * (endMs - startMs));
}

StateDialog::StateDialog(QWidget *parent) : QDialog(parent), ui(new Ui::StateDialog)
{
    ui->setupUi(this);
    m_clock.start();
}

StateDialog::~StateDialog()
{
    releaseRepaints();
    delete ui;
}

void StateDialog::holdRepaints(QWidget *widget)
{
    releaseRepaints();
    if (!widget || !widget->updatesEnabled())
        return;
    m_held = widget;
    widget->setUpdatesEnabled(false);
}

void StateDialog::releaseRepaints()
{
    if (m_held)
        m_held->setUpdatesEnabled(true);
    m_held = nullptr;
}

void StateDialog::hideEvent(QHideEvent *event)
{
    releaseRepaints();
    QDialog::hideEvent(event);
}

void StateDialog::setProgress(int value)
{
    ui->progressBar->setValue(value);
    if (m_pacing.due(m_clock.elapsed()))
        processEvents();
}

void StateDialog::setText(const QString &text)
{
    setWindowTitle(text);
    ui->label->setText(text);
    processEvents();
}

void StateDialog::processEvents()
{
    const qint64 start = m_clock.elapsed();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_pacing.ran(start, m_clock.elapsed());
}
