#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class CentredColumn;
class FeedbackHistoryController;
class InkWell;
class KavriErrorView;

// The user's past feedback, route "/feed_back_history": one row per entry with the
// user's avatar and nickname, the time, the text and the images; a row opens its detail.
class FeedbackHistoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedbackHistoryPage(QWidget *parent = nullptr);

    KavriErrorView *errorView() const { return m_errorView; }
    const std::vector<InkWell *> &rows() const { return m_rows; }

private:
    void _showState();
    void _showRows();

    QPointer<FeedbackHistoryController> m_controller;
    KavriErrorView *m_errorView = nullptr;
    CentredColumn *m_list = nullptr;
    std::vector<InkWell *> m_rows;
};
