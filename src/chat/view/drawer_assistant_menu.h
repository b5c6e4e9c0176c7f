#pragma once

#include "model/assistant/available_ai_assistants.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class NewHomeChatDrawerController;
class QVBoxLayout;
class SelectAiAssistantController;

// The drawer's assistant menu: the accessed assistants (the create tile left out), each
// with its delete icon under the pointer. A click chooses without attaching; a choice by
// keys (the arrows move the focus between the entries, Return or Space chooses) attaches,
// as the menu's own selection does.
class DrawerAssistantMenu : public QWidget
{
    Q_OBJECT
public:
    using Assistant = std::shared_ptr<AvailableAiAssistants>;

    // Opens below `anchor`.
    static DrawerAssistantMenu *open(QWidget *anchor, SelectAiAssistantController *select,
                                     NewHomeChatDrawerController *drawer);

    const std::vector<Assistant> &assistants() const { return m_assistants; }
    const std::vector<QWidget *> &entries() const { return m_entries; }
    // What a click on entry `index` or on its delete icon does.
    void chooseEntry(int index);
    void deleteEntry(int index);

private:
    DrawerAssistantMenu(SelectAiAssistantController *select, NewHomeChatDrawerController *drawer);
    QWidget *_entry(int index);
    void _choose(int index, bool attach);
    void _close();

    QPointer<SelectAiAssistantController> m_select;
    QPointer<NewHomeChatDrawerController> m_drawer;
    std::vector<Assistant> m_assistants;
    std::vector<QWidget *> m_entries;
};
