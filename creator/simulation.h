#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>

class GraphicsItem;
class QPushButton;
namespace Ui {
class Simulation;
}

// The port panel: one button per watched port of the diagram (virtual inputs
// and outputs, bus-module and GPIO ports, week and web timers). A button's
// tooltip is its panel key, "OUT" or "IN", the block id and the port index
// joined by "."; its picture is a green lamp for a non-zero value and a red
// one for zero. The panel only reads blocks; toggles and analog values go to
// the view through changePort and changePortAnalog.
class Simulation : public QDialog
{
    Q_OBJECT
public:
    explicit Simulation(QWidget *parent = nullptr);
    ~Simulation() override;

    // Creates the buttons for the blocks of the items, in list order. Once,
    // right after construction.
    void updateGUI(QList<GraphicsItem *> *items);
    // Every button's picture from the current value of the port its key names.
    void updateStates(QList<GraphicsItem *> *items);
    // The picture of every button whose key equals key.
    void setState(QString key, bool on);

    Ui::Simulation *ui;
    QList<QPushButton *> buttons;

signals:
    void changePort(QString logicModul, int port);
    void changePortAnalog(QString logicModul, int port, double value);

public slots:
    void onClick();
    void onRightClick(QPoint p);

private:
    // A key split into its kind, block id and port index.
    struct Key
    {
        QString kind;
        QString id;
        int port = 0;
    };
    static Key splitKey(const QString &key);
    QPushButton *addButton(class QVBoxLayout *layout, const QString &text, const QString &key, bool analogEntry);
    void showLamp(int button, bool on);

    QIcon m_on;
    QIcon m_off;
    // Per button: its key, split once when the button is made.
    QList<Key> m_keys;
    // Per button: the picture it shows (-1 unknown, 0 off, 1 on).
    QList<int> m_lamp;
    // Block id -> the buttons whose key names that block. The keys are fixed
    // when the panel is filled, so the refresh after each step need not split
    // and compare every key with every block.
    QHash<QString, QList<int>> m_buttonsOfBlock;
    // The button-item pairs of the last refresh, in item order, and the item
    // list they were found in.
    struct Match
    {
        int button;
        GraphicsItem *item;
    };
    QVector<Match> m_matches;
    QList<GraphicsItem *> m_matchedItems;
};
