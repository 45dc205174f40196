// The polyline tool's attributes as it reads them from the settings file:
// whatever the file holds, the widths and the thickness stay finite numbers,
// the tool panel is written, and what the tool writes reads back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnPolyLineViewModel.h"
#include "kvnPolylinePanel.h"

#include "OdGePlane.h"

#include <QFile>
#include <QSettings>

#include <cmath>

namespace {

bool same(const PL::kvnPolyLineViewModel& a, const PL::kvnPolyLineViewModel& b)
{
  return a.color() == b.color() && a.linetype() == b.linetype() && a.lineWeight() == b.lineWeight() &&
         a.layer() == b.layer() && a.transparency() == b.transparency() && a.insertMode() == b.insertMode() &&
         a.startWidth() == b.startWidth() && a.endWidth() == b.endWidth() && a.thickness() == b.thickness();
}

const OdGePlane kPlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);

} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPolylineSettingsSeeds()
{
  return {{QStringLiteral("settings.ini"),
           QByteArray("[kvnDbPLVM]\npline\\Color=ByLayer\npline\\Linetype=Continuous\npline\\LineWeight=ByLayer\n"
                      "pline\\Layer=0\npline\\Transparent=ByLayer\npline\\InsertMode=1\npline\\StartWidth=0.5\n"
                      "pline\\EndWidth=0.25\npline\\Thickness=2\n")},
          {QStringLiteral("broken.ini"),
           QByteArray("[kvnDbPLVM]\npline\\Color=nope\npline\\LineWeight=9999\npline\\Transparent=200%\n"
                      "pline\\InsertMode=x\npline\\StartWidth=nan\npline\\EndWidth=inf\npline\\Thickness=1e999\n")}};
}

int kvnFuzzPolylineSettings(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString path = kvnFuzzWrite(QStringLiteral("polylinesettings.ini"), bytes);
  const QString again = kvnFuzzPath(QStringLiteral("polylinesettings-again.ini"));
  QFile::remove(again);
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  QSettings settings(path, QSettings::IniFormat);
  PL::kvnPolyLineViewModel first(pDb, nullptr, kPlane, PL::kPlineCommandOptions, OD_T("pline"));
  first.loadSettings(settings);
  if (!std::isfinite(first.startWidth()) || !std::isfinite(first.endWidth()) || !std::isfinite(first.thickness()))
    kvnFuzzFail("a width or thickness that is no number was taken");
  PL::CMagicPanel panel(&first, nullptr, pDb);
  OdString xml;
  panel.source()->getPropertyValuesXml(xml);
  {
    QSettings written(again, QSettings::IniFormat);
    first.saveSettings(written);
    written.sync();
  }
  QSettings reread(again, QSettings::IniFormat);
  PL::kvnPolyLineViewModel second(pDb, nullptr, kPlane, PL::kPlineCommandOptions, OD_T("pline"));
  second.loadSettings(reread);
  if (!same(first, second))
    kvnFuzzFail("the settings the tool wrote read back otherwise");
  return 0;
}
