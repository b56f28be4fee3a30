#pragma once

#include "logicmodul.h"

#include <QDateTime>

#include <optional>

// 21 pins of the controller's GPIO header through the kernel's sysfs GPIO
// files. Each channel is an output (driven from the input of the same
// number) or an input (read into the output of the same number), as the
// settings file says when the block is made.
class LogicModul_GPIO : public LogicModul
{
    Q_OBJECT
public:
    static constexpr int channels = 21;
    static constexpr qint64 pollMSecs = 100;

    LogicModul_GPIO(QString name, int a, int b);

    void execute() override;

    bool isOutputChannel(int channel) const { return channel >= 1 && channel <= channels && isOutput[channel - 1]; }

    // Pin operations; channels count from 1.
    static int pinOf(int channel);
    static void setupPin(int channel, bool output);
    static void writeValue(int channel, bool value);
    // True when the pin reads anything but "1" (the inputs are wired active
    // low); no value when the value file cannot be read.
    static std::optional<bool> readValue(int channel);

private:
    bool lastOut[channels] = {};
    bool isOutput[channels] = {};
    QDateTime lastPoll;
};
