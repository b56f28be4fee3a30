#pragma once

#include "logicmodul.h"

class QProcess;

// Plays a sound file from the controller's sound folder through the player
// program on a rising input 1; output 1 is true while it plays.
class LogicModul_SOUND : public LogicModul
{
public:
    LogicModul_SOUND(QString name, int a, int b);
    void init() override;
    void execute() override;

    // The sound folder's path for a file name, or empty when the name would
    // lead out of the folder.
    static QString soundPath(const QString &fileName);

    bool lastIn1 = false;
    QProcess *player = nullptr;
};
