/*
 * Shows the loaded customisation groups in a list and keeps one of them, held by m_group, as the
 * group the pages edit. updateFilesList rebuilds the rows from the manager and ends in editGroup,
 * the one place where m_group changes and from which pages, label, buttons and row icons are
 * brought into line. Rows are tied to groups by the name in Qt::UserRole, since the visible text
 * is the editable DisplayName. Code that changes rows itself blocks the list's signals, because
 * itemChanged leads to renameFile, which writes into the group's document.
 */
#include "kvnCustomizationDialog.h"

#include "IkvnMainWindow.h"
#include "kvnCustomizeCommandsTab.h"
#include "kvnCustomizeMenuTab.h"
#include "kvnCustomizeRibbonTab.h"
#include "kvnCustomizeShortcutsTab.h"
#include "kvnCustomizeToolbarsTab.h"
#include "kvnCustomization.h"

#include <QBitmap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

void kvnListWidgetRightIconsItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
  // The base class takes text, icon and check state from the index but leaves the decoration
  // position as given, so setting it on a copy beforehand is enough.
  QStyleOptionViewItem right(option);
  right.decorationAlignment = Qt::AlignCenter;
  right.decorationPosition = QStyleOptionViewItem::Right;
  QStyledItemDelegate::paint(painter, right, index);
}

static QIcon fileIcon(const char* path)
{
  QPixmap pixmap(QString::fromLatin1(path));
  // An image without an alpha channel gets a mask guessed from its corner colour, so that its
  // background does not show as a box. A path that cannot be loaded yields an empty icon.
  if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
    pixmap.setMask(pixmap.createHeuristicMask(true));
  return QIcon(pixmap);
}

const QIcon& kvnCustomizationDialog::defaultFileIcon()
{
  // Built on the first call and kept for the whole run. QPixmap needs a running QGuiApplication,
  // so a static at namespace scope would be made too early.
  static const QIcon s_icon = fileIcon(":/data/images/check/check_off.png");
  return s_icon;
}

const QIcon& kvnCustomizationDialog::editingFileIcon()
{
  static const QIcon s_icon = fileIcon(":/data/images/customization_dialog/editing_big.png");
  return s_icon;
}

