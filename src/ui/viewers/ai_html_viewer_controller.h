#pragma once

#include "base/controller.h"
#include "base/rx.h"

// The HTML viewer's state; every HTML viewer shares the registered one.
class AiHtmlViewerController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    Rx<bool> isLoading{true};
    QString htmlText;
    QString filePath;

    // Fetches the document unless `url` is the address already asked for.
    void loadHtml(const QString &url);
    // Forgets the address, so the next loadHtml fetches again.
    void resetFilePath() { filePath.clear(); }
};
