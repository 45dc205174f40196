// The backstage's pages: Home (the current project, new drawings), New (a
// project from a template) and Open (recent projects and project files),
// their name checks, and their refresh for the current project.
#include "kvnBackstageView.h"
#include "kvnFilesBrowser.h"
#include "kvnNewFileNames.h"
#include "kvnProjectFilesModel.h"
#include "projectFilesExplorer.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "IqPropControl.h"
#include "OdDbDatabase.h"
#include "OdqPropFileControls.h"

#include "QtnRibbonBackstagePage.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

namespace {

QLabel* pageLabel(const QString& text)
{
  auto* label = new QLabel(text);
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return label;
}

QSpacerItem* spacer() { return new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed); }

// The page's icon, or the style's when the picture is not built in.
QIcon pageIcon(const QString& resource, QStyle::StandardPixmap fallback)
{
  QIcon icon(resource);
  if (icon.availableSizes().isEmpty())
    icon = QApplication::style()->standardIcon(fallback);
  return icon;
}

QPushButton* iconButton(const QString& resource, QStyle::StandardPixmap fallback, const QString& toolTip)
{
  auto* button = new QPushButton;
  button->setIcon(pageIcon(resource, fallback));
  button->setIconSize(QSize(48, 48));
  button->setStyleSheet(QStringLiteral("background: none;"));
  button->setToolTip(toolTip);
  return button;
}

QString withoutDwg(const QString& name)
{
  QString bare = name;
  bare.remove(QRegularExpression(QStringLiteral("\\.dwg"), QRegularExpression::CaseInsensitiveOption));
  return bare;
}

bool holdsPath(const QString& name)
{
  return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
         name == QLatin1String("..");
}

int askOverwrite(const QString& text)
{
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  return app ? app->messageBox(kvnBackstageView::tr("Confirm Overwrite"), text, QString(), QString(),
                               QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, 0)
             : 0;
}

void refuse(const QString& title, const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

void connectCurrentFile(projectFilesExplorer* browser, QPushButton* button)
{
  QObject::connect(browser, &QFileDialog::currentChanged, button, [button](const QString& path) {
    button->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
  });
}

} // namespace

QString kvnBackstageView::projectsFolder()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return (app ? app->appDocumentsFolder() : QString()) + QStringLiteral("/Projects");
}

QString kvnBackstageView::selectedExistingFile(QWidget* browser)
{
  auto* files = qobject_cast<projectFilesExplorer*>(browser);
  const QStringList selected = files ? files->selectedFiles() : QStringList();
  return !selected.isEmpty() && QFileInfo(selected.first()).isFile() ? selected.first() : QString();
}

