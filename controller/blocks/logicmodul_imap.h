#pragma once

#include "logicmodul.h"

// Pulses output 1 for one step when a mail report matches the recipient,
// sender, subject and text filters (each a case-sensitive part; empty
// accepts everything).
class LogicModul_IMAP : public LogicModul
{
    Q_OBJECT
public:
    LogicModul_IMAP(QString name, int a, int b);
    void init() override;
    void execute() override;
    void onEvent(QString type, QString data) override;

    QString to;
    QString from;
    QString subject;
    QString text;
    bool lastOut = false;
};
