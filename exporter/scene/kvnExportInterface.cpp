/*
 * Picks one of four exporters by the output path's suffix and runs it on the drawing. exportModel
 * tests the suffixes with an exporter of their own first and asks AssimpSceneReceiver::formatId
 * about the rest, so a name the general export has no format for ends with a reason instead of a
 * file. The reason and the note stay in the object until the next run clears them.
 */
#include "kvnExportInterface.h"

#include "kvnAssimpSceneReceiver.h"
#include "kvnDatasmithSceneReceiver.h"
#include "kvnDrawingExport.h"
#include "kvnObjScriptExport.h"

#include <QDebug>
#include <QFileInfo>

namespace {

void selected(const char* exporter)
{
  qDebug().noquote() << QStringLiteral("*** MODEL CONVERT: selected exporter %1").arg(QLatin1String(exporter));
}

} // namespace

bool kvnExportInterface::exportModel(OdDbDatabasePtr database, const OdString& path, int representation)
{
  // Lower case makes "Plan.DXF" and "plan.dxf" take the same branch; the part after the last dot
  // decides.
  const QString suffix = QFileInfo(path.toQString()).suffix().toLower();
  const OdDbObjectId viewport = database.isNull() ? OdDbObjectId() : database->activeViewportId();
  bool written = false;
  m_lastFailure.clear();
  m_lastNote.clear();
  if (suffix == QLatin1String("datasmith") || suffix == QLatin1String("udatasmith"))
  {
    selected("DATASMITH");
    const QFileInfo info(path.toQString());
    // Only the last suffix goes: "/out/a.b.udatasmith" becomes "/out/a.b".
    const QString scene = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    written = exportDatasmithScene(database, viewport, OdString::fromQString(scene), representation);
  }
  else if (suffix == QLatin1String("dwg") || suffix == QLatin1String("dwt") || suffix == QLatin1String("dxf"))
  {
    selected("ODA");
    written = exportDrawingWithResources(database, path.toQString(), &m_lastFailure);
  }
  else if (suffix == QLatin1String("geo"))
  {
    selected("GEO-PY");
    written = exportObjViaScript(database, viewport, path, representation, &m_lastFailure);
  }
  else if (AssimpSceneReceiver::formatId(path.toQString()).isEmpty())
  {
    // Said in the words of the one who typed the name; IFC is the program's
    // own command.
    m_lastFailure = suffix == QLatin1String("ifc")
                      ? QStringLiteral("the converter writes no IFC file; the program's exportIfc command writes one")
                      : QStringLiteral("the converter writes no file of the suffix \"%1\"").arg(suffix);
  }
  else
  {
    selected("ASSIMP");
    written = exportGeneral3dFile(database, viewport, path, representation, &m_lastNote);
  }
  database.release();
  return written;
}