void kvnBackstageView::createHomePage()
{
  homePage = new Qtitan::RibbonBackstagePage(this);
  homePage->setWindowIcon(pageIcon(QStringLiteral(":/data/images/backstage_view_dialog/home.png"), QStyle::SP_DirHomeIcon));
  homePage->setWindowTitle(tr("Home"));
  auto* layout = new QVBoxLayout;
  layout->addWidget(pageLabel(QStringLiteral("<h1>") + tr("Current Project") + QStringLiteral("</h1>")));
  IkvnProjectManager* projects = getProjectManager();
  projectTitleLabel = pageLabel(QStringLiteral("<h2>") +
                                (kvnBackstageState::projectOpen && projects ? projects->currentProjectFile()
                                                                            : QStringLiteral("ProjectFileName.kvnPrj")) +
                                QStringLiteral("</h2>"));
  projectTitleLabel->setTextFormat(Qt::RichText);
  layout->addWidget(projectTitleLabel);
  projectControlLayouts.append(layout);
  homeInfoBox = new QGroupBox(tr("Info"));
  homeInfoBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  layout->addWidget(homeInfoBox);

  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* buttonRow = new QHBoxLayout;
  newDrawingButton = iconButton(QStringLiteral(":/data/images/backstage_view_dialog/new-document.png"),
                                QStyle::SP_FileIcon, tr("Create new Drawing in the current project"));
  newDrawingButton->setObjectName(QStringLiteral("newDrawingButton"));
  newDrawingButton->setEnabled(false);
  connect(newDrawingButton, &QPushButton::clicked, this, &kvnBackstageView::createNewDocumentInProject);
  buttonRow->addWidget(newDrawingButton);
  buttonRow->addWidget(pageLabel(QStringLiteral("<h3>") + tr("Drawing File Name") + QStringLiteral("</h3>")));
  buttonRow->addItem(spacer());
  left->addLayout(buttonRow);
  projectDrawingsBrowser = pageLabel(tr("No Current Project"));
  left->addWidget(projectDrawingsBrowser);
  row->addLayout(left);
  row->addWidget(new Qtitan::RibbonBackstageSeparator(Qt::Vertical));
  auto* right = new QVBoxLayout;
  QLabel* documents = pageLabel(QStringLiteral("<h3>") + tr("Documents") + QStringLiteral("</h3>"));
  documentsPlaceholder = pageLabel(tr("No Current Project"));
  right->addWidget(documents);
  right->addWidget(documentsPlaceholder);
  documents->hide();
  documentsPlaceholder->hide();
  row->addLayout(right);
  layout->addLayout(row);

  openDrawingButton = iconButton(QStringLiteral(":/data/images/backstage_view_dialog/folder_action_open.png"),
                                 QStyle::SP_DialogOpenButton, QString());
  openDrawingButton->setEnabled(false);
  openDrawingButton->setParent(documentsPlaceholder);
  openDrawingButton->hide();
  connect(openDrawingButton, &QPushButton::clicked, this, &kvnBackstageView::showNotImplemented);

  layout->addWidget(pageLabel(tr("New Drawing Name")));
  kvnBackstageState::newDrawingPath = QStringLiteral("Drawing1");
  newDrawingNameEdit = new QLineEdit(withoutDwg(QFileInfo(kvnBackstageState::newDrawingPath).fileName()));
  newDrawingNameEdit->setObjectName(QStringLiteral("newDrawingNameEdit"));
  connect(newDrawingNameEdit, &QLineEdit::textEdited, this, [this]() { checkNewDrawingName(); });
  layout->addWidget(newDrawingNameEdit);
  layout->addWidget(new Qtitan::RibbonBackstageSeparator(Qt::Horizontal));
  layout->addWidget(pageLabel(QStringLiteral("<h3>") + tr("Drawing Files Templates") + QStringLiteral("</h3>")));
  drawingTemplatesBrowser = pageLabel(tr("No Current Project"));
  layout->addWidget(drawingTemplatesBrowser);
  homePage->setLayout(layout);
  addPage(homePage);
}

