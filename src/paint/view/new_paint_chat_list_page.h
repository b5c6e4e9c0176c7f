#pragma once

#include "ui/shell/page_lifecycle.h"

// The page of "/paint_chat_list_page"; its arguments "prompt", "ratio" and "style" are
// read by the prompt editor.
class NewPaintChatListPage : public PageLifeCyclePage
{
    Q_OBJECT
public:
    using PageLifeCyclePage::PageLifeCyclePage;

protected:
    QWidget *buildRealContent() override;
};
