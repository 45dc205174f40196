// The linear dimension panel's settings as it reads them from the settings
// file, and the parameter text a macro starts the command with: whatever the
// file holds, the panel's mode, layer and style stay ones the drawing has,
// its description is written, and what it writes reads back the same; a
// parameter text parses or is void, never half-read.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnCommandParams.h"
#include "kvnDimensionLinearPanel.h"

#include "OdDbDimStyleTable.h"
#include "OdDbLayerTable.h"

#include <QFile>
#include <QSettings>

#include <cmath>

using namespace kvn::drafttools::dimensions;

namespace {

// Gives a new drawing on each call, with the layer "Beds" and the style "ISO-25" added. The seed
// settings.ini stores exactly these names, so it reaches the path where a stored name is found,
// while outofrange.ini asks for "Gone", which is not added here. Rename them in both places or the
// seed loses its point.
OdDbDatabasePtr drawing()
{
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbLayerTablePtr layers = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(OD_T("Beds"));
  layers->add(layer);
  OdDbDimStyleTablePtr styles = pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
  style->setName(OD_T("ISO-25"));
  styles->add(style);
  return pDb;
}

void checkPanel(const DimensionLinearPanel& panel)
{
  if (panel.m_mode < 0 || panel.m_mode > 3)
    kvnFuzzFail("a stored mode outside 0-3 was taken");
  if (!panel.m_layers->namesById.count(panel.m_layerId))
    kvnFuzzFail("a stored layer the drawing lacks was taken");
  // The range tests must come first: the name lookup indexes with this value, so a negative or too
  // large index has to end the condition before it is used.
  if (panel.m_dimStyleIndex < 0 || unsigned(panel.m_dimStyleIndex) >= panel.m_dimStyleNames->size() ||
      panel.m_dimStyleIds->at((*panel.m_dimStyleNames)[unsigned(panel.m_dimStyleIndex)]) != panel.m_dimStyleId)
    kvnFuzzFail("the style index and id disagree");
  // Besides being useless as an angle, a NaN never equals itself, so same() would report it as a
  // failed round trip.
  if (!std::isfinite(panel.m_rotationAngle))
    kvnFuzzFail("a rotation angle that is no number was taken");
}

// The angle is compared exactly, so the settings text has to carry a double without loss. Ids can
// be compared because both panels are built on the same drawing.
bool same(const DimensionLinearPanel& a, const DimensionLinearPanel& b)
{
  return a.m_mode == b.m_mode && a.m_doMultiInsert == b.m_doMultiInsert && a.m_doRestart == b.m_doRestart &&
         a.m_rotationAngle == b.m_rotationAngle &&
         a.m_doContinueOnTheSameAlignment == b.m_doContinueOnTheSameAlignment && a.m_layerId == b.m_layerId &&
         a.m_dimStyleId == b.m_dimStyleId && a.m_doAssociative == b.m_doAssociative;
}

} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzDimensionLinearSeeds()
{
  const QString path = kvnFuzzPath(QStringLiteral("dimensionlinear-seed.ini"));
  // QSettings keeps the keys a file already holds, so a leftover file would mix old entries into
  // the seed.
  QFile::remove(path);
  {
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("m_mode"), 3);
    s.setValue(QStringLiteral("m_doMultiInsert"), false);
    s.setValue(QStringLiteral("m_rotationAngle"), 0.5);
    s.setValue(QStringLiteral("layerName"), QStringLiteral("Beds"));
    s.setValue(QStringLiteral("dimStyleName"), QStringLiteral("ISO-25"));
    s.setValue(QStringLiteral("m_doAssociative"), true);
    s.sync();
  }
  QFile file(path);
  const QByteArray all = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  // Every seed runs both as a settings file and as a parameter text. In outofrange.ini the mode 9
  // lies outside 0-3 and the angle is no number; in params.ini the entry "a=b=c" has one "=" too
  // many.
  return {{QStringLiteral("settings.ini"), all},
          {QStringLiteral("outofrange.ini"), QByteArray("[General]\nm_mode=9\nlayerName=Gone\ndimStyleName=\n"
                                                        "m_rotationAngle=nan\n")},
          {QStringLiteral("params.ini"), QByteArray("mode=rotated;rotationangle=30;a=b=c")}};
}

int kvnFuzzDimensionLinear(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  // The same bytes as a parameter text.
  const kvn::utils::CommandParams params = kvn::utils::parseCommandParams(QString::fromUtf8(bytes));
  if (!params.valid && !params.values.empty())
    kvnFuzzFail("a void parameter text kept entries");
  // Checked whether or not the text was valid. For "a=b=c" a value of "b=c" would be caught here.
  for (const auto& entry : params.values)
    if (entry.first.find(L';') >= 0 || entry.first.find(L'=') >= 0 || entry.second.find(L'=') >= 0)
      kvnFuzzFail("a parameter entry holds a separator");

  const QString path = kvnFuzzWrite(QStringLiteral("dimensionlinear.ini"), bytes);
  OdDbDatabasePtr pDb = drawing();
  const QString again = kvnFuzzPath(QStringLiteral("dimensionlinear-again.ini"));
  // Without this, keys written for an earlier input could be read by the second panel and hide a
  // setting that was not saved.
  QFile::remove(again);
  {
    QSettings settings(path, QSettings::IniFormat);
    DimensionLinearPanel panel(pDb, nullptr, OdGeVector3d::kZAxis);
    panel.loadSettings(settings);
    checkPanel(panel);
    panel.createSource();
    OdString xml;
    // The text itself is not examined; the call has only to come through with whatever the
    // settings gave.
    panel.source()->getPropertyValuesXml(xml);
    QSettings written(again, QSettings::IniFormat);
    panel.saveSettings(written);
    written.sync();
    QSettings reread(again, QSettings::IniFormat);
    DimensionLinearPanel second(pDb, nullptr, OdGeVector3d::kZAxis);
    second.loadSettings(reread);
    if (!same(panel, second))
      kvnFuzzFail("the settings the panel wrote read back otherwise");
  }
  return 0;
}
