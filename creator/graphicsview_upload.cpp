// Upload of a diagram's project to its controller.
#include "graphicsview.h"

#include "passwordstore.h"

void GraphicsView::upload()
{
    // Project texts carry no password, but the login needs one: from the
    // keyring or, failing that, from the user.
    if (!PasswordStore::ensurePassword(config, this))
        return;
    const QString project = save(QStringLiteral("tmp.kvox"), false, false);
    uploader.upload(project, config.host, config.port, config.username, config.password);
}
