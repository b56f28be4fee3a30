#pragma once
// Whether the program runs with administrator rights.
#include <QStringList>
#include <sys/types.h>

// The group whose members may administer the system (Debian's sudoers group).
inline constexpr char kAdministratorsGroup[] = "sudo";

// True for root and for members of the administrators group.
bool IsPrivilegedUser();

// The same test for a given effective user id and list of group names.
bool IsPrivilegedUser(uid_t effectiveUid, const QStringList &groupNames);

// The names of the calling process's groups (primary and supplementary).
QStringList CurrentGroupNames();
