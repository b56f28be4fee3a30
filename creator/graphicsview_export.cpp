// Upload to the controller.
#include "graphicsview.h"

void GraphicsView::upload() {}
