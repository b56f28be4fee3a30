#pragma once

#include "logicmodul.h"

#include <QStringList>

// Pulses output 1 for one step when the call monitor reports a ring that
// passes the called-number and caller filters.
class LogicModul_FRITZ : public LogicModul
{
    Q_OBJECT
public:
    LogicModul_FRITZ(QString name, int a, int b);
    void init() override;
    void execute() override;
    void onEvent(QString type, QString data) override;

    bool lastOut = false;
    QString msn;
    QStringList numbers;
    int callType = 0;
};
