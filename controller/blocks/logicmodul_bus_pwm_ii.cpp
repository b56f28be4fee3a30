/*
 * Turns two analog inputs into one bus message, sent on a change or when the resend time has run
 * out.
 */
#include "logicmodul_bus_pwm_ii.h"

#include "busdata.h"
#include "clock.h"

LogicModul_BUS_PWM_II::LogicModul_BUS_PWM_II(QString id, int a, int b) : LogicModul(std::move(id), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_BUS_PWM_II);
    addInput(1);
    addInput(1);
    BusData::addModuleOptions(*this, 2);
}

void LogicModul_BUS_PWM_II::execute()
{
    const qint64 elapsed = BusData::elapsedMSecs(sendTime);
    const qint32 pwm1 = BusData::truncateToInt(inputs[0]->value());
    const qint32 pwm2 = BusData::truncateToInt(inputs[1]->value());
    // The whole values are compared, not the bytes sent: a change from 0 to 256 sends again
    // although both give the low byte 0.
    if (pwm1 == lastPwm1 && pwm2 == lastPwm2 && elapsed <= BusData::resendMSecs)
        return;
    lastPwm1 = pwm1;
    lastPwm2 = pwm2;
    // Not clamped: only the low byte of each value goes out.
    const uint low1 = uint(pwm1) & 0xFF;
    const uint low2 = uint(pwm2) & 0xFF;
    setOption(QStringLiteral("LAST_PWM1"), QString::number(low1));
    setOption(QStringLiteral("LAST_PWM2"), QString::number(low2));
    emit sendBusData(quint8(BusData::busIdOption(*this)), BusData::hex2(low1) + BusData::hex2(low2), true);
    // Set only on a send, so elapsed counts from the last message.
    sendTime = Clock::currentTime();
}
