// Simulation, live view and the port panel of a diagram view.
#include "graphicsview.h"

void GraphicsView::startSimulation() {}
void GraphicsView::startLiveView() {}
void GraphicsView::stopSimulation() {}
void GraphicsView::showSimulationInfo() {}
void GraphicsView::onSimulationStep() {}
void GraphicsView::onPortChangeState(QString logicModul, int port)
{
    Q_UNUSED(logicModul)
    Q_UNUSED(port)
}
void GraphicsView::onPortChangeStateAnalog(QString logicModul, int port, double value)
{
    Q_UNUSED(logicModul)
    Q_UNUSED(port)
    Q_UNUSED(value)
}
void GraphicsView::onMsgReceived(QString logicModul, int port, bool output, double value)
{
    Q_UNUSED(logicModul)
    Q_UNUSED(port)
    Q_UNUSED(output)
    Q_UNUSED(value)
}
void GraphicsView::onMsgError(QString error)
{
    Q_UNUSED(error)
}
