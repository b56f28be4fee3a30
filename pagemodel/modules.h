#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QList>
#include <QObject>
#include <QString>

class Module;

namespace pagemodel {

// One port of a controller module as the controller's port list reports it.
// It lives in a namespace because the block library, which the designer and the
// viewer link as well, has a block connector of the same name.
class Port : public QObject
{
    Q_OBJECT
public:
    // 0 Output, 1 Input, 2 ADC Output, 3 ADC Input.
    Port(const QString &name, int number, int type, const QString &subsection, Module *parent);

    QString name() const { return m_name; }
    int type() const { return m_type; }
    int number() const { return m_number; }
    Module *module() const { return m_module; }
    QString subsection() const { return m_subsection; }

    void save(QDomDocument doc, QDomElement port) const;
    QString displayName() const;
    // "ITM_" + object + "_" + direction + port, the name the message server uses.
    QString key() const;
    QString typeName() const;

private:
    QString m_name;
    int m_type;
    int m_number;
    Module *m_module;
    QString m_subsection;
};

} // namespace pagemodel

// One controller module with its ports. The ports are its QObject children.
class Module : public QObject
{
    Q_OBJECT
public:
    Module(const QString &name, const QString &id, const QString &type, int busid,
           const QString &room, QObject *parent = nullptr);

    const QList<pagemodel::Port *> &ports() const { return m_ports; }
    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString room() const { return m_room; }
    QString type() const { return m_type; }
    int busid() const { return m_busid; }

    void save(QDomDocument doc, QDomElement parent) const;
    pagemodel::Port *addPort(const QString &name, int number, int type, const QString &subsection);
    void loadPorts(const QDomNodeList &ports);

private:
    QList<pagemodel::Port *> m_ports;
    QString m_id;
    QString m_name;
    QString m_room;
    QString m_type;
    int m_busid;
};
