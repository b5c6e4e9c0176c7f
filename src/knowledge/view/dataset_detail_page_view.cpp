/*
 * Builds the detail page of one knowledge base around a DatasetDetailController taken from the
 * Registry. The constructor first builds every widget: the title bar, the header with the name and
 * description, the search row, the document table and the page bar. Only then does it connect each
 * controller value to the widgets that show it. Each `listen` is followed by a direct call or set,
 * so the widgets show the controller's present values from the start. Clicks go back to the
 * controller: "编辑", "取消" and "保存", the page numbers, the clear icon, and "删除" after a confirmation
 * dialog. "查看" opens DocumentViewDialog, and "添加文件" goes to "/add_data_set". Without a controller
 * the body is hidden and nothing is bound.
 */
#include "knowledge/view/dataset_detail_page_view.h"

#include "base/navigator.h"
#include "base/registry.h"
#include "knowledge/dataset_detail_controller.h"
#include "knowledge/view/dataset_document_table.h"
#include "knowledge/view/document_view_dialog.h"
#include "knowledge/view/knowledge_icons.h"
#include "ui/material_icons.h"
#include "ui/shell/dialog_frame.h"
#include "ui/shell/ex_theme.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/page_number_bar.h"
#include "ui/widgets/text_box_binding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Left and right margin of the body column, in pixels.
constexpr int kSide = 38;
// Shared look of the name box, the description box and the search box; each one appends its own
// font size to it.
const QString kBoxStyle = QStringLiteral(
    "color: white; background: #292929; border: 1px solid #3a3a3a; border-radius: 8px; padding: 6px 10px;");

// Builds the page's icon-and-text buttons: 40 px high and at least 90 px wide. The background
// defaults to the same grey as kBoxStyle, and "添加文件" passes blue.
InkWellIconTextBtn *button(char16_t icon, const QString &text, std::function<void()> onTap, QColor ground = QColor(0xFF292929))
{
    InkWellIconTextOptions options;
    options.fontSize = 14;
    options.iconSize = 16;
    options.mBackgroundColor = ground;
    options.mRadius = 10;
    auto *b = new InkWellIconTextBtn(icon, text, std::move(onTap), options);
    b->setFixedHeight(40);
    b->setMinimumWidth(90);
    return b;
}
} // namespace

