#pragma once

#include <QString>

// The controller connection that a new project starts with. These are program
// settings ("Kalvo-VANT-Designer.ini" next to the program, group "controller"),
// read only here, so the built-in login can be changed without a new build.
struct ControllerDefaults
{
    QString host;
    int port = 80;
    QString username;
    QString password;
};

ControllerDefaults controllerDefaults();
