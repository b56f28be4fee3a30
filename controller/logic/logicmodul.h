#pragma once

#include "port.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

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

    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }
    QString typeName() const { return m_typeName; }
    Port *input(int i) const;
    Port *output(int i) const;
    int a() const { return m_a; }
    int b() const { return m_b; }

    void addOption(const QString &key, const QString &defaultValue, int kind, const QString &label,
                   const QMap<int, QString> &choices = QMap<int, QString>());
    QString option(const QString &key) const { return options.value(key); }
    void setOption(const QString &key, const QString &value) { options[key] = value; }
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

    Port *inputs[maxPorts] = {};
    int inputCount = 0;
    Port *outputs[maxPorts] = {};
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
};

// Sets the type name of a block class from its own class name.
#define KALVO_BLOCK_TYPE(ClassName) setTypeNameFromClass(#ClassName)
