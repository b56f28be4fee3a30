#pragma once

#include <QString>

// The one word that new projects use as user name and password of the
// controller's web interface. A program setting ("controller/defaultLogin" in
// the editor's settings file), read only here.
QString defaultWebLogin();
