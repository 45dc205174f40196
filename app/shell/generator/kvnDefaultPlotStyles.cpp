// Writes the plot style tables the program ships, into the folder given:
//   kvnDefaultPlotStyles <output folder>
// Colour-dependent tables (".ctb"): "Monochrome" (every colour black),
// "Grayscale" (every colour the grey of its brightness; white and near-white
// colours, which would vanish on paper, black) and "Object Colour" (every
// colour as it is). Named tables (".stb") of the same names with the style
// "Normal" doing the same. A file is rewritten only when its bytes change.
#include "OdCmEntityColor.h"
#include "OdPsPlotStyleTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
// The grey a colour index plots in a grayscale table.
OdUInt8 greyOf(int colorIndex)
{
  const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(OdUInt8(colorIndex));
  const double grey = 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
  return grey > 230.0 ? 0 : OdUInt8(std::lround(grey));
}

void setColour(OdPsPlotStyleData& data, OdUInt8 grey)
{
  data.color = OdCmEntityColor(grey, grey, grey);
  data.colorPolicy = OdPsPlotStyleData::kExplicitColor;
}

OdPsPlotStyleTablePtr colourTable(const char* description, const std::function<void(int, OdPsPlotStyleData&)>& style)
{
  OdPsPlotStyleTablePtr table = OdPsPlotStyleTable::createObject();
  table->setColorDependent(true);
  table->setDescription(OdString::fromQString(QString::fromLatin1(description)));
  for (int i = 1; i <= 255; ++i)
    style(i, table->addNewPlotStyle(OdString().format(L"Color_%d", i)).data);
  return table;
}

OdPsPlotStyleTablePtr namedTable(const char* description, const std::function<void(OdPsPlotStyleData&)>& style)
{
  OdPsPlotStyleTablePtr table = OdPsPlotStyleTable::createObject();
  table->setColorDependent(false);
  table->setDescription(OdString::fromQString(QString::fromLatin1(description)));
  style(table->addNewPlotStyle(OD_T("Normal")).data);
  return table;
}

bool writeTable(const QString& path, const OdPsPlotStyleTable* table)
{
  const QByteArray bytes = table->toBytes();
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
    return true;
  old.close();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
  {
    std::fprintf(stderr, "kvnDefaultPlotStyles: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: kvnDefaultPlotStyles <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path()))
  {
    std::fprintf(stderr, "kvnDefaultPlotStyles: cannot make %s\n", argv[1]);
    return 1;
  }
  const struct
  {
    const char* name;
    OdPsPlotStyleTablePtr table;
  } tables[] = {
    {"Monochrome.ctb", colourTable("Every colour plots black.", [](int, OdPsPlotStyleData& d) { setColour(d, 0); })},
    {"Grayscale.ctb", colourTable("Every colour plots as the grey of its brightness; white plots black.",
                                  [](int i, OdPsPlotStyleData& d) { setColour(d, greyOf(i)); })},
    {"Object Colour.ctb", colourTable("Every colour plots as it is.", [](int, OdPsPlotStyleData&) {})},
    {"Monochrome.stb", namedTable("Normal plots black.", [](OdPsPlotStyleData& d) { setColour(d, 0); })},
    {"Grayscale.stb", namedTable("Normal plots in greys.",
                                 [](OdPsPlotStyleData& d) { d.colorPolicy = OdPsPlotStyleData::kGrayscale; })},
    {"Object Colour.stb", namedTable("Normal plots in the object's colour.", [](OdPsPlotStyleData&) {})},
  };
  for (const auto& t : tables)
    if (!writeTable(out.filePath(QString::fromLatin1(t.name)), t.table.get()))
      return 1;
  return 0;
}
