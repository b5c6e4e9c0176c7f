#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "ui/viewers/ai_txt_viewer_controller.h"
class InkWell;
class QTextBrowser;
class QVariantAnimation;

// A plain-text document from an address with its passages highlighted, and up and
// down buttons that step through the occurrences of the first passage.
class AiTxtViewer : public QWidget
{
    Q_OBJECT
public:
    AiTxtViewer(const QString &url, const QStringList &keywords, QWidget *parent = nullptr);

    AiTxtViewerController *controller() const { return m_controller; }
    QTextBrowser *textView() const { return m_text; }
    InkWell *upButton() const { return m_up; }
    InkWell *downButton() const { return m_down; }
    // The highlight colour of piece `index`; invalid when it is not highlighted.
    QColor highlightOf(int index) const;
    // Where the piece carrying `key` starts in the text; -1 when this view does not show it.
    int positionOfKey(const QString &key) const;
    // The scroll position that puts the piece carrying `key` at one fifth of the view's
    // height; none when this view does not show that piece.
    std::optional<int> scrollTargetOf(const QString &key) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _rebuild();
    void _updateMarks();
    void _scrollTo(const QString &key);
    void _placeButtons();

    QString m_url;
    QStringList m_keywords;
    QPointer<AiTxtViewerController> m_controller;
    QTextBrowser *m_text;
    InkWell *m_up;
    InkWell *m_down;
    QVariantAnimation *m_scroll;
};
