/*
 * Builds property dialogs from property sources and carries edits back to them. A source describes
 * its properties as XML; its record loads that into a model, and the model fills a container
 * widget placed in the dialog. An edit goes from the model through the record's callbacks to the
 * source, whose action code then decides whether the dialog closes, one record reloads or all do.
 * Calls into a source's value methods and button handlers run guarded, so a reported exception
 * becomes a message and a false result. A dialog can also be run from typed answers, in which case
 * the model's rows are turned into options and texts. The dialog pointer in the shared data is
 * empty after closing, so methods check it first.
 */
#include "OdqPropDialogs.h"

#include "OdPropServicesImpl.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyDialog.h"
#include "OdqPropertyModel.h"
#include "OdqPropertyPages.h"
#include "OdqTypedDialog.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropBase.h"
#include "OdPropContext.h"

#include "OdError.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include <exception>

namespace {

// A source's failure reaches the user; nothing leaves through the event loop.
void tellFailure(const QString& text)
{
  // The text goes through a fixed "%s" format when there is no console, so percent signs inside an
  // error message are not read as format directives.
  if (IkvnConsole* console = getConsole())
    console->printMessage(text);
  else
    qWarning("%s", qPrintable(text));
}

// Runs a call that returns bool and hands its result on. False may mean that the call refused or
// that it threw, and callers treat both alike; only the throw prints a message.
template <class F> bool guarded(F&& call)
{
  try
  {
    return call();
  }
  catch (const OdError& error)
  {
    tellFailure(error.description().toQString());
  }
  catch (const std::exception& error)
  {
    tellFailure(QString::fromLocal8Bit(error.what()));
  }
  return false;
}

struct LayoutOptions
{
  // Has no parent and no owner until placeContainer() puts it into the dialog, so whoever reads
  // the options must place it.
  QWidget* container = nullptr;
  bool scrollable = false;
  bool noStretch = false;
  QSizePolicy::Policy horizontal = QSizePolicy::Expanding;
  QSizePolicy::Policy vertical = QSizePolicy::Expanding;
  Qt::Alignment alignment;
};

// Unknown parts are ignored; a later container part replaces an earlier one.
LayoutOptions readLayoutOptions(const QString& options, QChar separator, bool tabs)
{
  // Options come as parts such as "title=Size;scrollable=true" with ';' as separator. Flags are
  // independent of each other and the last one given wins, while several alignment parts add up:
  // "alignment=left" and "alignment=top" give left and top together.
  LayoutOptions result;
  // Deleting directly is fine here, as the earlier container was created in this same loop and
  // nothing else points to it yet. For the first container the delete gets null and does nothing.
  auto replace = [&](QWidget* container) {
    delete result.container;
    result.container = container;
  };
  for (const QString& part : options.split(separator, Qt::SkipEmptyParts))
  {
    // Matching uses a lower-case copy without spaces and tabs, so " Type = Palette" is recognised.
    // A title is cut from the untouched part instead: " Title = My Group " matches as
    // "title=mygroup" but still shows "My Group".
    QString key = part.toLower();
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('\t'));
    if (key.startsWith(QLatin1String("type=palette")))
    {
      OdqPropPaletteView* view = key.contains(QLatin1String("simple")) ? new OdqPropPaletteView
                                                                        : new OdqStyledPropPaletteView;
      view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      view->setFrameStyle(QFrame::VLine);
      replace(view);
    }
    else if (tabs && key.startsWith(QLatin1String("type=tabcontrol")))
    {
      auto* tabWidget = new QTabWidget;
      tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      replace(tabWidget);
    }
    else if (key.startsWith(QLatin1String("title=")))
    {
      auto* box = new QGroupBox;
      const QString title = part.mid(part.indexOf(QLatin1Char('=')) + 1).trimmed();
      if (!title.isEmpty())
        box->setTitle(title);
      replace(box);
    }
    else if (key.startsWith(QLatin1String("alignment=")))
    {
      if (key.contains(QLatin1String("left")))
        result.alignment |= Qt::AlignLeft;
      else if (key.contains(QLatin1String("right")))
        result.alignment |= Qt::AlignRight;
      else if (key.contains(QLatin1String("top")))
        result.alignment |= Qt::AlignTop;
      else if (key.contains(QLatin1String("bottom")))
        result.alignment |= Qt::AlignBottom;
      else if (key.contains(QLatin1String("center")))
        result.alignment |= Qt::AlignCenter;
    }
    else if (key.contains(QLatin1String("scrollable=true")))
      result.scrollable = true;
    else if (key.contains(QLatin1String("scrollable=false")))
      result.scrollable = false;
    else if (key.contains(QLatin1String("no_stretch=true")))
      result.noStretch = true;
    else if (key.contains(QLatin1String("no_stretch=false")))
      result.noStretch = false;
    else if (key.contains(QLatin1String("no_expand=true")))
      result.horizontal = result.vertical = QSizePolicy::Fixed;
    else if (key.contains(QLatin1String("no_expand_horiz=true")))
      result.horizontal = QSizePolicy::Fixed;
    else if (key.contains(QLatin1String("no_expand_vert=true")))
      result.vertical = QSizePolicy::Fixed;
  }
  // Callers use the container without a null check, so options that name no kind, or no options at
  // all, still yield a plain widget.
  if (!result.container)
    result.container = new QWidget;
  // Applied last and to whichever container won, so this overrides the policies set when palettes
  // and tab widgets were created. The no_expand parts therefore work for every kind and may stand
  // before or after the type part.
  result.container->setSizePolicy(result.horizontal, result.vertical);
  return result;
}

