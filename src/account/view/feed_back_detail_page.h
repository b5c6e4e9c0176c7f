#pragma once

#include "base/rx.h"
#include "model/account/feedback_model_entity.h"

#include <QVariant>
#include <QWidget>

#include <vector>

class CommonImageView;
class FeedBackTypeButtons;
class QLabel;
class QTextEdit;

// One feedback entry, route "/feed_back_detail", built from the entry given as the route
// argument: its type (locked), text, images (each opens the preview) and contact.
class FeedBackDetailPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedBackDetailPage(const QVariant &argument, QWidget *parent = nullptr);

    // The type buttons' choice; a tap on another type is undone at once.
    Rx<int> typeButtons;

    const FeedbackModelEntity &entry() const { return m_entry; }
    FeedBackTypeButtons *typeRow() const { return m_types; }
    QTextEdit *contentBox() const { return m_content; }
    // The image cells in order; null for an empty address.
    const std::vector<CommonImageView *> &images() const { return m_images; }
    QWidget *imageSection() const { return m_imageSection; }
    QLabel *contactLabel() const { return m_contact; }

private:
    FeedbackModelEntity m_entry;
    FeedBackTypeButtons *m_types = nullptr;
    QTextEdit *m_content = nullptr;
    std::vector<CommonImageView *> m_images;
    QWidget *m_imageSection = nullptr;
    QLabel *m_contact = nullptr;
};
