#ifndef KVN_QLN_TEST_SUPPORT_H
#define KVN_QLN_TEST_SUPPORT_H

// Small documents for the legacy reader's tests: read into a reader (the
// failure text, empty when it was read), and a builder that writes down
// what it is handed.
#include "CQlnImporterFromJson.h"
#include "IDB.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

inline std::u16string utf16(const std::string& utf8)
{
  const QString text = QString::fromUtf8(utf8.data(), int(utf8.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// The failure text of reading the document, empty when it was read.
inline std::string readQln(const std::string& json, CQlnImporterFromJson& reader)
{
  try
  {
    readLegacyDocument(utf16(json).c_str(), reader);
    return std::string();
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
}

inline std::string qlnFailure(const std::string& json)
{
  CQlnImporterFromJson reader;
  return readQln(json, reader);
}

// One line per call: the operation and what matters of its arguments.
class kvnRecordingBuilder : public IDB
{
public:
  QStringList calls;

  void addLayer(uint32_t id, const std::wstring& name, bool visible, bool, bool, int32_t) override
  {
    calls << QStringLiteral("layer %1 %2 %3").arg(id).arg(QString::fromStdWString(name)).arg(visible);
  }
  void addLinetype(uint32_t id, const std::wstring& name) override
  {
    calls << QStringLiteral("linetype %1 %2").arg(id).arg(QString::fromStdWString(name));
  }
  void addLine(const OdGePoint3d&, const OdGePoint3d&, uint32_t layer, const LineStyle&) override
  {
    calls << QStringLiteral("line %1").arg(layer);
  }
  void addSurface() override { calls << QStringLiteral("surface"); }
  void addPolylines(const Loops& loops, uint32_t layer, const LineStyle&) override
  {
    calls << QStringLiteral("polylines %1 %2").arg(loops.size()).arg(layer);
  }
  void addArc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double r, double sweep, uint32_t layer,
              const LineStyle&) override
  {
    calls << QStringLiteral("arc %1 %2 %3").arg(r).arg(sweep, 0, 'f', 4).arg(layer);
  }
  void addCircle(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double r, uint32_t layer,
                 const LineStyle&) override
  {
    calls << QStringLiteral("circle %1 %2").arg(r).arg(layer);
  }
  void addEllipse(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double, uint32_t layer,
                  const LineStyle&) override
  {
    calls << QStringLiteral("ellipse %1").arg(layer);
  }
  void addPoint(const OdGePoint3d&, uint32_t, uint32_t layer, const LineStyle&) override
  {
    calls << QStringLiteral("point %1").arg(layer);
  }
  void addRaster(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const std::wstring& path,
                 const OdGePoint2dArray& clipPoints, bool inverted, uint32_t layer) override
  {
    calls << QStringLiteral("raster %1 %2 %3 %4")
               .arg(QString::fromStdWString(path))
               .arg(clipPoints.size())
               .arg(inverted)
               .arg(layer);
  }
};

#endif