kvnCustomizationDialog::kvnCustomizationDialog(QWidget* parent)
  : QDialog(parent), m_tabs(new QTabWidget(this)), m_files(new QListWidget(this)),
    m_duplicate(new QPushButton(tr("Duplicate"), this)), m_remove(new QPushButton(tr("Remove"), this)),
    m_editing(new QLabel(this))
{
  Q_INIT_RESOURCE(customizationdialog);
  setWindowTitle(tr("Customize Workspace"));
  kvnNameWidgets({{m_tabs, "pages"}, {m_files, "files"}, {m_duplicate, "duplicate"}, {m_remove, "remove"},
                  {m_editing, "editing"}});

  m_files->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_files->setMaximumWidth(220);
  m_files->setEditTriggers(QAbstractItemView::DoubleClicked);
  m_files->setItemAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_files->setItemDelegate(new kvnListWidgetRightIconsItemDelegate(m_files));
  m_duplicate->setFocusPolicy(Qt::NoFocus);
  m_remove->setFocusPolicy(Qt::NoFocus);
  m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_editing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  QPushButton* ok = new QPushButton(tr("Ok"), this);
  QPushButton* cancel = new QPushButton(tr("Cancel"), this);
  kvnNameWidgets({{ok, "ok"}, {cancel, "cancel"}});
  ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  QVBoxLayout* layout = new QVBoxLayout(this);
  QHBoxLayout* top = new QHBoxLayout;
  top->addLayout(kvnListColumn(nullptr, m_files, {m_duplicate, m_remove}));
  top->addWidget(m_tabs);
  QHBoxLayout* bottom = new QHBoxLayout;
  bottom->addWidget(m_editing);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  layout->addLayout(top);
  layout->addLayout(bottom);

  connect(m_files, &QListWidget::clicked, this, &kvnCustomizationDialog::onFileClicked);
  connect(m_files, &QListWidget::itemClicked, this, &kvnCustomizationDialog::enableFile);
  connect(m_files, &QListWidget::itemChanged, this, &kvnCustomizationDialog::renameFile);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &kvnCustomizationDialog::discardChanges);
  connect(m_duplicate, &QPushButton::clicked, this, &kvnCustomizationDialog::duplicateFile);
  connect(m_remove, &QPushButton::clicked, this, &kvnCustomizationDialog::removeFile);

  m_tabs->addTab(new kvnCustomizeCommandsTab(this), tr("Command Macros"));
  m_tabs->addTab(new kvnCustomizeShortcutsTab(this), tr("Command Shortcuts"));
  m_tabs->addTab(new kvnCustomizeMenuTab(false, this), tr("Menu Bar"));
  m_tabs->addTab(new kvnCustomizeMenuTab(true, this), tr("Grouped Buttons"));
  m_tabs->addTab(new kvnCustomizeRibbonTab(this), tr("Ribbon Bar"));
  kvnCustomizeToolbarsTab* toolbars = new kvnCustomizeToolbarsTab(this);
  toolbars->setObjectName(QStringLiteral("toolbarsPage"));
  m_tabs->addTab(toolbars, tr("Toolbars"));
  m_quickAccess = new kvnCustomizeToolbarsTab(this);
  m_quickAccess->setObjectName(QStringLiteral("quickAccessPage"));
  m_tabs->addTab(m_quickAccess, tr("QuickAccess Toolbar"));
  m_tabs->addTab(new kvnCustomizeMouseMenuTab(this), tr("View Context Menu"));

  resize(1280, 600);
  // Connected after the pages are in place: the first addTab already emits currentChanged, which
  // would run onTabChanged in the middle of construction.
  connect(m_tabs, &QTabWidget::currentChanged, this, &kvnCustomizationDialog::onTabChanged);
  updateButtons();
}

kvnCustomizationDialog::~kvnCustomizationDialog() = default;

// Looked up at each call, nothing is cached. Null is a normal answer when there is no main window,
// so callers test it before use.
kvnCustomization* kvnCustomizationDialog::manager() const
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->customization() : nullptr;
}

QList<kvnCustomizeTabBase*> kvnCustomizationDialog::pages() const
{
  QList<kvnCustomizeTabBase*> out;
  for (int i = 0; i < m_tabs->count(); ++i)
    if (kvnCustomizeTabBase* page = qobject_cast<kvnCustomizeTabBase*>(m_tabs->widget(i)))
      out << page;
  return out;
}

void kvnCustomizationDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  updateFilesList();
}

void kvnCustomizationDialog::updateFilesList()
{
  kvnCustomization* customization = manager();
  QString current = m_group ? m_group->name() : QString();
  {
    // This mutes the widget's own signals only; the model still tells the view about its rows, so
    // the list repaints as usual.
    const QSignalBlocker blocker(m_files);
    m_files->clear();
    if (customization)
      for (const QString& name : customization->groupNames())
      {
        kvnCustomGroup* group = customization->group(name);
        if (!group)
          continue;
        QListWidgetItem* row = new QListWidgetItem(group->groupElement().attribute(QStringLiteral("DisplayName")));
        row->setData(Qt::UserRole, name);
        Qt::ItemFlags flags = row->flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
        // A file that could not be read is listed, never edited, enabled or written.
        if (group->lastLoadFailed())
        {
          row->setToolTip(tr("The file could not be read: %1").arg(group->filePath()));
          // QListWidgetItem is user checkable by default, so the flag has to be taken away. The
          // box set below is still drawn, but a click does not toggle it.
          flags &= ~Qt::ItemIsUserCheckable;
        }
        else
          flags |= Qt::ItemIsUserCheckable;
        row->setFlags(flags);
        row->setCheckState(group->isEnabled() && !group->lastLoadFailed() ? Qt::Checked : Qt::Unchecked);
        row->setTextAlignment(Qt::AlignLeft);
        row->setIcon(defaultFileIcon());
        m_files->addItem(row);
      }
    m_files->sortItems(Qt::AscendingOrder);
  }
  // With nothing edited so far, the first enabled group that loaded is taken: if A and B are
  // enabled and A failed to load, B is edited.
  if (current.isEmpty() && customization)
    for (const QString& name : customization->enabledGroupNames())
      if (kvnCustomGroup* group = customization->group(name))
        if (!group->lastLoadFailed())
        {
          current = name;
          break;
        }
  editGroup(current);
}

