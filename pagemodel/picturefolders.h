#pragma once

#include <QString>
#include <QStringList>

class KVOFat;

// The picture folders of the page model, all under the program folder (the
// folder of the executable): "/icons" with "/icons/project" for item pictures
// and "/background" with "/background/project" for page backgrounds. The
// "project" sub-folders hold the pictures of the open project.
class PictureFolders
{
public:
    static QString programDir();
    // Points the folders elsewhere (tests use a temporary folder); an empty
    // path goes back to the folder of the executable.
    static void setProgramDir(const QString &dir);

    static QString icons();
    static QString iconsProject();
    static QString background();
    static QString backgroundProject();

    // Copies a picture from a folder into its project sub-folder unless a file
    // of that name is there already. Only plain file names are copied.
    static bool copyToProject(const QString &folder, const QString &fileName);

    // Empties both project folders and unpacks the package's pictures into
    // them, in table order: "icons/<file>" into the icon folder,
    // "background/<file>" into the background folder; other entries are
    // passed over. Returns the picture entries that could not be unpacked
    // (a name that is no plain file name, a file that cannot be written, an
    // entry the package cuts short), in table order. Nothing is unpacked when
    // a folder cannot be made again.
    static QStringList unpackProject(KVOFat &package);
    // The text of the one box that names the entries unpackProject refused.
    static QString unpackFailureText(const QStringList &entries);
};
