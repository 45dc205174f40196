/*
 * Keeps one scrolled page per open drawing and shows that of the current one. A refresh topic
 * reaches refresh, which calls rebuild; that builds the page or takes it from m_areas, puts it in
 * the dock and refreshes it. While the dock is hidden, rebuild only sets m_stale, and setVisible
 * makes up for it before showing. Each path that needs it also runs prune, which deletes the pages
 * of drawings the console no longer lists.
 */
#include "kvnLayersDockWidget.h"

#include "odqLayerPropertyManager.h"

#include "kvnServices.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdqPropertyModel.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

// Lets a QVariant carry the pointer, as setProperty and managerOf need.
Q_DECLARE_METATYPE(odqLayerPropertyManager*)

namespace {
const char* const kManagerProperty = "LayerPropertyManager";
}

kvnLayersDockWidget::kvnLayersDockWidget(QWidget* parent, Qt::WindowFlags flags) : QDockWidget(parent, flags)
{
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(QStringLiteral("<event-refresh:database_changed>|<event-refresh:database_closed>"), this);
  // The dock is not visible yet, so this only marks it stale; the first setVisible(true) builds
  // the page.
  rebuild(false);
}

kvnLayersDockWidget::~kvnLayersDockWidget() = default;

// Null for a null area and for an area without the property.
odqLayerPropertyManager* kvnLayersDockWidget::managerOf(QScrollArea* area)
{
  return area ? area->property(kManagerProperty).value<odqLayerPropertyManager*>() : nullptr;
}

void kvnLayersDockWidget::refresh(const QString& qsKey, const QString& qsArg)
{
  (void)qsArg;
  rebuild(qsKey.contains(QLatin1String("database_closed")));
}

void kvnLayersDockWidget::rebuild(bool closing)
{
  // A closed drawing's area goes now, while the console still holds the drawing.
  if (closing)
    prune();
  // During setVisible the dock still counts as hidden, so m_showing lets the build through.
  if (!isVisible() && !m_showing)
  {
    m_stale = true;
    // Even a hidden dock must drop the pages of closed drawings, whose managers are still tied to
    // them.
    prune();
    return;
  }
  m_stale = false;
  IkvnConsole* console = getConsole();
  OdDbDatabase* pDb = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  if (!pDb)
    return;
  QScrollArea* area = m_areas.value(pDb);
  if (!area)
  {
    area = new QScrollArea(this);
    // The manager's boxes in the area's scrolled content: a short dock
    // scrolls them, it never squeezes the tool buttons out of sight.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("LayersContent"));
    auto* layout = new QVBoxLayout(content);
    odqLayerPropertyManager* manager = nullptr;
    try
    {
      manager = createLayerPropertyManager(pDb, area);
    }
    catch (const OdError&)
    {
      manager = nullptr;
    }
    // The content has no parent until setWidget, so deleting the area would not delete it. Nothing
    // was put in m_areas, so the next refresh tries again.
    if (!manager)
    {
      delete content;
      delete area;
      return;
    }
    area->setProperty(kManagerProperty, QVariant::fromValue(manager));
    auto* top = new QGroupBox(content);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 1);
    top->setMaximumHeight(250);
    auto* operations = new QWidget(top);
    operations->setObjectName(QStringLiteral("LayersOperations"));
    topLayout->addWidget(operations);
    manager->operationsModel->setScrollArea(operations);
    manager->operationsModel->updateWidgets(QStringLiteral("LayersOperations"), false);
    // The filters and layers models may be absent and their boxes are then left out; the
    // operations model is required.
    if (manager->filtersModel)
    {
      auto* filters = new QWidget(top);
      filters->setMaximumHeight(150);
      topLayout->addWidget(filters);
      manager->filtersModel->setScrollArea(filters);
      manager->filtersModel->updateWidgets(QStringLiteral("Filters"), false);
    }
    layout->addWidget(top);
    if (manager->layersModel)
    {
      auto* grid = new QGroupBox(content);
      // Constructed with the box as parent, the layout installs itself there. The stretch of 1
      // below gives this box the spare height.
      new QVBoxLayout(grid);
      layout->addWidget(grid, 1);
      manager->layersModel->setScrollArea(grid);
      manager->layersModel->updateWidgets(QStringLiteral("Layers"), false);
    }
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setMinimumWidth(450);
    // Entered only when complete, so a page found in the map is always fully built.
    m_areas.insert(pDb, area);
  }
  setMinimumWidth(450);
  if (widget() != area)
  {
    // The area shown before stays the dock's child.
    if (QWidget* old = widget())
    {
      old->hide();
      old->setParent(this);
    }
    setWidget(area);
  }
  area->show();
  // A page taken from the map may be out of date, so it is refreshed just like a new one.
  refreshPage(managerOf(area));
  prune();
}

void kvnLayersDockWidget::setVisible(bool visible)
{
  if (visible && m_stale)
  {
    // The page is built before the base call, so the dock appears with its content in place.
    m_showing = true;
    rebuild(false);
    m_showing = false;
  }
  QDockWidget::setVisible(visible);
}

void kvnLayersDockWidget::prune()
{
  IkvnConsole* console = getConsole();
  // Without a console it is unknown which drawings are open, so every page is kept.
  if (!console)
    return;
  QList<OdDbDatabase*> open;
  console->openDatabases(open);
  for (auto it = m_areas.begin(); it != m_areas.end();)
  {
    if (open.contains(it.key()))
    {
      ++it;
      continue;
    }
    QScrollArea* area = it.value();
    // The entry leaves the map and the dock lets go of the area before it is deleted, so neither
    // is left with a dangling pointer. erase returns the next entry, which keeps the loop valid.
    it = m_areas.erase(it);
    if (widget() == area)
      setWidget(nullptr);
    // The manager detaches its reactor from the still-living drawing here.
    delete area;
  }
}
