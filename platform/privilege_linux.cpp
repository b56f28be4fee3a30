/*
 * Decides whether the process has administrator rights from its effective user id and the names of
 * its groups, which are looked up from the numeric ids.
 */
#include "privilege.h"

#include <grp.h>
#include <unistd.h>
#include <vector>

bool IsPrivilegedUser(uid_t effectiveUid, const QStringList &groupNames)
{
    return effectiveUid == 0 || groupNames.contains(QLatin1String(kAdministratorsGroup));
}

QStringList CurrentGroupNames()
{
    std::vector<gid_t> gids;
    int count = ::getgroups(0, nullptr);
    if (count > 0) {
        gids.resize(static_cast<size_t>(count));
        count = ::getgroups(count, gids.data());
        // If the second call fails, count is -1 and the list is emptied, leaving just the
        // effective group added below.
        gids.resize(count > 0 ? static_cast<size_t>(count) : 0);
    }
    gids.push_back(::getegid());

    QStringList names;
    std::vector<char> buffer(16384);
    for (gid_t gid : gids) {
        group entry{};
        group *found = nullptr;
        // A group id without an entry also returns 0, but leaves found null.
        if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
            const QString name = QString::fromLocal8Bit(found->gr_name);
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

bool IsPrivilegedUser()
{
    return IsPrivilegedUser(::geteuid(), CurrentGroupNames());
}
