#include "logicmodul_hmrpc.h"

LogicModul_HMRPC::LogicModul_HMRPC(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_HMRPC);
    for (int i = 0; i < 3; ++i)
        addInput(0);
    addOutput(1);
    addOutput(0);
}

// The outputs keep the 0 that every run starts with.
void LogicModul_HMRPC::execute() {}