void kvnBackstageView::createNewPage()
{
  newPage = new Qtitan::RibbonBackstagePage(this);
  newPage->setWindowIcon(
    pageIcon(QStringLiteral(":/data/images/backstage_view_dialog/new_project.png"), QStyle::SP_FileDialogNewFolder));
  newPage->setWindowTitle(tr("New"));
  auto* layout = new QVBoxLayout;
  layout->addWidget(
    pageLabel(QStringLiteral("<h1>") + tr("Create a new Project starting from an existing project") + QStringLiteral("</h1>")));
  newInfoBox = new QGroupBox(tr("Info"));
  newInfoBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QGridLayout* grid = createProjectInfoLayout(true);
  newInfoBox->setLayout(grid);
  grid->addWidget(new QLabel(tr("Project File Name")), 4, 0, 1, 4);
  const QString folder = projectsFolder();
  const QString proposed = nextFreeFileName(folder, tr("NewProject") + QStringLiteral("%1.kvnPrj"));
  auto* control = new OdqPropControlFile(QDir(folder).relativeFilePath(QDir::fromNativeSeparators(proposed)), folder,
                                         QStringLiteral("Project Files (*.kvnPrj)|*.kvnPrj"), QStringList(), nullptr, true);
  control->setObjectName(QStringLiteral("projectFileControl"));
  control->connectNotifications();
  control->setMinimumHeight(20);
  projectFileControl = control;
  grid->addWidget(pageLabel(QString()), 5, 0, 1, 4);
  grid->addWidget(control, 5, 0, 1, 4);
  kvnBackstageState::newProjectPath = QDir::fromNativeSeparators(proposed);
  connect(control, &OdqPropControlFile::propEdited, this, [this]() { checkNewProjectFile(); });
  layout->addWidget(newInfoBox);
  layout->addWidget(new Qtitan::RibbonBackstageSeparator(Qt::Horizontal));

  auto* row = new QHBoxLayout;
  createProjectButton = iconButton(QStringLiteral(":/data/images/backstage_view_dialog/new-document.png"),
                                   QStyle::SP_FileIcon, tr("Create new Project based on selected template"));
  createProjectButton->setObjectName(QStringLiteral("createProjectButton"));
  createProjectButton->setEnabled(false);
  connect(createProjectButton, &QPushButton::clicked, this, &kvnBackstageView::createNewProject);
  row->addWidget(createProjectButton);
  row->addWidget(pageLabel(QStringLiteral("<h3>") + tr("Project Templates") + QStringLiteral("</h3>")));
  row->addItem(spacer());
  layout->addLayout(row);
  projectFilesExplorer* templates = createFilesBrowser(4, OD_T("Project Files"), OD_T("*.kvnPrj"), OdString(),
                                                       OD_T("*.kvnPrj||"), nullptr, true);
  projectTemplatesBrowser = templates;
  layout->addWidget(templates);
  newPage->setLayout(layout);
  addPage(newPage);
  connectCurrentFile(templates, createProjectButton);
}

void kvnBackstageView::createOpenPage()
{
  openPage = new Qtitan::RibbonBackstagePage(this);
  openPage->setWindowIcon(pageIcon(QStringLiteral(":/data/images/backstage_view_dialog/folder.png"), QStyle::SP_DirOpenIcon));
  openPage->setWindowTitle(tr("Open"));
  auto* layout = new QVBoxLayout;
  layout->addWidget(pageLabel(QStringLiteral("<h1>") + tr("Open Project") + QStringLiteral("</h1>")));
  layout->addWidget(new Qtitan::RibbonBackstageSeparator(Qt::Horizontal));
  layout->addWidget(pageLabel(QStringLiteral("<h3>") + tr("Recent Projects") + QStringLiteral("</h3>")));
  recentProjectsList = new QListWidget;
  recentProjectsList->setObjectName(QStringLiteral("recentProjectsList"));
  recentProjectsList->setViewMode(QListView::IconMode);
  recentProjectsList->setIconSize(QSize(192, 192));
  layout->addWidget(recentProjectsList, 1);
  layout->addWidget(new Qtitan::RibbonBackstageSeparator(Qt::Horizontal));

  openButtonsWidget = new QWidget;
  openButtonsWidget->setStyleSheet(QStringLiteral("background: none;"));
  openButtonsWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* buttons = new QHBoxLayout(openButtonsWidget);
  buttons->setContentsMargins(0, 0, 0, 0);
  QPushButton* openSelected = iconButton(QStringLiteral(":/data/images/backstage_view_dialog/folder_action_open.png"),
                                         QStyle::SP_DialogOpenButton, tr("Open Selected Project file"));
  openSelected->setObjectName(QStringLiteral("openSelectedProjectButton"));
  QPushButton* openFromDisk = iconButton(QStringLiteral(":/data/images/backstage_view_dialog/open_project.png"),
                                         QStyle::SP_DirOpenIcon, tr("Open Project from disk"));
  openFromDisk->setObjectName(QStringLiteral("openProjectFromDiskButton"));
  buttons->addWidget(openSelected);
  buttons->addWidget(openFromDisk);
  connect(openSelected, &QPushButton::clicked, this, &kvnBackstageView::openProject);
  connect(openFromDisk, &QPushButton::clicked, this, &kvnBackstageView::runOpenProjectCommand);
  auto* row = new QHBoxLayout;
  row->addWidget(openButtonsWidget);
  row->addWidget(pageLabel(QStringLiteral("<h3>") + tr("Open Project") + QStringLiteral("</h3>")));
  row->addItem(spacer());
  layout->addLayout(row);
  projectFilesExplorer* projects = createFilesBrowser(4, OD_T("Project Files"), OD_T("*.kvnPrj"), OdString(),
                                                      OD_T("*.kvnPrj||"), nullptr, false);
  projectsBrowser = projects;
  layout->addWidget(projects, 2);
  openPage->setLayout(layout);
  connect(projects, &projectFilesExplorer::fileDoubleClicked, this, &kvnBackstageView::openProject);
  connect(recentProjectsList, &QListWidget::doubleClicked, this, &kvnBackstageView::openRecentProject);
  connect(recentProjectsList, &QListWidget::clicked, this, &kvnBackstageView::selectRecentProject);
  addPage(openPage);
}

