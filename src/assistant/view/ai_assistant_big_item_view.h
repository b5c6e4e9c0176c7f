#pragma once

#include "ui/widgets/ink_well.h"

#include "model/assistant/available_ai_assistants.h"

#include <QPointer>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <memory>

class HoverProgress;
class InkWellIcon;
class SelectAiAssistantController;

// One assistant card of the square or of the user's own assistants. Hovered, it rises
// 6 px and turns blue; an own card then offers its delete icon with a "删除" bubble. A list
// item named by the assistant's name and brief.
class AiAssistantBigItemView : public InkWell
{
    Q_OBJECT
public:
    using Assistant = std::shared_ptr<AvailableAiAssistants>;

    AiAssistantBigItemView(Assistant aiAssistant, bool isHover, std::function<void(qint64)> onHover, bool isSquare,
                           std::function<void()> onTap, QWidget *parent = nullptr);

    // Room around the card at rest for its shadow and its rise on hover: a grid places the
    // view this much larger than the card's cell.
    static constexpr QMargins kCardMargins{6, 12, 6, 6};

    const Assistant &aiAssistant() const { return m_assistant; }
    bool isHover() const { return m_isHover; }
    void setHover(bool isHover);
    InkWellIcon *deleteIcon() const { return m_delete; }
    // The "删除" bubble shows (its delete icon is under the pointer).
    bool bubbleShown() const;
    // How far the hover has gone, 0 to 1.
    qreal hoverProgress() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 _id() const { return m_assistant->assistantId.value_or(0); }
    bool _offersDelete() const;
    void _layout();
    void _confirmDelete();

    Assistant m_assistant;
    bool m_isHover;
    std::function<void(qint64)> m_onHover;
    bool m_isSquare;
    std::function<void()> m_onTap;
    QPointer<SelectAiAssistantController> m_select;
    QWidget *m_content;
    InkWellIcon *m_delete = nullptr;
    QWidget *m_bubble = nullptr;
    HoverProgress *m_hover;
};
