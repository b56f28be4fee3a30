/*
 * Shows ports of the diagram as push buttons and turns clicks into port change signals. updateGUI
 * makes the buttons through addButton, which keeps buttons, m_keys and m_lamp in step, so one
 * index serves all three, and files that index under the block id in m_buttonsOfBlock.
 * updateStates pairs these indices with items and hands each port's value to showLamp; setState
 * gets there by comparing key texts. Clicks go the other way: the key is read back from the
 * button's tooltip and emitted as block id and port.
 */
#include "simulation.h"

#include "graphicsitem.h"
#include "logicmodul.h"
#include "port.h"
#include "ui_simulation.h"

#include <QDebug>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The block's option "NAME" followed by the number k ("NAME1", ...).
QString portName(const LogicModul *modul, int k)
{
    // Counts from 1 while keys count from 0: the port with key index 0 takes its text from NAME1.
    return modul->option(QStringLiteral("NAME") + QString::number(k));
}

} // namespace

Simulation::Simulation(QWidget *parent)
    : QDialog(parent), ui(new Ui::Simulation), m_on(QStringLiteral(":/icons/on")), m_off(QStringLiteral(":/icons/off"))
{
    ui->setupUi(this);
}

Simulation::~Simulation()
{
    delete ui;
}

// "OUT.B7.2" gives kind "OUT", id "B7" and port 2. Missing parts come out empty or 0, so an empty
// key has a kind that neither click slot acts on. Block ids must hold no dot, as it would shift
// the parts.
Simulation::Key Simulation::splitKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    Key k;
    k.kind = parts.value(0);
    k.id = parts.value(1);
    k.port = parts.value(2).toInt();
    return k;
}

QPushButton *Simulation::addButton(QVBoxLayout *layout, const QString &text, const QString &key, bool analogEntry)
{
    auto *button = new QPushButton(this);
    button->setStyleSheet(QStringLiteral("text-align: left;"));
    button->setText(text);
    // Not just a hint: setState, onClick and onRightClick read the key from here.
    button->setToolTip(key);
    button->setIcon(m_off);
    button->setMinimumWidth(20);
    connect(button, &QPushButton::clicked, this, &Simulation::onClick);
    if (analogEntry) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, &Simulation::onRightClick);
    }
    layout->addWidget(button, 0);
    m_keys.append(splitKey(key));
    // The size before the append below is the index this button is about to get.
    m_buttonsOfBlock[m_keys.last().id].append(buttons.size());
    buttons.append(button);
    // 0 matches the m_off icon set above; showLamp skips a value equal to the one stored here.
    m_lamp.append(0);
    return button;
}

void Simulation::updateGUI(QList<GraphicsItem *> *items)
{
    for (GraphicsItem *item : qAsConst(*items)) {
        const LogicModul *modul = item->modul;
        const QString type = modul->typeName();
        const QString id = modul->name();
        const QString name = modul->option(QStringLiteral("NAME"));
        qDebug() << "Type: " << type;

        if (type == QLatin1String("IN")) {
            // An IN block is watched at its output 0, so its key says OUT and a click emits
            // changePort. An OUT block is watched at its input 0, and its IN key makes clicks do
            // nothing.
            addButton(ui->layoutIn, name + QStringLiteral(" (") + id + QLatin1Char(')'),
                      QStringLiteral("OUT.") + id + QStringLiteral(".0"), false);
        } else if (type == QLatin1String("OUT")) {
            addButton(ui->layoutOut, name + QStringLiteral(" (") + id + QLatin1Char(')'),
                      QStringLiteral("IN.") + id + QStringLiteral(".0"), false);
        } else if (type == QLatin1String("WEEKTIMER") || type == QLatin1String("WEBTIMER")) {
            addButton(ui->layoutTIMER, name + QStringLiteral(" (") + id + QLatin1Char(')'),
                      QStringLiteral("OUT.") + id + QStringLiteral(".0"), false);
        } else if (type == QLatin1String("GPIO") || type.startsWith(QLatin1String("BUS"))) {
            // Block inputs drive the module's outputs and block outputs carry
            // its inputs: the texts name the hardware side.
            const bool bus = type != QLatin1String("GPIO");
            QVBoxLayout *layout = bus ? ui->layoutBus : ui->layoutGPIO;
            // The loop ends at the first index without a port. For block B7, k = 1 gives the label
            // "(Output B7.2)" and the key "IN.B7.1"; on bus blocks these buttons also take the
            // right-click entry.
            for (int k = 0; modul->input(k); ++k)
                addButton(layout,
                          portName(modul, k + 1) + QStringLiteral(" (Output ") + id + QLatin1Char('.') +
                              QString::number(k + 1) + QLatin1Char(')'),
                          QStringLiteral("IN.") + id + QLatin1Char('.') + QString::number(k), bus);
            for (int k = 0; modul->output(k); ++k)
                addButton(layout,
                          portName(modul, k + 1) + QStringLiteral(" (Input ") + id + QLatin1Char('.') +
                              QString::number(k + 1) + QLatin1Char(')'),
                          QStringLiteral("OUT.") + id + QLatin1Char('.') + QString::number(k), false);
        }
    }

    // The spacers go back to the end, below the new buttons.
    const struct {
        QVBoxLayout *layout;
        QSpacerItem *spacer;
    } ends[] = {
        {ui->layoutOut, ui->verticalSpacer_2}, {ui->layoutIn, ui->verticalSpacer},
        {ui->layoutBus, ui->verticalSpacer_3}, {ui->layoutGPIO, ui->verticalSpacer_4},
        {ui->layoutTIMER, ui->verticalSpacer_5},
    };
    for (const auto &end : ends) {
        // removeItem does not delete the spacer, so the same object can be added again.
        end.layout->removeItem(end.spacer);
        end.layout->addItem(end.spacer);
    }
    ui->tabWidget->setCurrentIndex(0);
}