void kvnBackstageView::selectRecentProject(const QModelIndex& index)
{
  auto* browser = qobject_cast<projectFilesExplorer*>(projectsBrowser);
  if (!browser)
    return;
  const QString path = index.data(Qt::UserRole + 1).toString();
  if (!QFileInfo(path).isFile())
    return;
  browser->selectFile(path);
  QListView* files = browser->fileList();
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(browser->proxyModel());
  auto* model = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
  if (files && model)
    files->setCurrentIndex(proxy->mapFromSource(model->index(path)));
}

void kvnBackstageView::checkNewDrawingName()
{
  if (!newDrawingNameEdit)
    return;
  QString folder;
  if (auto* browser = qobject_cast<projectFilesExplorer*>(projectDrawingsBrowser))
    folder = browser->currentFolder();
  IkvnProjectManager* projects = getProjectManager();
  if (folder.isEmpty() && projects)
    folder = projects->projectPathForKind(1, kvnCurrentDrawing(), true);
  const QString name = withoutDwg(newDrawingNameEdit->text()).trimmed();
  if (name.isEmpty() || folder.isEmpty())
    return;
  if (holdsPath(name))
  {
    refuse(tr("New Drawing Name"), tr("A drawing name is a name, not a path: \"%1\".").arg(name));
    newDrawingNameEdit->setText(withoutDwg(QFileInfo(kvnBackstageState::newDrawingPath).fileName()));
    return;
  }
  const QString candidate = QDir(folder).absoluteFilePath(name + QStringLiteral(".dwg"));
  if (!QFileInfo::exists(candidate))
    return;
  if (askOverwrite(tr("A Drawing with the same name exists on this path.\nDo you want to overwrite it?")) ==
      QMessageBox::Yes)
  {
    // Replaced only once the new drawing exists (createNewDocumentInProject).
    overwriteDrawingPath = candidate;
    return;
  }
  const QString parent = QFileInfo(candidate).absolutePath();
  kvnBackstageState::newDrawingPath =
    parent + QLatin1Char('/') + uniqueFileName(QFileInfo(candidate).fileName(), parent);
  newDrawingNameEdit->setText(withoutDwg(QFileInfo(kvnBackstageState::newDrawingPath).fileName()));
}

