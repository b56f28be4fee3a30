#pragma once

// Small diagrams for the tests of simulation, live view and port panel.

#include "blockfactory.h"
#include "graphicsitem.h"
#include "graphicslink.h"
#include "graphicsview.h"
#include "link.h"
#include "logicmodul.h"
#include "simulation.h"

#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QStringList>

#include <functional>

// A block whose steps a test scripts; it writes what happens to it into a
// shared log ("init A", "execute A", "reset A").
class ScriptBlock : public LogicModul
{
public:
    ScriptBlock(const QString &id, QStringList *log, int inputs = 1, int outputs = 1)
        : LogicModul(id, -1, -1), m_log(log)
    {
        setTypeName(QStringLiteral("SCRIPT"));
        for (int i = 0; i < inputs; ++i)
            addInput(0);
        for (int i = 0; i < outputs; ++i)
            addOutput(0);
    }
    void init() override { m_log->append(QStringLiteral("init ") + name()); }
    void execute() override
    {
        m_log->append(QStringLiteral("execute ") + name());
        if (onExecute)
            onExecute(this);
    }
    void reset() override
    {
        LogicModul::reset();
        m_log->append(QStringLiteral("reset ") + name());
    }
    std::function<void(ScriptBlock *)> onExecute;

private:
    QStringList *m_log;
};

// A block of any type name with the given ports and options, for the
// types the panel and the port list tell apart.
class ShapeBlock : public LogicModul
{
public:
    ShapeBlock(const QString &id, const QString &type, int inputs, int outputs, int portType = 0)
        : LogicModul(id, -1, -1)
    {
        setTypeName(type);
        for (int i = 0; i < inputs; ++i)
            addInput(portType);
        for (int i = 0; i < outputs; ++i)
            addOutput(portType);
    }
    void execute() override {}
};

struct Diagram
{
    GraphicsView view;

    GraphicsItem *add(LogicModul *block, int x = 0, int y = 0)
    {
        return view.createItem(block, block->name(), x, y);
    }
    // A block of the factory, its id the type name followed by n.
    GraphicsItem *make(const QString &type, int n, int x = 0, int y = 0)
    {
        const QString id = type + QString::number(n);
        return add(createLogicModul(type, id, -1, -1), x, y);
    }
    Link *wire(GraphicsItem *from, int output, GraphicsItem *to, int input)
    {
        const int before = view.links.size();
        view.onPortOutputClicked(from, output);
        view.onPortInputClicked(to, input);
        return view.links.size() > before ? view.links.last() : nullptr;
    }
};

inline QColor wireColour(const Link *link)
{
    return link->segments.first()->pen().color();
}

// "on", "off" or "?" for the lamp a port button shows.
inline QString lamp(const QPushButton *button)
{
    const QImage shown = button->icon().pixmap(32, 32).toImage();
    if (shown == QIcon(QStringLiteral(":/icons/on")).pixmap(32, 32).toImage())
        return QStringLiteral("on");
    if (shown == QIcon(QStringLiteral(":/icons/off")).pixmap(32, 32).toImage())
        return QStringLiteral("off");
    return QStringLiteral("?");
}

inline QPushButton *buttonByKey(Simulation *panel, const QString &key)
{
    for (QPushButton *b : qAsConst(panel->buttons))
        if (b->toolTip() == key)
            return b;
    return nullptr;
}
