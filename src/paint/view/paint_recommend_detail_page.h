#pragma once

#include "ui/shell/page_lifecycle.h"

// One recommended work on its own page: the image, its prompt, ratio and style, save,
// copy and "画同款". Arguments "image_url", "prompt", "ratio", "style" (texts or absent).
// Escape closes it as its × does.
class PaintRecommendDetailPage : public PageLifeCyclePage
{
    Q_OBJECT
public:
    using PageLifeCyclePage::PageLifeCyclePage;

protected:
    QWidget *buildRealContent() override;
    void onPageVisibilityChanged(bool appeared) override;
    void keyPressEvent(QKeyEvent *event) override;
};