// The container, or a scroll area around it; what goes into the dialog.
QWidget* placeContainer(OdqPropertyDialog* dialog, const LayoutOptions& options)
{
  QWidget* added = options.container;
  if (options.scrollable)
  {
    auto* scroller = new QScrollArea;
    // placedWidget() recognises the scroll area by this name, so the two literals must stay the
    // same.
    scroller->setObjectName(QStringLiteral("MainPanelScroller"));
    // The scroll area takes ownership of the container here. From now on removing the scroll area
    // from the dialog takes the container along.
    scroller->setWidget(options.container);
    scroller->setWidgetResizable(true);
    scroller->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroller->setStyleSheet(QStringLiteral("QScrollArea { background:transparent; border:none; }"));
    added = scroller;
  }
  dialog->addWidget(added, 0, options.alignment);
  return added;
}

// The widget that holds the container in the dialog: its scroll area, or itself.
QWidget* placedWidget(QWidget* container)
{
  // A widget inside a scroll area is a child of its viewport, not of the area itself, hence the
  // walk upwards. The first scroll area met decides: unless it has the expected name and holds
  // exactly this container, the container counts as placed directly.
  for (QWidget* w = container ? container->parentWidget() : nullptr; w; w = w->parentWidget())
  {
    if (auto* scroller = qobject_cast<QScrollArea*>(w))
      return scroller->objectName() == QLatin1String("MainPanelScroller") && scroller->widget() == container
               ? scroller
               : container;
    // The search ends at the dialog, so a scroll area around an embedded dialog is never taken for
    // the container's own.
    if (qobject_cast<QDialog*>(w))
      break;
  }
  return container;
}

// Adapts the dialog's button callback to the handler given to the services. Only the button's role
// is passed on; the result is true unless the handler threw.
class ServicesButtonHandler : public OdqIOnButtonClickedAlgo
{
public:
  explicit ServicesButtonHandler(OdPropDialogButtonHandlerPtr handler) : m_handler(std::move(handler)) {}
  bool onButtonClicked(QDialogButtonBox::ButtonRole role, QAbstractButton*, OdqPropertyDialog*) override
  {
    // The handler may close its dialog or set another handler while it runs, which can release
    // this object. The local copy keeps the called handler alive until it returns.
    const OdPropDialogButtonHandlerPtr handler = m_handler;
    return guarded([&] {
      handler->onButtonClicked(role);
      return true;
    });
  }

private:
  OdPropDialogButtonHandlerPtr m_handler;
};

