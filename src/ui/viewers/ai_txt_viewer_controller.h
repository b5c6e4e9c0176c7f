#pragma once

#include "base/controller.h"
#include "base/rx.h"

#include <QStringList>

// The text viewer's state: the text cut at its passages and the step through the
// occurrences of the first passage. Every text viewer shares the registered one.
class AiTxtViewerController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    static constexpr int kArrowBefore = 1;
    static constexpr int kArrowAfter = 2;

    QString filePath;
    Rx<bool> isLoading{true};
    QStringList spans;
    // One key per piece, new at every load: a view finds a piece on screen by its key.
    QStringList keys;
    QList<int> hitIndexes;
    Rx<int> curIndex{-1};
    Rx<int> arrowState{0};

    // Fetches the text unless `url` is the address already asked for.
    void loadText(const QString &url, const QStringList &keywords);
    // Forgets the address, so the next loadText fetches again.
    void resetFilePath() { filePath.clear(); }

    static QStringList splitTextByList(const QString &text, const QStringList &keywords);
    static QStringList nonEmpty(const QStringList &keywords);

    void _initData(const QString &text, const QStringList &keywords);
    void scrollToIndex();
    void changePosition(int i);
    void before();
    void after();

signals:
    // Scroll so that the piece carrying `key` stands at one fifth of the view's height.
    void scrollRequested(const QString &key);
};