// The table and the page bar are made in the initializer list because their callbacks capture
// `this`. "查看" sizes the dialog from the top-level window, not from this page. "删除" goes through
// _confirmDelete and does not delete at once.
DatasetDetailPageView::DatasetDetailPageView(QWidget *parent)
    : QWidget(parent), m_controller(Registry::find<DatasetDetailController>()), m_body(new QWidget),
      m_table(new DatasetDocumentTable([this](const Document &d) { DocumentViewDialog::show(d.file_url, window()->size()); },
                                       [this](const Document &d) { _confirmDelete(d); })),
      m_pageBar(new PageNumberBar([this](int page) {
          // m_controller is a QPointer, so this check skips the search once the controller object
          // is gone.
          if (m_controller)
              m_controller->search(page);
      }))
{
    ExTheme::fill(this, ExTheme::pcHomeDefaultBgColor());
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The title bar keeps its natural height, and the body takes all the remaining height (stretch
    // 1).
    page->addWidget(new AiTitleView(QString()));
    page->addWidget(m_body, 1);

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(kSide, 0, kSide, 20);
    column->setSpacing(0);
    // _buildHeader and _buildSearchRow create m_nameLabel, m_descLabel, m_clear and the buttons,
    // so they must run before the listeners below that use them.
    column->addWidget(_buildHeader());
    column->addSpacing(50);
    column->addWidget(_buildSearchRow());
    column->addSpacing(50);
    column->addWidget(m_table, 1);
    column->addSpacing(20);
    column->addWidget(m_pageBar, 0, Qt::AlignHCenter);

    DatasetDetailController *c = m_controller;
    // With no controller the body stays hidden and none of the bindings below are made, so the
    // labels and the table stay empty.
    if (!c) {
        m_body->hide();
        return;
    }
    // The whole body, everything but the title bar, is hidden while the controller loads.
    const auto syncLoading = [this] { m_body->setVisible(!m_controller->isLoading()); };
    c->isLoading.listen(this, syncLoading);
    syncLoading();
    c->datasetName.listen(this, [this] { m_nameLabel->setFullText(m_controller->datasetName()); });
    c->datasetDesc.listen(this, [this] { m_descLabel->setText(m_controller->datasetDesc()); });
    m_nameLabel->setFullText(c->datasetName());
    m_descLabel->setText(c->datasetDesc());
    c->isEditing.listen(this, [this] { _syncEditing(); });
    _syncEditing();
    // The clear icon shows only while the keyword has text; for an empty keyword it is hidden.
    c->keyword.listen(this, [this] { m_clear->setVisible(!m_controller->keyword().isEmpty()); });
    m_clear->setVisible(!c->keyword().isEmpty());
    // Not "暂无记录" before the documents are known: the table keeps its place, empty.
    QSizePolicy tablePolicy = m_table->sizePolicy();
    // Keeps the table's space in the layout while it is hidden, so the page bar below it does not
    // move up before the documents arrive.
    tablePolicy.setRetainSizeWhenHidden(true);
    m_table->setSizePolicy(tablePolicy);
    const auto syncDocsLoaded = [this] { m_table->setVisible(m_controller->docsLoaded()); };
    c->docsLoaded.listen(this, syncDocsLoaded);
    syncDocsLoaded();
    // Each change of docList hands the whole list to the table, which rebuilds all of its rows.
    c->docList.listen(this, [this] { m_table->setDocuments(m_controller->docList.items()); });
    m_table->setDocuments(c->docList.items());
    // Both the current page and the page count feed _syncPages, so the bar stays right whichever
    // one changes first.
    c->curPage.listen(this, [this] { _syncPages(); });
    c->totalPages.listen(this, [this] { _syncPages(); });
    _syncPages();
}

// Builds the name row and the description. Each label has an edit box beside it, and _syncEditing
// shows only one of each pair. The name row's label and box both take stretch 1, so whichever one
// is visible fills the row beside the buttons.
QWidget *DatasetDetailPageView::_buildHeader()
{
    DatasetDetailController *c = m_controller;
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_nameLabel = new ElidedLabel;
    m_nameLabel->setStyleSheet(QStringLiteral("color: white; font-size: 20px;"));
    m_nameBox = new QLineEdit;
    m_nameBox->setPlaceholderText(QStringLiteral("请输入名称"));
    m_nameBox->setAccessibleName(QStringLiteral("名称"));
    m_nameBox->setStyleSheet(kBoxStyle + QStringLiteral(" font-size: 18px;"));
    // "编辑" and "取消" only flip isEditing; the isEditing listener then swaps the widgets through
    // _syncEditing.
    m_edit = button(KnowledgeIcons::edit, QStringLiteral("编辑"), [this] {
        if (m_controller)
            m_controller->isEditing.set(true);
    });
    m_cancel = button(KnowledgeIcons::cancel, QStringLiteral("取消"), [this] {
        if (m_controller)
            m_controller->isEditing.set(false);
    });
    // "保存" calls updateDatasetInfo; whether editing ends afterwards is up to the controller.
    m_save = button(KnowledgeIcons::save, QStringLiteral("保存"), [this] {
        if (m_controller)
            m_controller->updateDatasetInfo();
    });
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(20);
    nameRow->addWidget(m_nameLabel, 1);
    nameRow->addWidget(m_nameBox, 1);
    nameRow->addWidget(m_edit);
    nameRow->addWidget(m_cancel);
    nameRow->addWidget(m_save);
    column->addLayout(nameRow);
    column->addSpacing(10);

    m_descLabel = new QLabel;
    // Plain text, so a description containing markup is shown as written rather than rendered.
    m_descLabel->setTextFormat(Qt::PlainText);
    m_descLabel->setWordWrap(true);
    m_descLabel->setStyleSheet(QStringLiteral("color: #aaaaaa; font-size: 16px;"));
    m_descBox = new QPlainTextEdit;
    m_descBox->setPlaceholderText(QStringLiteral("请输入介绍"));
    m_descBox->setAccessibleName(QStringLiteral("介绍"));
    // Tab moves focus to the next widget instead of inserting a tab character.
    m_descBox->setTabChangesFocus(true);
    m_descBox->setStyleSheet(kBoxStyle + QStringLiteral(" font-size: 16px;"));
    m_descBox->setFixedHeight(90);
    column->addWidget(m_descLabel);
    column->addWidget(m_descBox);
    // The boxes are tied to the controller's text controllers only when a controller exists.
    if (c) {
        bindTextBox(m_nameBox, &c->nameController);
        bindTextBox(m_descBox, &c->descController);
    }
    return header;
}

// Builds the search row: free space, the search box, then "添加文件". Free space is shared 2 to 1
// between the leading stretch and the search box.
QWidget *DatasetDetailPageView::_buildSearchRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("请输入关键字"));
    m_search->setAccessibleName(QStringLiteral("搜索文档"));
    m_search->setMinimumHeight(40);
    m_search->setStyleSheet(kBoxStyle + QStringLiteral(" font-size: 14px; padding-right: 34px;"));
    // The clear icon is a child of the search box itself and sits at its right edge through the
    // layout below. The box's 34 px right padding keeps typed text from running under the icon.
    m_clear = new InkWellIcon(MaterialIcons::close, [this] {
        if (m_controller)
            m_controller->clearSearch();
    }, 18, true, 4, QColor(0xFF3A3A3A), Qt::white, m_search);
    m_clear->setCursor(Qt::PointingHandCursor);
    auto *searchLayout = new QHBoxLayout(m_search);
    searchLayout->setContentsMargins(0, 0, 8, 0);
    searchLayout->addStretch();
    searchLayout->addWidget(m_clear);
    m_addFiles = button(MaterialIcons::add, QStringLiteral("添加文件"), [this] {
        if (!m_controller)
            return;
        // Opens the add-files page with the current dataset's id, name and description as
        // arguments.
        nav().toNamed(QStringLiteral("/add_data_set"),
                      QVariantMap{{QStringLiteral("id"), m_controller->datasetId},
                                  {QStringLiteral("name"), m_controller->datasetName()},
                                  {QStringLiteral("description"), m_controller->datasetDesc()}});
    }, QColor(0xFF0257F6));
    // The fixed 120×40 size replaces the minimum width that button() set.
    m_addFiles->setFixedSize(120, 40);
    layout->addStretch(2);
    layout->addWidget(m_search, 1);
    layout->addSpacing(16);
    layout->addWidget(m_addFiles);
    if (m_controller)
        bindTextBox(m_search, &m_controller->searchController);
    return row;
}

