#pragma once

#include "assistant/new_home_chat_drawer_role_setting_controller.h"

#include <QPointer>
#include <QWidget>

class AiInputView;
class AiReplyDropView;
class InkWellIcon;
class NewAiBtnView;
class QLabel;
class QScrollArea;
class QStackedLayout;
class RelatedDatasetSmallItemView;
class RoleSettingsHost;

// The role settings' screen: "角色训练" with "发布", the boxes of the draft, the four reply
// settings and the linked knowledge bases.
class NewHomeChatDrawerRoleSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit NewHomeChatDrawerRoleSettingView(QWidget *parent = nullptr);

    NewHomeChatDrawerRoleSettingController *controller() const { return m_controller; }
    InkWellIcon *backButton() const { return m_back; }
    NewAiBtnView *publishButton() const { return m_publish; }
    AiInputView *nameInput() const { return m_name; }
    AiInputView *briefIntroInput() const { return m_briefIntro; }
    AiInputView *promptInput() const { return m_prompt; }
    AiInputView *introInput() const { return m_intro; }
    QList<AiReplyDropView *> dropViews() const { return m_drops; }
    // The button that opens the link dialog ("关联您创建的数据集" or "添加数据集").
    QWidget *linkButton() const { return m_linkButton; }
    QList<RelatedDatasetSmallItemView *> chips() const;
    QScrollArea *formScroll() const { return m_formScroll; }
    // Scrolls the form to `value` as soon as its content is tall enough for it.
    void restoreScroll(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildTitleBar();
    QWidget *_buildForm();
    void _syncState();
    void _syncPublish();
    void _rebuildDatasets();
    void _layoutChips();
    void _openLinkDialog();
    void _applyRestoredScroll();

    QPointer<NewHomeChatDrawerRoleSettingController> m_controller;
    QPointer<RoleSettingsHost> m_host;
    InkWellIcon *m_back = nullptr;
    NewAiBtnView *m_publish = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_form = nullptr;
    QLabel *m_failed = nullptr;
    AiInputView *m_name = nullptr;
    AiInputView *m_briefIntro = nullptr;
    AiInputView *m_prompt = nullptr;
    AiInputView *m_intro = nullptr;
    QList<AiReplyDropView *> m_drops;
    QWidget *m_datasetBox = nullptr;
    QPointer<QWidget> m_datasetContent;
    QPointer<QWidget> m_linkButton;
    QScrollArea *m_chipScroll = nullptr;
    QScrollArea *m_formScroll = nullptr;
    int m_restoredScroll = -1; // waiting for the form to be tall enough
};
