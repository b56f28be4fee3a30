#pragma once

#include "port.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVarLengthArray>

// The ports of one side of a block, read like an array of LogicModul::maxPorts
// entries where those past the last port are null. Most blocks have a few
// ports; they sit inside the block, so a large diagram stays small in memory.
class PortArray
{
public:
    Port *operator[](int i) const { return (i >= 0 && i < m_ports.size()) ? m_ports[i] : nullptr; }
    void append(Port *port) { m_ports.append(port); }

private:
    QVarLengthArray<Port *, 4> m_ports;
};

// Where a block's numbers read from its option texts were taken: they are
// stale once setOption changed an option since, or the map changed size.
struct OptionStamp
{
    quint64 revision = 0;
    int size = -1;
};

// Description of one declared option of a block.
struct OptionDescriptor
{
    QString key;
    QString defaultValue;
    int kind = 0; // 0 text, 1 integer, 2 decimal, 3 time "hhmmss", 4 flag, 5 choice
    QString label;
    QMap<int, QString> choices;
};

// Base of every logic block. A host makes blocks through the factory, sets
// their options, writes 0 to every output and calls init at run start, calls
// execute once per step (stopping after the first block that halts), and
// calls reset when the run stops.
class LogicModul : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxPorts = 256;

    LogicModul(QString name, int a, int b, QObject *parent = nullptr, int reserved = 0);
    ~LogicModul() override;

    void setName(const QString &name);
    // Counts the renames of all blocks, so that an index of blocks by name
    // can tell that it is out of date.
    static quint64 renameCount();
    QString name() const { return m_name; }
    QString typeName() const { return m_typeName; }
    Port *input(int i) const;
    Port *output(int i) const;
    int a() const { return m_a; }
    int b() const { return m_b; }

    void addOption(const QString &key, const QString &defaultValue, int kind, const QString &label,
                   const QMap<int, QString> &choices = QMap<int, QString>());
    QString option(const QString &key) const { return options.value(key); }
    void setOption(const QString &key, const QString &value)
    {
        options[key] = value;
        ++m_optionRevision;
    }
    // True (and the stamp brought up to date) when the options changed
    // since the stamp was taken.
    bool optionsChangedSince(OptionStamp &stamp) const;
    QString optionQuery() const;

    virtual void execute() = 0;
    virtual void init() {}
    virtual void reset();
    virtual void onBusData(uchar busID, QString data);
    virtual void onEvent(QString type, QString data);
    virtual void closeFiles() {}

    // "LogicModul_BUS_IN_II" -> "BUS-IN-II": the text after the first "_",
    // every further "_" written as "-".
    static QString typeNameFromClassName(const QString &className);

    PortArray inputs;
    int inputCount = 0;
    PortArray outputs;
    int outputCount = 0;
    bool halt = false;
    QString haltMessage;
    QMap<QString, QString> options;
    QList<OptionDescriptor *> descriptors;

signals:
    void sendBusData(uchar busID, QString data, bool setData = true);

protected:
    void setTypeName(const QString &typeName) { m_typeName = typeName; }
    void setTypeNameFromClass(const char *className) { m_typeName = typeNameFromClassName(QString::fromLatin1(className)); }
    // Appends a new port to the inputs or outputs; returns it.
    Port *addInput(int type, int flag = 0);
    Port *addOutput(int type, int flag = 0);

private:
    QString m_name;
    QString m_typeName = QStringLiteral("UNKNOWN");
    int m_a;
    int m_b;
    quint64 m_optionRevision = 1;
};

// A whole number a block keeps in one of its options for the user to see (a
// running count): read from its text when the options changed, written only
// when the text would change.
class NumberOption
{
public:
    explicit NumberOption(QString key) : m_key(std::move(key)) {}

    void read(const LogicModul &block);
    int value() const { return m_value; }
    // Writes through setOption and takes `stamp` again, so that the block's
    // own write does not count as a change.
    void write(LogicModul &block, int value, OptionStamp &stamp);

private:
    QString m_key;
    int m_value = 0;
    bool m_exact = false; // the text is QString::number(m_value)
};

// Sets the type name of a block class from its own class name.
#define KALVO_BLOCK_TYPE(ClassName) setTypeNameFromClass(#ClassName)
