#pragma once

class QLabel;
class QString;
class QWidget;

// The captions and dividers the feedback pages share.
namespace FeedbackTexts {
// A section caption ("反馈类型（必填）", "图片描述", ...): plain text, light, 15 px.
QLabel *caption(const QString &text, QWidget *parent = nullptr);
// A thin faint line between rows.
QWidget *divider(QWidget *parent = nullptr);
} // namespace FeedbackTexts
