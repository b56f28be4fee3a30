// Feeds any bytes to the logic project reader: the first byte picks the
// scrambled or the plain form, the rest is the file's content. Decoding and
// reading the document must never crash; whatever it reads must also come
// through a second decode of its scrambled text unchanged.
#include "projectfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString name = (data[0] & 1) ? QStringLiteral("p.kvo") : QStringLiteral("p.kvox");
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QString text = ProjectFile::decode(name, bytes);
    ProjectData project;
    if (ProjectFile::parse(text, &project)) {
        for (const ProjectWire &w : project.wires)
            (void)w.points.size();
    }
    const QString latin = QString::fromLatin1(text.toLatin1());
    if (ProjectFile::unscramble(ProjectFile::scramble(latin)) != latin)
        __builtin_trap();
    return 0;
}
