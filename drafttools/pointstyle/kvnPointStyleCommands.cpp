/*
 * Runs two console commands that set a drawing's point variables from an integer or a keyword
 * given at a prompt. While the mode prompt waits, a panel built by CMagicPanel is shown beside it.
 * A button click does not touch the drawing: its number is posted as an answer, so clicked and
 * typed modes pass through the same getInt call and the same validity check. The panel's callbacks
 * point into an object on the command's stack, so the command removes the panel before it returns.
 */
#include "kvnPointStyleCommands.h"

#include "kvnDraftToolsCommands.h"
#include "kvnPointModeTable.h"

#include "IkvnMessages.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdPropContext.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>

namespace PD {

// The remainder finds the place within a block of 32: 36 gives 4 and passes, 37 gives 5 and fails.
// Both bounds are needed as well, since -1 % 32 is -1 and 128 % 32 is 0, which the remainder test
// alone would accept.
bool isValidPointMode(int mode)
{
  return mode >= 0 && mode <= 127 && mode % 32 <= 4;
}

// The callbacks capture this, so the object must stay where it is and outlive every use of the
// panel. A copy would share a panel that still calls back into the first object.
CMagicPanel::CMagicPanel(IkvnCommandContext* context, OdDbDatabase* pDb)
  : m_context(context), m_pDb(pDb), m_panel(OdRxObjectImpl<ConfigurablePropBase>::createObject())
{
  m_panel->setCallbacks([this](OdPropContext& root) { return getPropertyValues(root); },
                        [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
                          return setPropertyValue(path, value, action);
                        },
                        [this](const OdString& path, OdStringArray& values, OdStringArray& icons) {
                          return getPropertyPossibleValues(path, values, icons);
                        });
}

bool CMagicPanel::getPropertyValues(OdPropContext& root) const
{
  OdPropContext category = root.addCategory(OD_T("PD_MODE"));
  category.attr(OD_T("VisibleName"), OdString::fromQString(QObject::tr("Point mode")));
  category.attr(OD_T("expandable"), OD_T("false"));
  // Base 32, for example, makes PDMODEToolbar32 holding PDMODE32 to PDMODE36. The button names
  // matter: setPropertyValue reads the mode back from the digits after "PDMODE".
  for (unsigned base : {0u, 32u, 64u, 96u})
  {
    OdPropContext toolbar = category.addProperty(OdString().format(L"PDMODEToolbar%u", base), OdString(), OD_T("toolbar"));
    toolbar.attr(OD_T("image_size"), OD_T("32"));
    for (unsigned n = base; n <= base + 4; ++n)
    {
      OdPropContext button = toolbar.addProperty(OdString().format(L"PDMODE%u", n), OD_T("false"), OD_T("button"));
      button.attr(OD_T("VisibleName"), OdString());
      button.attr(OD_T("Enabled"), OD_T("true"));
      // The number is padded to two digits at least: mode 2 asks for pd-02.png, mode 100 for
      // pd-100.png.
      button.attr(OD_T("Image"), OdString().format(L":/data/images/command_toolbars/pd-%02u.png", n));
      button.attr(OD_T("Comment"), pointModeName(n));
    }
  }
  return true;
}

// For "Properties/PD_MODE/PDMODE33" the first two parts are dropped and "33" is posted. True means
// only that the answer was posted; the range is checked by the command that receives it.
bool CMagicPanel::setPropertyValue(const OdString& path, const OdString&, OdPropSource::Action_t&)
{
  QStringList parts = path.toQString().split(QLatin1Char('/'));
  if (parts.size() < 3)
    return false;
  parts.removeFirst();
  parts.removeFirst();
  const QString rest = parts.join(QLatin1Char('/'));
  if (!rest.startsWith(QLatin1String("PDMODE")))
    return false;
  const QString digits = rest.mid(6);
  bool ok = false;
  // Only ok is used. It also turns away the toolbars, whose names share the prefix:
  // "PDMODEToolbar32" leaves "Toolbar32", which is no number.
  digits.toInt(&ok, 10);
  if (!ok || !m_context)
    return false;
  IkvnCommandInput* input = m_context->commandInput();
  if (!input)
    return false;
  input->postAnswer(digits);
  return true;
}

bool CMagicPanel::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

} // namespace PD

namespace {

const OdString kKeywords = OD_T("DEFAULT EXIT");

void warnInvalidMode()
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(QObject::tr("Point mode"),
                    QStringLiteral("Invalid point mode. Correct value is [0..4], [32..36], [64..68], [96..100]"),
                    QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

// The drawing and the input of a command run in a drawing; false for another
// context or one without them: the command then does nothing.
bool drawingAndInput(OdEdCommandContext* pCmdCtx, OdDbDatabasePtr& pDb, OdDbUserIO*& io)
{
  // The cast gives null for a context that is not a drawing's. The two outputs are to be used only
  // when the result is true.
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    return false;
  pDb = ctx->database();
  io = ctx->dbUserIO();
  return !pDb.isNull() && io;
}

} // namespace

void _pointmode_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb;
  OdDbUserIO* io = nullptr;
  if (!drawingAndInput(pCmdCtx, pDb, io))
    return;
  IkvnConsole* console = getConsole();
  // Declared outside the try block so that it still exists when the panel is removed at the end.
  PD::CMagicPanel state(IkvnCommandContext::from(pCmdCtx), pDb);
  if (console)
    console->showToolPanel(pDb.get(), state.panel(), false);
  try
  {
    // An invalid number warns and asks again; a valid one, a keyword or a cancelled prompt leaves
    // the loop.
    for (;;)
    {
      const int mode = io->getInt(OdString::fromQString(QObject::tr("Enter PDMODE")), 0, 0, kKeywords);
      if (PD::isValidPointMode(mode))
      {
        pDb->setPDMODE(OdInt16(mode));
        break;
      }
      warnInvalidMode();
    }
  }
  catch (const OdEdKeyword& keyword)
  {
    // EXIT matches nothing here and so leaves PDMODE as it was.
    if (keyword.keyword() == OD_T("DEFAULT"))
      pDb->setPDMODE(0);
  }
  catch (...)
  {
  }
  // Reached after a number, a keyword or a cancel alike, because the handlers above end the
  // exception instead of passing it on.
  if (console)
    console->removeToolPanel(pDb.get(), state.panel());
}

// Unlike the mode, the size has no range check and no second prompt: -5 is stored as -5.0. EXIT or
// a cancel keeps the old size.
void _pointsize_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb;
  OdDbUserIO* io = nullptr;
  if (!drawingAndInput(pCmdCtx, pDb, io))
    return;
  try
  {
    const int size = io->getInt(OdString::fromQString(QObject::tr("Enter PDSIZE")), 0, 0, kKeywords);
    pDb->setPDSIZE(double(size));
  }
  catch (const OdEdKeyword& keyword)
  {
    if (keyword.keyword() == OD_T("DEFAULT"))
      pDb->setPDSIZE(0.0);
  }
  catch (...)
  {
  }
}