void kvnCustomizationDialog::editGroup(const QString& name)
{
  kvnCustomization* customization = manager();
  OdSharedPtr<kvnCustomGroup> found;
  if (customization && !name.isEmpty())
    found = customization->store().groupHolder(name);
  if (found && found->lastLoadFailed())
    found.reset();
  // The shared pointer keeps the group alive while the pages work on the plain pointer they
  // receive. A change of m_group must therefore be followed by setGroup on each page, or a page
  // could go on using a group already released.
  m_group = found;
  // Without a group the pages are empty: none keeps an item of a group gone.
  for (kvnCustomizeTabBase* page : pages())
    page->setGroup(m_group.get());
  m_quickAccess->setFixedToolbar(m_group ? m_group->quickAccessToolbar() : OdSharedPtr<kvnToolbar>());
  m_quickAccess->refresh();
  updateButtons();
  setEditingLabel(m_group ? m_group->groupElement().attribute(QStringLiteral("DisplayName")) : tr("None"));
  for (int row = 0; row < m_files->count(); ++row)
  {
    QListWidgetItem* item = m_files->item(row);
    const bool edited = m_group && item->data(Qt::UserRole).toString() == m_group->name();
    // Setting an icon raises itemChanged, which would run renameFile although the user has changed
    // nothing.
    const QSignalBlocker blocker(m_files);
    item->setIcon(edited ? editingFileIcon() : defaultFileIcon());
    if (edited && m_files->currentRow() != row)
      m_files->setCurrentRow(row);
  }
}

void kvnCustomizationDialog::updateButtons()
{
  m_duplicate->setEnabled(bool(m_group));
  // Only a disabled file can be removed. As applyCheckState refuses to disable the last enabled
  // one, that file cannot be removed from here.
  m_remove->setEnabled(m_group && !m_group->isEnabled());
}

void kvnCustomizationDialog::setEditingLabel(const QString& displayName)
{
  m_editing->setText(tr("Editing:\t") + displayName);
}

// Carries the box into the group, then the group's real state back into the box. With A and B
// enabled, unchecking A passes the size test with 2; with B alone the size is 1, nothing is
// disabled and the box is checked again.
void kvnCustomizationDialog::applyCheckState(QListWidgetItem* item)
{
  kvnCustomization* customization = manager();
  kvnCustomGroup* group = customization ? customization->group(item->data(Qt::UserRole).toString()) : nullptr;
  if (!group || group->lastLoadFailed())
    return;
  const bool checked = item->checkState() == Qt::Checked;
  if (checked != group->isEnabled())
  {
    if (checked)
      group->setEnabled(true);
    else if (customization->enabledGroupNames().size() > 1)
      group->setEnabled(false);
  }
  // The box shows what the file holds: the last enabled file stays checked.
  const Qt::CheckState shown = group->isEnabled() ? Qt::Checked : Qt::Unchecked;
  if (item->checkState() != shown)
  {
    // Without the blocker, setting the box would raise itemChanged and come back here through
    // renameFile.
    const QSignalBlocker blocker(m_files);
    item->setCheckState(shown);
  }
  updateButtons();
}

void kvnCustomizationDialog::enableFile(QListWidgetItem* item)
{
  if (item)
    applyCheckState(item);
}

