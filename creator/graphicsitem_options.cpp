// Editing a block's options from its item.
#include "graphicsitem.h"

void GraphicsItem::editOptions()
{
    updateToolTip();
    resetIcon();
}
