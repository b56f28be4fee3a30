#pragma once

#include <QSettings>
#include <QString>

// Read-only view of one of the controller's INI settings files. Unlike a bare
// QSettings, a value that holds "," reads as the whole text of the line
// rather than as a list.
class IniSettings
{
public:
    explicit IniSettings(const QString &path);

    bool contains(const QString &key) const;
    // key is "name" for the general section or "section/name".
    QString text(const QString &key, const QString &defaultValue = QString()) const;
    // A missing key gives defaultValue; a value that is not a base-10 number gives 0.
    int integer(const QString &key, int defaultValue) const;

private:
    QString rawValue(const QString &key) const;

    QString m_path;
    QSettings m_settings;
};