void Simulation::showLamp(int button, bool on)
{
    const int lamp = on ? 1 : 0;
    // Runs for the matched buttons on every refresh; an unchanged lamp costs no icon change and no
    // repaint.
    if (m_lamp.at(button) == lamp)
        return;
    m_lamp[button] = lamp;
    buttons.at(button)->setIcon(on ? m_on : m_off);
}

void Simulation::updateStates(QList<GraphicsItem *> *items)
{
    if (buttons.isEmpty())
        return;
    // Which items feed which buttons changes only with the item list or a
    // block's id; the pairs are found again when either changed.
    bool valid = *items == m_matchedItems;
    // The list comparison comes first: with a different list, the cached item pointers may be
    // stale and are not followed.
    for (int i = 0; valid && i < m_matches.size(); ++i)
        valid = m_matches.at(i).item->modul->name() == m_keys.at(m_matches.at(i).button).id;
    if (!valid) {
        m_matches.clear();
        for (GraphicsItem *item : qAsConst(*items)) {
            const auto found = m_buttonsOfBlock.constFind(item->modul->name());
            if (found == m_buttonsOfBlock.constEnd())
                continue;
            for (int b : found.value())
                m_matches.append({b, item});
        }
        m_matchedItems = *items;
    }
    // In item order: with two blocks of the same id the later one shows; a
    // key whose port the block lacks is skipped.
    for (const Match &match : qAsConst(m_matches)) {
        const Key &key = m_keys.at(match.button);
        const Port *port = key.kind == QLatin1String("IN") ? match.item->input(key.port)
                                                           : match.item->output(key.port);
        if (port)
            showLamp(match.button, port->isTrue()); // NaN counts as on
    }
}

void Simulation::setState(QString key, bool on)
{
    // No stop at the first hit: blocks with the same id give buttons with equal keys.
    for (int b = 0; b < buttons.size(); ++b) {
        if (buttons.at(b)->toolTip() == key)
            showLamp(b, on);
    }
}

void Simulation::onClick()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const Key key = splitKey(button->toolTip());
    // The lamp is not switched here; it follows later through updateStates or setState.
    if (key.kind == QLatin1String("OUT"))
        emit changePort(key.id, key.port);
}

void Simulation::onRightClick(QPoint p)
{
    Q_UNUSED(p)
    qDebug() << "Right Click Start";
    auto *button = qobject_cast<QPushButton *>(sender());
    // Split before the entry opens, so the key stays usable whatever happens to the button
    // meanwhile.
    const Key key = splitKey(button ? button->toolTip() : QString());
    if (key.kind == QLatin1String("IN")) {
        // The simulation goes on while the entry is open; a stop in that time
        // closes the panel, which then must not be touched any more.
        QPointer<Simulation> self(this);
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Analogwert Setzten"),
                                                   QStringLiteral("Analogwert eingaben:"), QLineEdit::Normal,
                                                   QStringLiteral("0000"), &ok);
        if (!self)
            return;
        // Cancel or an empty entry sends nothing; text that is no number, such as "abc", is sent
        // as 0.
        if (ok && !text.isEmpty())
            emit changePortAnalog(key.id, key.port, text.toDouble());
    }
    qDebug() << "Right Click Ende";
}