// True only when each record was refreshed. The refresh stands before "&& all", so a failing
// source does not keep the ones after it from being reloaded.
bool refreshAll(OdqPropDialogData& dialog, bool rebuildWidgets)
{
  bool all = true;
  // A source's code runs during the refresh and may change the dialog's list. The copy keeps both
  // the iteration and the records valid.
  const QList<OdqPropSourceDataPtr> sources = dialog.sources;
  for (const OdqPropSourceDataPtr& record : sources)
    all = record->refresh(rebuildWidgets) && all;
  return all;
}

} // namespace

// ---- OdqPropSourceData

OdqPropSourceData::OdqPropSourceData(OdPropSource* propSource, const QString& base, const QString& root,
                                     OdqPropDialogData* dialogData, bool palette)
  : source(propSource)
  , model(std::make_shared<OdqPropertyModel>(palette ? base : QString()))
  , basePath(base)
  , rootName(root.isEmpty() ? QStringLiteral("Properties") : root)
  , dialog(dialogData)
{
  // The model is shared and may outlive the record. The callbacks below therefore capture nothing,
  // take the record as an argument and answer false when it is null.
  model->setSourceData(this);
  model->setAfterEditCallback([](OdqPropSourceData* record) { return record && record->refresh(false); });
  model->setSetValueCallback([](OdqPropSourceData* record, const QString& path, const QString& value) {
    return record && record->setValue(path, value);
  });
  model->setPossibleValuesCallback(
    [](OdqPropSourceData* record, const QString& path, QStringList& values, QStringList& icons) {
      return record && record->possibleValues(path, values, icons);
    });
}

// Detaches a model that someone else still holds, so that its callbacks cannot reach a destroyed
// record.
OdqPropSourceData::~OdqPropSourceData()
{
  if (model)
    model->setSourceData(nullptr);
}

// Asks the source for its description, wraps it under the root name, loads it with the stored
// filter and only then updates the widgets. A source that fails or describes nothing leaves the
// model's rows as they were and gives false.
bool OdqPropSourceData::refresh(bool rebuildWidgets)
{
  if (!source)
    return false;
  IkvnApplication* app = IkvnApplication::instance();
  QMainWindow* main = app ? kvnFindService<IkvnMainWindow>()->mainWindow() : nullptr;
  QPointer<QWidget> central = main ? main->centralWidget() : nullptr;
  // The converter blocks no signals around the reload and asks no repaint.
  QPointer<QWidget> container = app && kvnFindService<IkvnAppSettings>()->isConverterProgram() ? nullptr : model->scrollArea();
  // blockSignals() returns the previous state, which is put back at the end. A refresh nested in
  // another one thus does not unblock signals too early. The widgets are held by QPointer because
  // the reload may delete them.
  const bool centralBlocked = central ? central->blockSignals(true) : false;
  const bool containerBlocked = container ? container->blockSignals(true) : false;

  bool result = false;
  OdString xml;
  const bool described = guarded([&] { return source->getPropertyValuesXml(xml); });
  if (described && !xml.isEmpty())
  {
    const QString document = wrapDescription(xml, OdString::fromQString(rootName)).toQString();
    result = model->loadXml(document, basePath, rootName, filterPath, filterText, filterName);
    if (result)
    {
      // Updating the widgets can make another view the active one. The view that was active before
      // then gets a refresh of its own.
      IkvnViewSystem* views = getViewSystem();
      IkvnView* before = views ? views->activeView() : nullptr;
      model->updateWidgets(basePath, rebuildWidgets);
      if (before && views->activeView() != before)
        before->refresh(false);
    }
  }
  if (container)
  {
    container->blockSignals(containerBlocked);
    container->update();
  }
  if (central)
    central->blockSignals(centralBlocked);
  return result;
}

