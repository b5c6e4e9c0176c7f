#pragma once

#include "base/rx.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

// The three feedback types in one row, each a third of it, the chosen one blue. A tap
// chooses its type; the choice itself lives in `selection` (0 to 2, -1 for none).
class FeedBackTypeButtons : public QWidget
{
    Q_OBJECT
public:
    // "产品建议", "功能故障", "其他问题": their positions are the types sent and stored.
    static QStringList typeNames();

    explicit FeedBackTypeButtons(Rx<int> &selection, QWidget *parent = nullptr);

    const std::vector<QPushButton *> &buttons() const { return m_buttons; }

private:
    void _showSelection();

    Rx<int> &m_selection;
    std::vector<QPushButton *> m_buttons;
};