void kvnBackstageView::checkNewProjectFile()
{
  auto* control = dynamic_cast<IqPropControl*>(projectFileControl);
  if (!control)
    return;
  const QString typed = QDir::fromNativeSeparators(control->value().toString().trimmed());
  if (typed.isEmpty())
    return;
  const QString folder = projectsFolder();
  QString path = QDir::cleanPath(QDir::isAbsolutePath(typed) ? typed : QDir(folder).absoluteFilePath(typed));
  // The extension in any case is the same name.
  if (path.endsWith(QLatin1String(".kvnPrj"), Qt::CaseInsensitive))
    path.chop(7);
  path += QStringLiteral(".kvnPrj");
  const QFileInfo target(path);
  if (target.absolutePath() == QDir::cleanPath(folder))
    QDir().mkpath(folder);
  const QFileInfo parent(target.absolutePath());
  if (!parent.isDir() || !parent.isWritable() || target.fileName() == QLatin1String(".kvnPrj"))
  {
    refuse(tr("Project File Name"), tr("The project file cannot be made there: \"%1\" is no writable folder.")
                                      .arg(QDir::toNativeSeparators(target.absolutePath())));
    control->setValue(QDir::toNativeSeparators(kvnBackstageState::newProjectPath));
    return;
  }
  kvnBackstageState::newProjectPath = path;
  if (!target.exists())
    return;
  if (askOverwrite(tr("A Project with the same name exists on this path.\nDo you want to overwrite it?")) ==
      QMessageBox::Yes)
  {
    overwriteProjectPath = path;
    return;
  }
  kvnBackstageState::newProjectPath =
    target.absolutePath() + QLatin1Char('/') + uniqueFileName(target.fileName(), target.absolutePath());
  control->setValue(QDir::toNativeSeparators(kvnBackstageState::newProjectPath));
}

void setLayoutEnabled(QLayout* layout, bool enabled, bool recursive)
{
  static constexpr int deepest = 32;
  std::function<void(QLayout*, int)> walk = [&](QLayout* l, int depth) {
    if (!l || depth > deepest)
      return;
    for (int i = 0; i < l->count(); ++i)
    {
      QLayoutItem* item = l->itemAt(i);
      if (QWidget* widget = item->widget())
        widget->setEnabled(enabled);
      else if (QLayout* inner = item->layout())
        if (recursive)
          walk(inner, depth + 1);
    }
  };
  walk(layout, 0);
}

void kvnBackstageView::replaceInLayout(QWidget* page, QWidget* old, QWidget* replacement)
{
  if (!page || !old || !replacement || !page->layout())
    return;
  replacement->setParent(old->parentWidget());
  if (QLayoutItem* item = page->layout()->replaceWidget(old, replacement, Qt::FindChildrenRecursively))
    delete item;
  old->hide();
  old->deleteLater();
}