// Hands the value to the source and carries out the action it asks for. False does not prove that
// the value was refused: a source that accepts or rejects the dialog has taken the value too.
bool OdqPropSourceData::setValue(const QString& path, const QString& value)
{
  if (!source)
    return false;
  OdPropSource::Action_t action = OdPropSource::kNoAction;
  const bool taken = guarded([&] {
    return source->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
  });
  if (!taken)
    return false;
  // The update flag is a bit added to the action. It is masked out for the switch and used as the
  // rebuildWidgets argument of the refreshes.
  const bool update = action & OdPropSource::kUpdateFlag;
  OdqPropertyDialog* widget = dialog ? dialog->dialog.data() : nullptr;
  switch (action & ~OdPropSource::kUpdateFlag)
  {
  case OdPropSource::kAcceptDialog:
    if (widget)
      widget->accept();
    return false;
  case OdPropSource::kRejectDialog:
    if (widget)
      widget->reject();
    return false;
  case OdPropSource::kRefreshSource:
    if (widget)
      refresh(update);
    return true;
  case OdPropSource::kRefreshAllSources:
    if (!widget)
      return true;
    return !refreshAll(*dialog, update);
  default:
    return true;
  }
}

// Appends to the caller's lists and does not clear them. The source fills local arrays first, so
// one that throws or refuses halfway adds nothing.
bool OdqPropSourceData::possibleValues(const QString& path, QStringList& values, QStringList& icons)
{
  if (!source)
    return false;
  OdStringArray texts, pictures;
  if (!guarded([&] { return source->getPropertyPossibleValues(OdString::fromQString(path), texts, pictures); }))
    return false;
  for (const OdString& text : texts)
    values.append(text.toQString());
  for (const OdString& picture : pictures)
    icons.append(picture.toQString());
  return true;
}

// The text filter is replaced on each call, and "*" removes it. An empty name or path keeps the
// earlier one. The fields stay in the record, so later refreshes load with the same filter.
bool OdqPropSourceData::applyFilter(const QString& text, const QString& name, const QString& path)
{
  filterText = text == QLatin1String("*") ? QString() : text;
  if (!name.isEmpty())
    filterName = name;
  if (!path.isEmpty() && !path.startsWith(basePath))
    filterPath = path;
  if (filterPath.isEmpty())
    return false;
  // The source is not asked again; the model gets no new description, only the changed filter.
  if (!model->loadXml(QString(), basePath, rootName, filterPath, filterText, filterName))
    return false;
  model->updateWidgets(basePath, true);
  return true;
}

// ---- OdqPropDialogData

OdqPropDialogData::~OdqPropDialogData() = default;

// ---- OdqPropDialogWork

OdqPropDialogWork& OdqPropDialogWork::instance()
{
  static OdqPropDialogWork work;
  return work;
}

OdqPropDialogDataPtr OdqPropDialogWork::createDialog(const QString& title, QLayout* layout, QWidget* parent)
{
  auto data = std::make_shared<OdqPropDialogData>();
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  if (!parent && app)
    parent = app->mainWindow();
  // Adding the dialog to a layout gives it the parent of that layout, so it starts with none, even
  // if the caller passed one.
  if (layout)
    parent = nullptr;
  auto* dialog = new OdqPropertyDialog(parent);
  data->dialog = dialog;
  dialog->setWindowTitle(title);
  // close() saves the geometry under this key, so dialogs whose titles give the same key share one
  // stored geometry.
  data->settingsKey = OdPropServicesImpl::dialogSettingsKey(title);
  if (layout)
  {
    data->embedded = true;
    layout->addWidget(dialog);
    // Shown in its panel; a layout of no widget yet shows it with that widget.
    if (layout->parentWidget())
      dialog->show();
  }
  else if (app)
  {
    const QSize hint = dialog->sizeHint();
    app->restoreWidgetGeometry(dialog, data->settingsKey, hint.width(), hint.height());
  }
  return data;
}

QWidget* OdqPropDialogWork::dialogWidget(const OdqPropDialogData& dialog) const { return dialog.dialog.data(); }

// The container is given to the model and placed in the dialog before the first refresh, because
// that refresh builds the controls in it. The record joins the dialog's sources only after it
// succeeded, so a refresh of all sources started meanwhile does not reach it.
bool OdqPropDialogWork::addSource(OdqPropDialogData& dialog, OdPropSource* source, const QString& basePath,
                                  const QString& rootName, const QString& options, QChar separator)
{
  OdqPropertyDialog* widget = dialog.dialog.data();
  if (!widget || !source)
    return false;
  // Tab controls are not accepted here: "type=tabcontrol" is ignored and yields a plain widget.
  // setSourceLayout() does accept them.
  const LayoutOptions layout = readLayoutOptions(options, separator, false);
  auto* view = qobject_cast<OdqPropPaletteView*>(layout.container);
  auto record = std::make_shared<OdqPropSourceData>(source, basePath, rootName, &dialog, view != nullptr);
  record->model->setScrollArea(layout.container);
  layout.container->setProperty("NoAddStretch", layout.noStretch);
  QWidget* added = placeContainer(widget, layout);
  if (view)
    view->setModel(record->model.get());
  if (record->refresh(false))
  {
    dialog.sources.append(record);
    return true;
  }
  // A failing source leaves the dialog as it was.
  widget->removeWidget(added);
  retireWidget(added);
  return false;
}

