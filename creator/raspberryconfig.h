#pragma once

#include <QObject>
#include <QString>

// How one project reaches its controller: address and port of the web
// interface and the login. Plain data, read and assigned directly.
class RaspberryConfig : public QObject
{
public:
    explicit RaspberryConfig(QObject *parent = nullptr) : QObject(parent) {}

    QString host;
    quint16 port = 0;
    QString username;
    QString password;
};
