#pragma once

#include "logicmodul.h"

#include <QSharedPointer>
#include <QStringList>
#include <QTime>

class IRCPClient;

// Carries one analog value under a variable name from sender blocks to
// receiver blocks: inside the process through shared value cells (local
// mode) or through a group of an IRCP server (network mode).
class LogicModul_IRCP : public LogicModul
{
    Q_OBJECT
public:
    LogicModul_IRCP(QString name, int a, int b);
    ~LogicModul_IRCP() override;

    void execute() override;
    void init() override;
    void reset() override;

    static constexpr const char *loginName = "WIN_TEST";
    static constexpr int resendMSecs = 4999;

    // The client shared by all IRCP blocks of the process; null until the
    // first init.
    static IRCPClient *sharedClient();
    // Tests only: forgets the client, the value cells and the pending join,
    // as at program start.
    static void resetProcessState();

public slots:
    void onGroupEvent(QString groupName, QString event, QStringList data);

private:
    void executeLocal();
    void executeNetwork();

    bool receiver = false;
    bool local = false;
    QString group;
    QString variableName;
    double lastSent = 0.0;
    bool hasSent = false;
    QTime lastSendTime;
    // Shared with the table, so a cell stays valid for a block that still
    // holds it after the table was emptied.
    QSharedPointer<double> cell;
    double lastApplied = 0.0;
    bool hasApplied = false;
    bool lookupPending = false;
};