// Replaces the container of a source already added. True means a new container is in place; false
// means an unknown source, a closed dialog or nothing to change. No refresh runs here, so the new
// container gets its controls from a later one.
bool OdqPropDialogWork::setSourceLayout(OdqPropDialogData& dialog, OdPropSource* source, const QString& options,
                                        QChar separator, const QString& lastOptions)
{
  OdqPropertyDialog* widget = dialog.dialog.data();
  OdqPropSourceDataPtr record;
  for (const OdqPropSourceDataPtr& r : dialog.sources)
    if (r->source == source)
    {
      record = r;
      break;
    }
  if (!widget || !record)
    return false;
  QWidget* old = record->model->scrollArea();
  // Equal options alone are not enough to keep the container. A source added with
  // "type=tabcontrol" got a plain widget from addSource(), so the same options here still lead to
  // a real tab widget.
  if (options == lastOptions && old)
  {
    bool fits;
    if (options.contains(QLatin1String("type=palette")))
      fits = qobject_cast<OdqPropPaletteView*>(old) != nullptr;
    else if (options.contains(QLatin1String("type=tabcontrol")))
      fits = qobject_cast<QTabWidget*>(old) != nullptr;
    else
      fits = !qobject_cast<OdqPropPaletteView*>(old) && !qobject_cast<QTabWidget*>(old);
    if (fits)
      return false;
  }
  const LayoutOptions layout = readLayoutOptions(options, separator, true);
  if (old)
  {
    // The controls go first, while their container still exists. The model's pointer is cleared
    // after the old container is retired, so it never refers to a widget on its way out.
    record->model->clearWidgets();
    // Looked up before the removal, since it depends on the container's parents. For a scrollable
    // container this is the scroll area, which would otherwise stay behind empty.
    QWidget* placed = placedWidget(old);
    widget->removeWidget(placed);
    retireWidget(placed);
    record->model->setScrollArea(nullptr);
  }
  layout.container->setProperty("NoAddStretch", layout.noStretch);
  record->model->setScrollArea(layout.container);
  placeContainer(widget, layout);
  if (auto* view = qobject_cast<OdqPropPaletteView*>(layout.container))
    view->setModel(record->model.get());
  return true;
}

bool OdqPropDialogWork::setSourceFilter(OdqPropDialogData& dialog, OdPropSource* source, const QString& filterText,
                                        const QString& filterName, const QString& filterPath)
{
  bool result = false;
  const QList<OdqPropSourceDataPtr> sources = dialog.sources;
  // A null source applies the filter to each record, and the result is then that of the last one.
  for (const OdqPropSourceDataPtr& record : sources)
    if (!source || record->source == source)
      result = record->applyFilter(filterText, filterName, filterPath);
  return result;
}

bool OdqPropDialogWork::refreshSources(OdqPropDialogData& dialog, OdPropSource* source, bool rebuildWidgets)
{
  if (!source)
    return refreshAll(dialog, rebuildWidgets);
  const QList<OdqPropSourceDataPtr> sources = dialog.sources;
  for (const OdqPropSourceDataPtr& record : sources)
    if (record->source == source)
    {
      record->refresh(rebuildWidgets);
      break;
    }
  return false;
}

bool OdqPropDialogWork::refreshFirstSource(OdqPropDialogData& dialog, bool rebuildWidgets)
{
  if (!dialog.sources.isEmpty())
    dialog.sources.first()->refresh(rebuildWidgets);
  return false;
}

