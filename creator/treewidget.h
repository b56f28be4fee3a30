#pragma once

#include <QTreeWidget>

class QDrag;

// The block palette: block types by category and the saved macros. A drag
// carries "kalvo/object" (a block type key) or "kalvo/makro" (a macro path).
class TreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TreeWidget(QWidget *parent = nullptr);

    // The drag of the first selected entry, owned by the tree; null when no
    // entry is selected. startDrag runs it.
    QDrag *createDrag();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};