// Editing shows the two boxes with "取消" and "保存"; otherwise it shows the two labels with "编辑". A
// null controller counts as not editing.
void DatasetDetailPageView::_syncEditing()
{
    const bool editing = m_controller && m_controller->isEditing();
    m_nameLabel->setVisible(!editing);
    m_descLabel->setVisible(!editing);
    m_nameBox->setVisible(editing);
    m_descBox->setVisible(editing);
    m_edit->setVisible(!editing);
    m_cancel->setVisible(editing);
    m_save->setVisible(editing);
}

// Uses m_controller unchecked. It is reached only from the constructor after the null check, and
// from the controller's own listeners.
void DatasetDetailPageView::_syncPages()
{
    const int total = m_controller->totalPages();
    m_pageBar->setPages(m_controller->curPage(), total);
    // The bar is shown only for more than one page: a total of 0 or 1 hides it, and 3 shows it.
    m_pageBar->setVisible(total > 1);
}

// Copies the controller into a QPointer so the callback never touches this page. The dialog
// pointer sits in a shared_ptr because the callback is created before show() returns the dialog;
// it reads the filled-in pointer later, when it runs. If the controller is gone, the deletion is
// skipped but the dialog still closes.
void DatasetDetailPageView::_confirmDelete(const Document &document)
{
    QPointer<DatasetDetailController> controller = m_controller;
    auto dialog = std::make_shared<QPointer<KavriCommonDialog>>();
    *dialog = KavriCommonDialog::show(QStringLiteral("是否确认删除"), [controller, document, dialog] {
        if (controller)
            controller->deleteDoc(document);
        closeAppDialog(dialog->data());
    });
}

// Null when no controller was registered, or once the controller object has been destroyed.
DatasetDetailController *DatasetDetailPageView::controller() const { return m_controller; }