// With a source given, only its first record is cleared, and false means it was not found. A null
// source clears all records and gives true even when there are none.
bool OdqPropDialogWork::clearSourceWidgets(OdqPropDialogData& dialog, OdPropSource* source)
{
  const QList<OdqPropSourceDataPtr> sources = dialog.sources;
  for (const OdqPropSourceDataPtr& record : sources)
    if (!source || record->source == source)
    {
      record->model->clearWidgets();
      if (source)
        return true;
    }
  return !source;
}

bool OdqPropDialogWork::beginLayoutGroup(OdqPropDialogData& dialog)
{
  return dialog.dialog && dialog.dialog->pushLayout(nullptr);
}

bool OdqPropDialogWork::endLayoutGroup(OdqPropDialogData& dialog)
{
  return dialog.dialog && dialog.dialog->popLayout();
}

void OdqPropDialogWork::setButtons(OdqPropDialogData& dialog, QDialogButtonBox::StandardButtons buttons)
{
  // An empty set of buttons adds no button box.
  if (dialog.dialog && buttons)
    dialog.dialog->addButtonBox(buttons);
}

void OdqPropDialogWork::setKeysEnabled(OdqPropDialogData& dialog, bool enabled)
{
  if (dialog.dialog)
    dialog.dialog->setDefaultKeysEnabled(enabled);
}

bool OdqPropDialogWork::keysEnabled(const OdqPropDialogData& dialog) const
{
  return dialog.dialog && dialog.dialog->defaultKeysEnabled();
}

void OdqPropDialogWork::setButtonHandler(OdqPropDialogData& dialog, OdPropDialogButtonHandlerPtr handler)
{
  if (!dialog.dialog)
    return;
  // The dialog keeps the handler while it lives; deleting the closed dialog releases it.
  if (handler)
    dialog.dialog->setButtonHandler(QSharedPointer<OdqIOnButtonClickedAlgo>(new ServicesButtonHandler(handler)));
  else
    dialog.dialog->setButtonHandler(QSharedPointer<OdqIOnButtonClickedAlgo>());
}

namespace
{
// The kinds of rows that hold no value of their own (pages, pictures, bars, grids).
bool holdsNoValue(int type)
{
  // Kinds not listed here count as holding a value, so a new kind without one must be added or
  // typed dialogs will offer it as an option.
  switch (type)
  {
  case OdqPropKind::Category:
  case OdqPropKind::Palette:
  case OdqPropKind::Image:
  case OdqPropKind::Toolbar:
  case OdqPropKind::ButtonsBar:
  case OdqPropKind::TabControl:
  case OdqPropKind::Grid:
  case OdqPropKind::Tree:
  case OdqPropKind::Ref:
  case OdqPropKind::None:
    return true;
  default:
    return false;
  }
}

// Whether a row is one a user sets a value in.
bool isTypedOption(const OdqPropertyItem& item)
{
  return item.type != OdqPropKind::Label && !holdsNoValue(item.type) && item.enabled && !item.readOnly && !item.hidden;
}

// Whether a row only shows its text: a label, or a value that cannot be set.
bool isShownOnly(const OdqPropertyItem& item)
{
  return item.type == OdqPropKind::Label || (!holdsNoValue(item.type) && (!item.enabled || item.readOnly));
}

// The shown-only rows as text; those in a grid row belong to its option's title.
void collectTexts(const OdqPropertyItemPtr& item, QStringList& texts)
{
  if (!item || item->hidden)
    return;
  const OdqPropertyItemPtr parent = item->parent.toStrongRef();
  // optionTitle() uses the same test to pull such cells into an option's title. If the two differ,
  // a text is shown twice or not at all.
  const bool inRow = parent && parent->type != OdqPropKind::Category && parent->level >= 0;
  if (isShownOnly(*item) && !inRow)
  {
    // A row shown as "Width" with value "20" gives "Width: 20", and with no value just "Width". A
    // row whose shown name is empty or equals its path gives "20".
    const QString shown = item->columnText(0), value = item->columnText(1);
    // A label without a name of its own shows its text alone.
    if (shown.isEmpty() || shown == item->name)
      texts.append(value);
    else
      texts.append(value.isEmpty() ? shown : QStringLiteral("%1: %2").arg(shown, value));
  }
  for (const OdqPropertyItemPtr& child : item->children)
    collectTexts(child, texts);
}

// Adds a row before its children, so options keep the order of the tree. A hidden row hides its
// whole branch, while a page or grid that is no option itself is still searched.
void collectOptions(const OdqPropertyItemPtr& item, QList<OdqPropertyItemPtr>& options)
{
  if (!item || item->hidden)
    return;
  if (isTypedOption(*item))
    options.append(item);
  for (const OdqPropertyItemPtr& child : item->children)
    collectOptions(child, options);
}

// The last segment of a row's path: the name a script types.
QString optionKey(const OdqPropertyItem& item)
{
  // "/Page/#Cls#Width" gives "#Cls#Width" here and "Width" below. Where a separator is missing,
  // lastIndexOf() returns -1 and the text is kept from position 0.
  const QString last = item.name.mid(item.name.lastIndexOf(QLatin1Char('/')) + 1);
  // A key's "#class#" prefix is the same for every row of the dialog.
  return last.mid(last.lastIndexOf(QLatin1Char('#')) + 1);
}

// The shown name of a row, with the labels beside it in its grid row.
QString optionTitle(const OdqPropertyItem& item)
{
  QStringList beside;
  // For an editable cell "Width" beside a label with the text "mm" the title becomes "Width (mm)".
  // Cells that can be edited are left out, as they are options of their own.
  if (const OdqPropertyItemPtr parent = item.parent.toStrongRef())
    if (parent->type != OdqPropKind::Category && parent->level >= 0)
      for (const OdqPropertyItemPtr& cell : parent->children)
        if (cell.data() != &item && !cell->hidden && !cell->columnText(1).isEmpty() &&
            (cell->type == OdqPropKind::Label || !cell->enabled || cell->readOnly))
          beside.append(cell->columnText(1));
  return beside.isEmpty() ? item.columnText(0)
                          : QStringLiteral("%1 (%2)").arg(item.columnText(0), beside.join(QStringLiteral(", ")));
}

} // namespace

