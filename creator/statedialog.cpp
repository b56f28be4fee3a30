#include "statedialog.h"

#include "ui_statedialog.h"

#include <QCoreApplication>

namespace {

// Often enough for a smooth bar, rare enough that a save or open of
// thousands of blocks does not spend its time repainting.
constexpr qint64 eventIntervalMs = 15;

} // namespace

StateDialog::StateDialog(QWidget *parent) : QDialog(parent), ui(new Ui::StateDialog)
{
    ui->setupUi(this);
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
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= eventIntervalMs)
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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.start();
}
