#pragma once

#include "item.h"

// The eight item kinds. Kind numbers (Page::addItem) and type texts (component
// XML): 0 PageChange, 1 Picture, 2 StatePicture, 3 Button, 4 StateButton,
// 5 Text, 6 StateText, 7 ADCText.

class ItemPageChange : public Item
{
public:
    ItemPageChange(QList<Module *> *modules, QList<Page *> *pages);
};

class ItemPicture : public Item
{
public:
    ItemPicture(QList<Module *> *modules, QList<Page *> *pages);
};

class ItemStatePicture : public Item
{
public:
    ItemStatePicture(QList<Module *> *modules, QList<Page *> *pages);
    void setState(double value) override;
};

class ItemButton : public Item
{
public:
    ItemButton(QList<Module *> *modules, QList<Page *> *pages);
};

class ItemStateButton : public Item
{
public:
    ItemStateButton(QList<Module *> *modules, QList<Page *> *pages);
    void setState(double value) override;
};

class ItemText : public Item
{
public:
    ItemText(QList<Module *> *modules, QList<Page *> *pages);
};

class ItemStateText : public Item
{
public:
    ItemStateText(QList<Module *> *modules, QList<Page *> *pages);
    void setState(double value) override;
};

class ItemADCText : public Item
{
public:
    ItemADCText(QList<Module *> *modules, QList<Page *> *pages);
    void setState(double value) override;
};

// The state of a port value: 0 (active) for a value that is not a number or
// differs from 0, 2 (inactive) for 0; 1 (unknown) is never chosen by a value.
int stateOfValue(double value);
