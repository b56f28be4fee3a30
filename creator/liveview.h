#pragma once

#include "kalvomsgclient.h"

// Where the live view finds the controller's message server. The port is
// always the controller's 64401, not the web-interface port of the project's
// connection settings; tests point both values at a local server.
namespace LiveView {

extern int port;
extern KalvoMsgClient::Timing timing;

} // namespace LiveView
