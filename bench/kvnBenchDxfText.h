// DXF files written as text for the benchmarks that read them: groups, the
// head and tail of a file, one HATCH of many square loops and a run of the
// entities a drawing commonly holds besides lines.
#pragma once

#include <QByteArray>

namespace kvnBenchDxf
{
inline QByteArray g(int code, const QByteArray& value)
{
  return QByteArray::number(code).rightJustified(3, ' ') + '\n' + value + '\n';
}

inline QByteArray head()
{
  return g(0, "SECTION") + g(2, "HEADER") + g(9, "$ACADVER") + g(1, "AC1015") + g(0, "ENDSEC");
}
inline QByteArray tail() { return g(0, "ENDSEC") + g(0, "EOF"); }

// One HATCH of loops squares of side 1, a thousand to a row, two apart.
inline QByteArray hatch(int loops)
{
  QByteArray s = head() + g(0, "SECTION") + g(2, "ENTITIES") + g(0, "HATCH") + g(100, "AcDbEntity") + g(8, "0") +
                 g(100, "AcDbHatch") + g(10, "0") + g(20, "0") + g(30, "0") + g(210, "0") + g(220, "0") + g(230, "1") +
                 g(2, "SOLID") + g(70, "1") + g(71, "0") + g(91, QByteArray::number(loops));
  s.reserve(s.size() + qsizetype(loops) * 100);
  for (int i = 0; i < loops; ++i)
  {
    const QByteArray x = QByteArray::number(i % 1000 * 2), y = QByteArray::number(i / 1000 * 2);
    const QByteArray x1 = QByteArray::number(i % 1000 * 2 + 1), y1 = QByteArray::number(i / 1000 * 2 + 1);
    s += g(92, "2") + g(72, "0") + g(73, "1") + g(93, "4") + g(10, x) + g(20, y) + g(10, x1) + g(20, y) + g(10, x1) +
         g(20, y1) + g(10, x) + g(20, y1) + g(97, "0");
  }
  return s + g(75, "0") + g(76, "1") + g(98, "0") + tail();
}

// n of each of CIRCLE, ARC, TEXT and LWPOLYLINE (four vertices), with
// handles and subclass markers as writers put them; entity k of a kind at x = k.
inline QByteArray entities(int n)
{
  QByteArray s = head() + g(0, "SECTION") + g(2, "ENTITIES");
  s.reserve(s.size() + qsizetype(n) * 4 * 200);
  int handle = 0x100;
  auto common = [&](const char* kind) {
    return g(0, kind) + g(5, QByteArray::number(handle++, 16).toUpper()) + g(100, "AcDbEntity") + g(8, "0");
  };
  for (int i = 0; i < n; ++i)
  {
    const QByteArray x = QByteArray::number(i), y = QByteArray::number(i % 997) + ".25";
    s += common("CIRCLE") + g(100, "AcDbCircle") + g(10, x) + g(20, y) + g(30, "0") + g(40, "0.5");
    s += common("ARC") + g(100, "AcDbCircle") + g(10, x) + g(20, y) + g(30, "0") + g(40, "1.5") + g(100, "AcDbArc") +
         g(50, "15") + g(51, "195");
    s += common("TEXT") + g(100, "AcDbText") + g(10, x) + g(20, y) + g(30, "0") + g(40, "2.5") + g(1, "Bed " + x) +
         g(100, "AcDbText");
    s += common("LWPOLYLINE") + g(100, "AcDbPolyline") + g(90, "4") + g(70, "1") + g(10, x) + g(20, y) +
         g(10, x + ".5") + g(20, y) + g(10, x + ".5") + g(20, "1000") + g(10, x) + g(20, "1000");
  }
  return s + tail();
}
} // namespace kvnBenchDxf
