// Feeds any bytes to the logic editor's project loader: blocks, option values
// and wires are built in a fresh diagram view, as an open does. The first byte
// picks the file form (bit 0) and whether the same project is then merged
// into the view a second time as an import or a macro (bits 1 and 2), which
// clears, clashes and renumbers; the rest is the file's content. Every wire
// must come out as one joined polyline, and the diagram must save.
//
// It starts a GUI and answers every box the loader shows (fuzzcreator.h).
#include "fuzzcreator.h"
#include "graphicsview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = FuzzCreator::projectText(data, size);
    static const char *const merges[] = {nullptr, "Import", "MAKRO", nullptr};
    const char *merge = merges[(data[0] >> 1) & 3];

    auto *view = new GraphicsView;
    view->load(text, true, QString());
    if (merge)
        view->load(text, false, QString::fromLatin1(merge));
    FuzzCreator::finish(view);
    return 0;
}
