#include "kvnToolBarCommandManager.h"

#include "IkvnConsole.h"
#include "kvnEntityStyleToolbar.h"
#include "OdPropServices.h"

#include "OdDbLayerTableRecord.h"
#include "OdError.h"

#include <QCoreApplication>

namespace {

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnToolBarCommandManager", text));
}

OdPropSource* asSource(OdRxObject* object) { return dynamic_cast<OdPropSource*>(object); }

void addButton(OdPropContext& toolbar, const OdChar* name, bool enabled, const OdChar* image, const char* comment)
{
  OdPropContext b = toolbar.addProperty(name, OD_T("false"), OD_T("button"));
  b.setVisibleName(tr(""));
  if (enabled)
    b.attr(OD_T("Enabled"), OD_T("true"));
  b.attr(OD_T("Image"), image);
  b.attr(OD_T("Comment"), tr(comment));
}

} // namespace

kvnToolBarCommandManager::kvnToolBarCommandManager(OdEdCommandContext* context, OdDbEntity* entity,
                                                   kvnOdDbSplineStaticEx::ToolBarInsertMode& mode, bool drawButton)
  : m_entity(entity), m_mode(&mode), m_drawButton(drawButton)
{
  OdDbCommandContext* db = dynamic_cast<OdDbCommandContext*>(context);
  if (!db)
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  m_context = db;
  m_db = db->database();
  m_consoleContext = dynamic_cast<IkvnCommandContext*>(context);
  m_source = ConfigurablePropBase::create(
    OD_T("Options"), [this](OdPropContext& root) { return values(root); },
    [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      return setValue(path, value, action);
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OD_T("Options"));
  show();
}

kvnToolBarCommandManager::kvnToolBarCommandManager(const kvnToolBarCommandManager& other)
  : m_db(other.m_db), m_source(other.m_source), m_context(other.m_context),
    m_consoleContext(other.m_consoleContext), m_entity(other.m_entity), m_mode(other.m_mode),
    m_drawButton(other.m_drawButton)
{
}

kvnToolBarCommandManager& kvnToolBarCommandManager::operator=(const kvnToolBarCommandManager& other)
{
  m_db = other.m_db;
  m_source = other.m_source;
  m_context = other.m_context;
  m_consoleContext = other.m_consoleContext;
  m_entity = other.m_entity;
  m_mode = other.m_mode;
  m_drawButton = other.m_drawButton;
  return *this;
}

kvnToolBarCommandManager::~kvnToolBarCommandManager()
{
  if (IkvnConsole* console = getConsole())
    console->removeToolPanel(m_db.get(), m_source.get());
}

void kvnToolBarCommandManager::show()
{
  if (IkvnConsole* console = getConsole())
    console->showToolPanel(m_db.get(), m_source.get(), true);
}

void kvnToolBarCommandManager::writeFindEntityToolbar(OdPropContext& root, bool drawButton, int mode)
{
  OdPropContext category = root.addCategory(OD_T("FindEntityOptions"));
  category.setVisibleName(tr("Edit Options"));
  category.setExpandable(false);
  OdPropContext toolbar = category.addProperty(OD_T("FindEnityToolbar"), OdString(), OD_T("toolbar"));
  toolbar.setImageSize(32);
  if (drawButton)
    addButton(toolbar, OD_T("Draw"), false, OD_T(":/data/images/command_toolbars/Draw.png"), "Draw a 2D Shape");
  if (mode == kvnOdDbSplineStaticEx::InsertSingle)
    addButton(toolbar, OD_T("SingleInsert"), true, OD_T(":/data/images/command_toolbars/single-insert.png"),
              "Single insert");
  if (mode == kvnOdDbSplineStaticEx::InsertMulti)
    addButton(toolbar, OD_T("MultiInsert"), true, OD_T(":/data/images/command_toolbars/multi-insert.png"),
              "Multi insert");
  addButton(toolbar, OD_T("Exit"), true, OD_T(":/data/images/command_toolbars/Exit.png"), "Cancel Command");
}

bool kvnToolBarCommandManager::values(OdPropContext& root) const
{
  if (!m_entity.isNull())
  {
    OdPropContext category = root.addCategory(OD_T("XXX_TraitsOptions"));
    category.setVisibleName(tr("2D CAD"));
    category.setExpandable(false);
    OdPropContext toolbar = category.addProperty(OD_T("XXX_EntityStyleToolbar2"), OdString(), OD_T("toolbar"));
    toolbar.setImageSize(16);
    const kvnEntityStyleTexts style = kvnEntityStyleTextsOf(*m_entity, m_entity->database());
    toolbar.addProperty(OD_T("Color"), style.color, OD_T("odcolor"));
    toolbar.addProperty(OD_T("Layer"), m_entity->layer(), OD_T("layer"));
    toolbar.addProperty(OD_T("Transparency"), style.transparency, OD_T("transparency"));
  }
  writeFindEntityToolbar(root, m_drawButton, *m_mode);
  return true;
}

bool kvnToolBarCommandManager::setValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  if (!m_consoleContext)
    return false;
  if (path.find(OD_T("Exit")) >= 0)
  {
    if (IkvnConsole* console = getConsole())
      console->cancelPrompt(m_db.get());
    return true;
  }
  if (path.find(OD_T("Draw")) >= 0)
  {
    if (IkvnCommandInput* input = m_consoleContext->inputChannel())
      input->sendInput("Draw");
    return true;
  }
  if (path.find(OD_T("SingleInsert")) >= 0)
  {
    *m_mode = kvnOdDbSplineStaticEx::InsertMulti;
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (path.find(OD_T("MultiInsert")) >= 0)
  {
    *m_mode = kvnOdDbSplineStaticEx::InsertSingle;
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (m_entity.isNull())
    return false;
  OdPropServices* services = getPropServices();
  if (path.find(OD_T("Color")) >= 0)
  {
    OdCmColor color = m_entity->color();
    if (!services || !services->parseColor(m_entity->database(), value, color))
      return false;
    m_entity->setColor(color, true);
    return true;
  }
  if (path.find(OD_T("Layer")) >= 0)
    return m_entity->setLayer(value, true, false) == eOk;
  if (path.find(OD_T("Transparency")) >= 0)
  {
    OdCmTransparency transparency = m_entity->transparency();
    if (!services || !services->parseTransparency(m_entity->database(), value, transparency))
      return false;
    m_entity->setTransparency(transparency, true);
    return true;
  }
  return false;
}

ConsoleTrackerScope::ConsoleTrackerScope(OdRxObject* source, OdDbDatabase* database) : m_source(source), m_db(database)
{
  if (IkvnConsole* console = getConsole())
    console->showToolPanel(m_db.get(), asSource(m_source.get()), true);
}

ConsoleTrackerScope::~ConsoleTrackerScope()
{
  if (IkvnConsole* console = getConsole())
    console->removeToolPanel(m_db.get(), asSource(m_source.get()));
}
