#pragma once

#include "graphicsitem.h"

#include <algorithm>
#include <vector>

class Port;

// The ports of a set of blocks, for asking of many wires whether an end sits
// on one of them: one sorted array, where a hash set would take an
// allocation for each of the tens of thousands of ports a large selection
// has.
class BlockPorts
{
public:
    void add(const GraphicsItem *block)
    {
        for (int k = 0; block->input(k); ++k)
            m_ports.push_back(block->input(k));
        for (int k = 0; block->output(k); ++k)
            m_ports.push_back(block->output(k));
    }
    // After the last add and before the first lookup.
    void sort() { std::sort(m_ports.begin(), m_ports.end()); }
    bool contains(const Port *port) const { return std::binary_search(m_ports.begin(), m_ports.end(), port); }

private:
    std::vector<const Port *> m_ports;
};