bool OdqPropDialogWork::answersTyped()
{
  return odqDialogAnswersTyped();
}

int OdqPropDialogWork::execTyped(OdqPropDialogData& dialog)
{
  QPointer<OdqPropertyDialog> widget = dialog.dialog;
  if (!widget)
    return 0;
  OdqTypedDialogParts parts;
  // Enter presses the accepting button, else the first one.
  parts.buttons = [widget](QAbstractButton*& enter) {
    // Searched anew on each call through a guarded pointer, so a dialog deleted in between gives
    // an empty list and no Enter button.
    QDialogButtonBox* box = widget ? widget->findChild<QDialogButtonBox*>() : nullptr;
    const QList<QAbstractButton*> buttons = box ? box->buttons() : QList<QAbstractButton*>();
    enter = nullptr;
    for (QAbstractButton* button : buttons)
      if (!enter && box->buttonRole(button) == QDialogButtonBox::AcceptRole)
        enter = button;
    if (!enter && !buttons.isEmpty())
      enter = buttons.first();
    return buttons;
  };
  // The rows of the dialog's sources, read again after every answer.
  const QList<OdqPropSourceDataPtr> sources = dialog.sources;
  // Captures the copied list, which keeps the records alive for the whole typed run even if the
  // dialog's own list changes.
  parts.options = [sources]() {
    QList<OdqPropertyItemPtr> rows;
    for (const OdqPropSourceDataPtr& record : sources)
      if (record && record->model)
        collectOptions(record->model->rootItem(), rows);
    QList<OdqTypedOption> options;
    for (const OdqPropertyItemPtr& row : rows)
    {
      OdqTypedOption option;
      option.title = optionTitle(*row);
      option.key = optionKey(*row);
      // Besides the title and the key, the shown name and the full path are passed along as
      // further names of the option.
      option.aliases = QStringList{row->columnText(0), row->name};
      option.value = row->columnText(1);
      QStringList icons;
      // Column 1 holds the value and column 0 the shown name; choices are asked for, and answers
      // set, on the value column.
      const QModelIndex index = row->model->indexOf(row.data(), 1);
      row->model->possibleValues(index, option.choices, icons);
      // An answer may reload the model and replace its rows. The weak reference makes a setter
      // kept from an earlier reading return false instead of touching a deleted row.
      const QWeakPointer<OdqPropertyItem> held = row.toWeakRef();
      option.set = [held](const QString& text) {
        const OdqPropertyItemPtr item = held.toStrongRef();
        return item && item->model->setData(item->model->indexOf(item.data(), 1), text);
      };
      options.append(option);
    }
    return options;
  };
  parts.texts = [sources]() {
    QStringList texts;
    for (const OdqPropSourceDataPtr& record : sources)
      if (record && record->model)
        collectTexts(record->model->rootItem(), texts);
    // A label with neither a shown name nor a value adds an empty text, which is dropped here.
    texts.removeAll(QString());
    return texts;
  };
  return odqAnswerDialogTyped(widget, parts);
}

