/*
 * Builds the first wizard step for a file knowledge base: the name and description boxes, an
 * upload area, the list of uploaded files and "下一步". It works through a FileDataSetEditController.
 * The text boxes are bound to its text controllers, and both boxes are enabled only while
 * isInfoEditable holds. The file list is rebuilt from uploadFiles on each change. The upload area
 * calls pickFile, each file row's delete icon calls deleteUploadFile with that file's id, and
 * "下一步" calls checkNextStep. With a null controller the form is built but left unbound.
 */
#include "knowledge/view/file_data_set_edit_view.h"

#include "knowledge/file_data_set_edit_controller.h"
#include "knowledge/view/knowledge_icons.h"
#include "knowledge/view/wizard_widgets.h"
#include "ui/material_icons.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/text_box_binding.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace WizardWidgets;

namespace {
// Common width of the three row labels, so the fields to their right line up.
constexpr int kLabelWidth = 110;

// The 302 × 136 area that opens the file dialog: a cloud icon, "点击上传" and the formats.
class UploadArea : public InkWell
{
public:
    // The size is fixed at 302×136, and the label given to InkWell joins the two lines that
    // paintEvent draws.
    explicit UploadArea(std::function<void()> onTap) : InkWell(std::move(onTap))
    {
        setFixedSize(302, 136);
        setCursor(Qt::PointingHandCursor);
        setLabel(QStringLiteral("点击上传 支持txt,pdf类型的文件"));
    }

protected:
    // A rounded box, dark blue while hovered and grey otherwise, with a dashed border. It has a 40
    // px cloud icon centred at the top, then "点击上传" at y 64 and the formats at y 94.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset puts the 1 px border on pixel centres, so its outer edge is not
        // clipped.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        p.fillPath(box, isHovered() ? QColor(0x07, 0x39, 0x63) : QColor(0x1f, 0x1f, 0x1f));
        p.setPen(QPen(QColor(0x4a, 0x4a, 0x4a), 1, Qt::DashLine));
        p.drawPath(box);
        MaterialIcons::draw(p, QRectF(width() / 2.0 - 20, 18, 40, 40), KnowledgeIcons::cloudUpload, Qt::white);
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 64, width(), 26), Qt::AlignCenter, QStringLiteral("点击上传"));
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(QColor(0xAA, 0xAA, 0xAA));
        p.drawText(QRectF(0, 94, width(), 22), Qt::AlignCenter, QStringLiteral("支持txt,pdf类型的文件"));
    }
};

QLabel *rowLabel(const QString &text)
{
    QLabel *l = label(text);
    l->setFixedWidth(kLabelWidth);
    // Labels align right and top, pushed down 8 px to sit level with the first line of their
    // field.
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setContentsMargins(0, 8, 0, 0);
    return l;
}
} // namespace

FileDataSetEditView::FileDataSetEditView(FileDataSetEditController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_name(new QLineEdit), m_desc(new QPlainTextEdit),
      m_upload(new UploadArea([this] {
          if (m_controller)
              m_controller->pickFile();
      })),
      m_files(new QWidget), m_filesColumn(new QVBoxLayout(m_files)),
      m_next(stepButton(QStringLiteral("下一步"), [this] {
          if (m_controller)
              m_controller->checkNextStep([c = m_controller] { c->step.set(1); });
      }))
{
    auto *panel = new QWidget;
    makePanel(panel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(40, 40, 40, 40);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(24);
    m_name->setPlaceholderText(QStringLiteral("请填写知识库名称"));
    m_name->setAccessibleName(QStringLiteral("知识库名称"));
    m_name->setMinimumHeight(40);
    m_desc->setPlaceholderText(QStringLiteral("请填写知识库描述"));
    m_desc->setAccessibleName(QStringLiteral("知识库描述"));
    m_desc->setTabChangesFocus(true); // Tab goes on to the next step
    m_desc->setMinimumHeight(100);
    // Equal minimum and maximum fix the description box at 100 px high.
    m_desc->setMaximumHeight(100);
    grid->addWidget(rowLabel(QStringLiteral("知识库名称：")), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(rowLabel(QStringLiteral("知识库描述：")), 1, 0);
    grid->addWidget(m_desc, 1, 1);
    grid->addWidget(rowLabel(QStringLiteral("  上传文件：")), 2, 0);
    grid->addWidget(m_upload, 2, 1, Qt::AlignLeft);
    m_filesColumn->setContentsMargins(0, 0, 0, 0);
    m_filesColumn->setSpacing(6);
    grid->addWidget(m_files, 3, 1);
    grid->setColumnStretch(1, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(30);
    column->addWidget(panel);
    column->addWidget(m_next, 0, Qt::AlignHCenter);
    column->addStretch();

    // Without a controller none of the bindings are made, so the boxes stay enabled and the file
    // area stays visible but empty.
    if (!controller)
        return;
    bindTextBox(m_name, &controller->nameController);
    bindTextBox(m_desc, &controller->descController);
    const auto syncEditable = [this] {
        m_name->setEnabled(m_controller->isInfoEditable());
        m_desc->setEnabled(m_controller->isInfoEditable());
    };
    controller->isInfoEditable.listen(this, syncEditable);
    syncEditable();
    controller->uploadFiles.listen(this, [this] { _rebuildFiles(); });
    _rebuildFiles();
}

// Returns the row widgets in the order uploadFiles had when they were last built, skipping layout
// items that are not widgets.
QList<QWidget *> FileDataSetEditView::fileRows() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < m_filesColumn->count(); ++i) {
        if (QWidget *w = m_filesColumn->itemAt(i)->widget())
            rows << w;
    }
    return rows;
}

void FileDataSetEditView::_rebuildFiles()
{
    // Every row is dropped and rebuilt, so no row outlives a change of uploadFiles.
    clearLayout(m_filesColumn);
    for (const FileResult &file : m_controller->uploadFiles) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // A file without a name shows an empty label; longer names are cut at 420 px.
        auto *name = new ElidedLabel(file.name.value_or(QString()));
        name->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 14px;"));
        name->setMaximumWidth(420);
        // A file without an id passes 0 to deleteUploadFile.
        const qint64 id = file.id.value_or(0);
        auto *remove = new InkWellIcon(KnowledgeIcons::deleteIcon, [this, id] {
            if (m_controller)
                m_controller->deleteUploadFile(id);
        }, 20, true, 2, QColor(0xFF3A3A3A), Qt::white);
        remove->setAccessibleName(QStringLiteral("删除文件 %1").arg(file.name.value_or(QString())));
        layout->addWidget(name, 1);
        layout->addWidget(remove);
        layout->addStretch();
        m_filesColumn->addWidget(row);
    }
    // The file area is hidden while no file is listed.
    m_files->setVisible(!m_controller->uploadFiles.isEmpty());
}
