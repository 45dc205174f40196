#include "kvnEditOptionsGroup.h"

#include "IkvnConsole.h"
#include "IkvnAppSettings.h"

#include <QObject>
#include <QSettings>

namespace kvn {
namespace drafttools {

namespace {

const OdChar* const kMultiInsertKey = OD_T("/DUD_MultiInsert");

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

void addToolButton(OdPropContext& bar, const OdChar* name, const char* image, const char* comment)
{
  OdPropContext button = bar.addButton(name, OdString());
  button.attr(OD_T("Image"), OdString(image));
  button.attr(OD_T("Comment"), tr(comment));
}

} // namespace

QSettings* applicationSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

void addEditOptionsProperties(OdDbDatabase*, OdPropContext& root, const bool* multiInsert)
{
  OdPropContext group = root.addCategory(OD_T("FindEntityOptions"));
  group.setVisibleName(tr("Edit Options"));
  OdPropContext bar = group.addToolbar(OD_T("FindEnityToolbar"));
  if (multiInsert)
  {
    if (*multiInsert)
      addToolButton(bar, OD_T("TB_MultiInsert"), ":/data/images/command_toolbars/multi-insert.png", "Multi insert");
    else
      addToolButton(bar, OD_T("TB_SingleInsert"), ":/data/images/command_toolbars/single-insert.png",
                    "Single insert");
  }
  addToolButton(bar, OD_T("Exit"), ":/data/images/command_toolbars/Exit.png", "Cancel Command");
}

bool applyEditOptionsValue(OdDbDatabase* pDb, const OdString& path, const OdString&, OdPropSource::Action_t& action,
                           bool* multiInsert)
{
  if (path.find(OD_T("Exit")) >= 0)
  {
    if (IkvnConsole* console = getConsole())
      console->cancelRunningCommand(pDb);
    return true;
  }
  const bool toMulti = path.find(OD_T("TB_SingleInsert")) >= 0;
  if (!toMulti && path.find(OD_T("TB_MultiInsert")) < 0)
    return false;
  if (!multiInsert)
    return false;
  *multiInsert = toMulti;
  action = 12;
  return true;
}

void loadEditOptionsSettings(OdDbDatabasePtr pDb, bool& multiInsert, const OdString& group)
{
  pDb.release();
  if (QSettings* settings = applicationSettings())
    multiInsert = settings->value((group + kMultiInsertKey).toQString(), multiInsert).toBool();
}

void saveEditOptionsSettings(OdDbDatabase*, bool multiInsert, const OdString& group)
{
  if (QSettings* settings = applicationSettings())
    settings->setValue((group + kMultiInsertKey).toQString(), multiInsert);
}

} // namespace drafttools
} // namespace kvn
