#pragma once

#include <QString>

class Http;
class QLabel;
class QProgressBar;

// What the designer's two controller dialogs (port-list download and page
// upload) share: the request paths, the reading of a reply and the progress
// shown while one of their two requests runs.
namespace ControllerWeb {

// The user name, password and project name are percent-encoded (from their
// Latin-1 bytes), so that "&", "=", "#", blanks or line breaks in them stay
// values and cannot change the request.
QString loginPath(const QString &user, const QString &password);
QString portListPath();
QString uploadPath(const QString &projectName);

// The reply body as the controller sends it: Latin-1 text up to the first
// zero byte.
QString replyText(const Http &http);
// A reply that begins with "ERROR" is the controller's refusal.
bool isRefusal(const QString &body);

// Shows the client's state on the bar and the label for request `step` (0 the
// login, 1 the second request) and returns that state.
int showState(const Http &http, int step, QProgressBar *bar, QLabel *label);

// The text shown when a request could not be carried out.
QString failureText();

} // namespace ControllerWeb
