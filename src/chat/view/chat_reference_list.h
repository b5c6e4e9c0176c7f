#pragma once

#include "model/chat/chat_refer_model.h"

#include <QList>
#include <QWidget>

#include <functional>

class InkWell;
class QVBoxLayout;

// The references of a reply, one row each in list order: a link icon and the document's name.
// A reply may name thousands, so only the first rows are built, and a last row builds the
// next ones when clicked: no update builds more than a page of rows, and the list keeps the
// message's own references, not a copy of them.
class ChatReferenceList : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype kFirstRows = 20;
    static constexpr qsizetype kMoreRows = 100;

    ChatReferenceList(std::function<void(const ChatReferModel &)> onTap, QWidget *parent);

    // Shows `references` from their first row; the same list again changes nothing.
    void setReferences(const ChatReferList &references);
    // The rows built so far, top to bottom, without the row that offers more.
    QList<InkWell *> rows() const { return m_rows; }
    // The last row while references remain unbuilt; hidden otherwise.
    InkWell *moreRow() const { return m_more; }
    static QString moreText(qsizetype remaining);

private:
    void _addRows(qsizetype count);
    void _syncMore();

    std::function<void(const ChatReferModel &)> m_onTap;
    ChatReferList m_references;
    QVBoxLayout *m_column;
    QList<InkWell *> m_rows;
    InkWell *m_more;
};