void kvnBackstageView::updateCurrentProjectControls()
{
  const bool open = kvnBackstageState::projectOpen;
  IkvnProjectManager* projects = getProjectManager();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  setClosePrevented(!open);
  if (open)
    setActivePage(homePage);
  else
  {
    if (projects)
      projects->setCurrentProjectFile(QString());
    setActivePage(newPage);
  }
  if (projectTitleLabel)
    projectTitleLabel->setText(QStringLiteral("<h2>") + (open && projects ? projects->currentProjectFile() : QString()) +
                               QStringLiteral("</h2>"));

  auto* info = new QGroupBox(tr("Info"));
  info->setLayout(createProjectInfoLayout(false));
  info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  replaceInLayout(homePage, homeInfoBox, info);
  homeInfoBox = info;

  auto replace = [&](QWidget* page, QWidget*& member, projectFilesExplorer* browser) {
    replaceInLayout(page, member, browser);
    member = browser;
  };
  if (projectDrawingsBrowser)
    replace(homePage, projectDrawingsBrowser,
            createFilesBrowser(4, OD_T("Project Drawings"), OD_T("*.dwg"), OdString(), OD_T("*.dwg|*.dxf||"), nullptr,
                               false));
  if (drawingTemplatesBrowser)
    replace(homePage, drawingTemplatesBrowser,
            createFilesBrowser(4, OD_T("Document Templates"), OD_T("*.dwt"), OdString(), OD_T("*.dwt|*.dws||"),
                               nullptr, true));
  replace(newPage, projectTemplatesBrowser,
          createFilesBrowser(4, OD_T("Project Files"), OD_T("*.kvnPrj"), OdString(), OD_T("*.kvnPrj||"), nullptr, true));
  replace(openPage, projectsBrowser,
          createFilesBrowser(4, OD_T("Project Files"), OD_T("*.kvnPrj"), OdString(), OD_T("*.kvnPrj||"), nullptr,
                             false));

  auto* templates = static_cast<projectFilesExplorer*>(projectTemplatesBrowser);
  QString templatesFolder = (app ? app->appDocumentsFolder() : QString()) + QStringLiteral("/Project Templates");
  if (!QFileInfo(templatesFolder).isDir() && projects)
    templatesFolder = projects->libraryPathForKind(10);
  templates->setDirectory(templatesFolder);
  createProjectButton->setEnabled(false);
  connectCurrentFile(templates, createProjectButton);
  connect(templates, &projectFilesExplorer::fileDoubleClicked, this, &kvnBackstageView::createNewProject);
  connect(static_cast<projectFilesExplorer*>(projectsBrowser), &projectFilesExplorer::fileDoubleClicked, this,
          &kvnBackstageView::openProject);

  if (auto* drawingTemplates = qobject_cast<projectFilesExplorer*>(drawingTemplatesBrowser))
  {
    newDrawingButton->setEnabled(false);
    openDrawingButton->setEnabled(false);
    connectCurrentFile(drawingTemplates, newDrawingButton);
    IkvnAppProps* props = getAppProps();
    const QString qnewTemplate =
      props ? props->stringValue(OD_T("Options/Files/TemplateSettings/FileNameForQNew"), OdString()).toQString()
            : QString();
    if (!qnewTemplate.isEmpty() && QFileInfo(qnewTemplate).isFile())
    {
      drawingTemplates->selectFile(qnewTemplate);
      newDrawingButton->setEnabled(true);
    }
  }
  for (QLayout* layout : projectControlLayouts)
    setLayoutEnabled(layout, open, true);
  if (auto* drawings = qobject_cast<projectFilesExplorer*>(projectDrawingsBrowser))
    connect(drawings, &projectFilesExplorer::fileDoubleClicked, this, &kvnBackstageView::openProjectDocument);
  // The template browser's own enabling of the button holds after the layout's.
  if (open && !selectedExistingFile(drawingTemplatesBrowser).isEmpty())
    newDrawingButton->setEnabled(true);
  else if (open)
    newDrawingButton->setEnabled(false);

  updateRecentProjects();

  if (kvnBackstageState::newProjectPath.isEmpty() || QFileInfo::exists(kvnBackstageState::newProjectPath))
  {
    kvnBackstageState::newProjectPath =
      QDir::fromNativeSeparators(nextFreeFileName(projectsFolder(), tr("NewProject") + QStringLiteral("%1.kvnPrj")));
    if (auto* control = dynamic_cast<IqPropControl*>(projectFileControl))
      control->setValue(QDir::toNativeSeparators(kvnBackstageState::newProjectPath));
  }
  if (open && projectDrawingsBrowser)
  {
    QString folder;
    if (auto* drawings = qobject_cast<projectFilesExplorer*>(projectDrawingsBrowser))
      folder = drawings->currentFolder();
    if (folder.isEmpty() && projects)
      folder = projects->projectPathForKind(1, kvnCurrentDrawing(), true);
    const QString proposed = QDir::fromNativeSeparators(nextFreeFileName(folder, tr("Drawing") + QStringLiteral("%1.dwg")));
    kvnBackstageState::newDrawingPath =
      QFileInfo(proposed).absolutePath() + QLatin1Char('/') +
      uniqueFileName(QFileInfo(proposed).fileName(), QFileInfo(proposed).absolutePath());
    newDrawingNameEdit->setText(withoutDwg(QFileInfo(kvnBackstageState::newDrawingPath).fileName()));
  }
  overwriteDrawingPath.clear();
  overwriteProjectPath.clear();
}