bool OdqPropDialogWork::exec(OdqPropDialogData& dialog)
{
  QPointer<OdqPropertyDialog> widget = dialog.dialog;
  if (!widget)
    return false;
  if (answersTyped())
    return execTyped(dialog) == 1;
  // Told for this run only.
  const QMetaObject::Connection told =
    QObject::connect(widget.data(), &QDialog::finished, widget.data(), [widget]() { onDialogFinished(widget); });
  const int result = execDialog(widget);
  // The dialog may be deleted while its event loop runs; its connections are then gone with it.
  if (widget)
    QObject::disconnect(told);
  // 1 is the value of QDialog::Accepted, so rejecting or closing the dialog gives false.
  return result == 1;
}

void OdqPropDialogWork::close(OdqPropDialogData& dialog)
{
  QPointer<OdqPropertyDialog> widget = dialog.dialog;
  if (!widget)
    return;
  // A dialog inside a layout belongs to its panel: its geometry is not saved and it is closed but
  // not deleted. The attribute also covers a dialog that was put into a layout after its creation.
  const bool laidOut = dialog.embedded || widget->testAttribute(Qt::WA_LaidOut);
  if (!laidOut)
    if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
      app->saveWidgetGeometry(widget, dialog.settingsKey);
  widget->close();
  // Later, so that a button handler may close its own dialog.
  if (!laidOut)
    widget->deleteLater();
  // From here on the other methods see no dialog and do nothing, even though the widget may live
  // until the event loop deletes it.
  dialog.dialog.clear();
}

// Returns the index of the pressed label, or -1 when the box ends without a clicked button. A
// leading '~' marks the default button and is not shown: with "Yes" and "~No", the second button
// reads "No", is the default and returns 1.
int OdqPropDialogWork::messageBox(const QString& caption, const QString& message, const QStringList& labels, int icon,
                                  QWidget* parent)
{
  if (!parent)
    if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
      parent = app->mainWindow();
  QMessageBox box(QMessageBox::Icon(icon), caption, message, QMessageBox::NoButton, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  QList<QAbstractButton*> buttons;
  for (const QString& label : labels)
  {
    const bool isDefault = label.startsWith(QLatin1Char('~'));
    QPushButton* button = box.addButton(isDefault ? label.mid(1) : label, QMessageBox::ActionRole);
    if (isDefault)
      box.setDefaultButton(button);
    buttons.append(button);
  }
  // Without labels the box gets a single Close button, whose index is 0.
  if (labels.isEmpty())
    buttons.append(box.addButton(QCoreApplication::translate("OdPropServices", "Close"), QMessageBox::ActionRole));
  execDialog(&box);
  return buttons.indexOf(box.clickedButton());
}

// Finds the view widgets at any depth of the dialog by their object name and tells the view behind
// each one. Widgets the view system does not know are skipped.
void OdqPropDialogWork::onDialogFinished(QWidget* dialog)
{
  if (!dialog)
    return;
  IkvnViewSystem* views = getViewSystem();
  if (!views)
    return;
  for (QWidget* widget : dialog->findChildren<QWidget*>(QStringLiteral("kvnView")))
    if (IkvnView* view = views->viewOfWidget(widget))
      view->onDialogFinished();
}
