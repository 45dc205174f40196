/*
 * Turns JSON text into a form that the legacy reader's tests can compare exactly. A document is
 * converted to UTF-16 and read twice, once per threading mode; the failure texts are compared and,
 * when the read succeeded, both readers' records are flattened to text and compared as well. The
 * caller keeps the reader filled by the one-thread run, so that is the one it can inspect
 * afterwards. The recording builder is a separate aid: it stands in for an IDB and logs each call
 * as a short line, in call order, for a test to match against expected strings.
 */
#ifndef KVN_QLN_TEST_SUPPORT_H
#define KVN_QLN_TEST_SUPPORT_H

// Small documents for the legacy reader's tests: read into a reader (the
// failure text, empty when it was read), and a builder that writes down
// what it is handed.
#include "CQlnImporterFromJson.h"
#include "IDB.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

// The byte count is passed along, so a zero inside the document does not cut it short. The result
// is a copy and outlives the local QString that it was made from.
inline std::u16string utf16(const std::string& utf8)
{
  const QString text = QString::fromUtf8(utf8.data(), int(utf8.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// Every field of every record, numbers to the bit.
class kvnQlnRecordText
{
public:
  // The whole dump is made here, and text() just hands it out. Each field goes to the put overload
  // for its type, so a new field type needs an overload of its own. The commas keep several calls
  // inside one loop body.
  explicit kvnQlnRecordText(const CQlnImporterFromJson& r)
  {
    for (const LayerRecord& x : r.layers)
      line("layer"), put(x.id), put(x.name), put(x.visible), put(x.lock), put(x.snap), put(x.mode);
    for (const LinetypeRecord& x : r.linetypes)
      line("linetype"), put(x.id), put(x.name);
    for (const LineRecord& x : r.lines)
      line("line"), put(x.layer), put(x.style), put(x.p1), put(x.p2);
    for (const ArcRecord& x : r.arcs)
      line("arc"), put(x.layer), put(x.style), put(x.data);
    for (const PointRecord& x : r.points)
      line("point"), put(x.layer), put(x.style), put(x.point), put(x.type);
    for (const SurfacePolygonRecord& x : r.polygons)
      line("spol"), put(x.layer), put(x.style), put(x.loops);
    for (const RasterRecord& x : r.rasters)
    {
      line("raster"), put(x.layer), put(x.origin), put(x.i), put(x.j), put(x.path), put(x.clipLoops);
      put(x.clipInverted), put(uint32_t(x.clipPoints.size()));
      for (const OdGePoint2d& p : x.clipPoints)
        put(p.x), put(p.y);
    }
  }
  const std::string& text() const { return m_text; }

private:
  void line(const char* kind) { m_text += std::string("\n") + kind; }
  void put(double d)
  {
    // %a writes the exact binary value in hexadecimal, so two doubles that differ in the last bit
    // give different text. The longest such text is about 25 characters, well within the 40.
    char bits[40];
    std::snprintf(bits, sizeof bits, " %a", d);
    m_text += bits;
  }
  void put(int32_t n) { m_text += " " + std::to_string(n); }
  void put(uint32_t n) { m_text += " " + std::to_string(n); }
  void put(bool b) { m_text += b ? " t" : " f"; }
  // Characters are written as numbers, each closed by a dot: L"AB" becomes "65.66. after an
  // opening quote. Unprintable characters thus stay visible in a failing comparison.
  void put(const std::wstring& s)
  {
    m_text += " \"";
    for (wchar_t c : s)
      m_text += std::to_string(uint32_t(c)) + ".";
  }
  void put(const LineStyle& s) { put(s.lcolor), put(s.ltype), put(s.lwidth); }
  template <class V>
  void put3(const V& v)
  {
    put(v.x), put(v.y), put(v.z);
  }
  void put(const OdGePoint3d& p) { put3(p); }
  void put(const OdGeVector3d& v) { put3(v); }
  void put(const ArcData& a) { put(a.p), put(a.r), put(a.angle), put(a.i), put(a.j); }
  // The brackets keep loop boundaries in the text, so the same edges divided differently among
  // loops do not compare equal. An edge's line and arc may each be null; the type is written
  // either way.
  void put(const IDB::Loops& loops)
  {
    for (const IDB::Loop& loop : loops)
    {
      m_text += " [";
      for (const IDB::CEdgeInfo& e : loop)
      {
        put(e.type);
        if (e.line)
          put(e.line->point);
        if (e.arc)
          put(*e.arc);
      }
      m_text += " ]";
    }
  }

  std::string m_text;
};

// The failure text of reading the document, empty when it was read; read on
// one thread and on two, with the same failure and the same records.
inline std::string readQln(const std::string& json, CQlnImporterFromJson& reader)
{
  // Captured by reference below and passed as a bare pointer, so it must stay alive through both
  // reads.
  const std::u16string text = utf16(json);
  const auto read = [&text](CQlnImporterFromJson& into, QlnParseThreads threads) {
    try
    {
      readLegacyDocument(text.c_str(), into, threads);
      return std::string();
    }
    catch (const std::exception& e)
    {
      return std::string(e.what());
    }
  };
  CQlnImporterFromJson ahead;
  const std::string failure = read(reader, QlnParseThreads::One);
  // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void. A
  // mismatch is recorded and the failure text still reaches the caller.
  EXPECT_EQ(read(ahead, QlnParseThreads::Two), failure) << "the JSON reader on a thread of its own";
  // After a failure the readers may hold different partial records, so contents are compared just
  // for documents that were read.
  if (failure.empty())
  {
    EXPECT_EQ(kvnQlnRecordText(ahead).text(), kvnQlnRecordText(reader).text()) << "the records on two threads";
    EXPECT_EQ(ahead.leftOut(), reader.leftOut()) << "the entities left out on two threads";
    EXPECT_EQ(ahead.firstLeftOut(), reader.firstLeftOut());
  }
  return failure;
}

// The text that refused the document, else that of the first entity left out.
inline std::string qlnFailure(const std::string& json)
{
  CQlnImporterFromJson reader;
  const std::string failure = readQln(json, reader);
  return failure.empty() ? reader.firstLeftOut() : failure;
}

// One line per call: the operation and what matters of its arguments.
class kvnRecordingBuilder : public IDB
{
public:
  // Lines in the order the calls came, so a test can check sequence as well as content.
  QStringList calls;

  void addLayer(uint32_t id, const std::wstring& name, bool visible, bool, bool, int32_t) override
  {
    // The flag prints as 1 or 0: layer 3, named Walls and visible, gives "layer 3 Walls 1".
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
    // Counts loops, not edges: two loops of four edges each on layer 5 give "polylines 2 5".
    calls << QStringLiteral("polylines %1 %2").arg(loops.size()).arg(layer);
  }
  void addArc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double r, double sweep, uint32_t layer,
              const LineStyle&) override
  {
    // The sweep is fixed at four decimals so that rounding noise does not break a string match: a
    // half turn of radius 2 on layer 5 gives "arc 2 3.1416 5".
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