void kvnCustomizationDialog::renameFile(QListWidgetItem* item)
{
  kvnCustomization* customization = manager();
  kvnCustomGroup* group = customization && item ? customization->group(item->data(Qt::UserRole).toString()) : nullptr;
  if (!group || group->lastLoadFailed())
    return;
  QDomElement element = group->groupElement();
  // itemChanged does not say what changed, so the text is compared here and the check state
  // handled below in either case. Only DisplayName is rewritten; the group's name, the key of rows
  // and manager, stays.
  if (!element.isNull() && item->text() != element.attribute(QStringLiteral("DisplayName")))
  {
    element.setAttribute(QStringLiteral("DisplayName"), item->text());
    if (m_group && m_group->name() == group->name())
      setEditingLabel(item->text());
  }
  applyCheckState(item);
}

void kvnCustomizationDialog::onFileClicked(const QModelIndex& index)
{
  if (index.row() >= 0)
    editGroup(index.data(Qt::UserRole).toString());
}

void kvnCustomizationDialog::onTabChanged(int index)
{
  kvnCustomizeTabBase* page = qobject_cast<kvnCustomizeTabBase*>(m_tabs->widget(index));
  // The pages edit one document between them, so the page coming to the front is given the group
  // again.
  if (page)
    page->setGroup(m_group.get());
}

QString kvnCustomizationDialog::freeCopyName(const QString& name) const
{
  kvnCustomization* customization = manager();
  // "main" becomes "main_", or "main__" when "main_" is taken, and so on until neither the manager
  // nor the folder has the name.
  QString candidate = name + QLatin1Char('_');
  // Neither a loaded group nor a file of the folder is replaced by the copy.
  while ((customization && customization->group(candidate)) || QFile::exists(kvnCustomGroups::copyFilePath(candidate)))
    candidate += QLatin1Char('_');
  return candidate;
}

void kvnCustomizationDialog::duplicateFile()
{
  kvnCustomization* customization = manager();
  if (!m_group || !customization)
    return;
  const QString copy = freeCopyName(m_group->name());
  QDir().mkpath(QFileInfo(kvnCustomGroups::copyFilePath(copy)).absolutePath());
  if (!customization->duplicateGroup(m_group->name(), copy) || !customization->group(copy))
  {
    QMessageBox::critical(this, tr("Duplicate"),
                          tr("The copy of \"%1\" could not be written to \"%2\".")
                            .arg(m_group->groupElement().attribute(QStringLiteral("DisplayName")),
                                 kvnCustomGroups::copyFilePath(copy)));
    return;
  }
  // editGroup comes first: updateFilesList takes the edited group's name as the row to mark, so
  // the copy stays chosen once its row exists.
  editGroup(copy);
  updateFilesList();
}

void kvnCustomizationDialog::removeFile()
{
  kvnCustomization* customization = manager();
  if (!m_group || !customization)
    return;
  if (QMessageBox::question(this, tr("Confirm Remove"), tr("Do you really want to remove this Menu file?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
    return;
  if (!customization->removeGroup(m_group->name(), true))
    return;
  // The removed group is let go before the list is rebuilt. Otherwise its name would be remembered
  // as current and found nowhere, and no group would be edited instead of the first enabled one.
  editGroup(QString());
  updateFilesList();
}

void kvnCustomizationDialog::discardChanges()
{
  if (kvnCustomization* customization = manager())
  {
    // All groups are read before the single rebuild, so the user interface is not built from a mix
    // of old and fresh documents.
    for (const QString& name : customization->groupNames())
      if (kvnCustomGroup* group = customization->group(name))
        group->load();
    customization->buildUi(true);
  }
  // The pages showed items of the documents just replaced.
  editGroup(m_group ? m_group->name() : QString());
  // Named with its class because reject() is overridden here to call this method; a plain call
  // would recurse without end.
  QDialog::reject();
}

void kvnCustomizationDialog::reject() { discardChanges(); }
