/*
 * Checks DXF files with programs outside the application. A Python script reads, compares and
 * makes files, and each of its uses goes through runCheck; the forms for several files use
 * checkAll, which splits one answer by file. Separately, kvnLibreCadPrint turns a drawing into a
 * page image, which kvnInkShare and kvnPrintDifference can measure. A missing tool gives a skip
 * message and not an error, so callers look at available before they judge the result.
 */
#include "kvnDxfCheck.h"

#include <QDir>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QVector>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

namespace kvn
{
namespace testing
{
namespace
{
// Debian's own interpreter, where python3-ezdxf is installed (a python3
// earlier on the path may be another one).
QString systemPython()
{
  // Empty when neither is found, which runCheck treats as a reader that is not installed.
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Tries the import in a process of its own on every call. A failing import and an interpreter that
// cannot start both give a code other than 0, so both end in the skip message.
DxfCheck runCheck(const QStringList& arguments)
{
  DxfCheck result;
  const QString python = systemPython();
  if (python.isEmpty() || QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")}) != 0)
  {
    result.skipMessage =
      QStringLiteral("the outside DXF reader is not installed (python3-ezdxf); install it with: scripts/install-deps");
    return result;
  }
  result.available = true;
  kvnRunCheckProgram(result, python, QStringList{QStringLiteral(KVN_DXFCHECK_DIR "/check.py")} + arguments);
  return result;
}
} // namespace

DxfCheck kvnDxfCheck(const QString& file) { return runCheck({QFileInfo(file).absoluteFilePath()}); }

namespace
{
// mode: the check's first argument before the files ("recover"), or none.
QMap<QString, DxfCheck> checkAll(const QStringList& files, const QString& mode)
{
  QMap<QString, DxfCheck> answers;
  if (files.isEmpty())
    return answers;
  // Keeps the order of files, so arguments[i] is the path under which the answer for files[i] is
  // looked up below.
  QStringList arguments;
  for (const QString& file : files)
    arguments << QFileInfo(file).absoluteFilePath();
  // One file alone is answered directly: a second argument asks for the map.
  QStringList run = files.size() == 1 && mode.isEmpty() ? QStringList{arguments.front(), arguments.front()} : arguments;
  // The mode already makes a second argument, which is why a single file is not doubled when a
  // mode is given.
  if (!mode.isEmpty())
    run.prepend(mode);
  // One run serves all files, so if the run itself fails, each file gets the same error.
  const DxfCheck all = runCheck(run);
  const QJsonObject byFile = all.json.value(QStringLiteral("files")).toObject();
  for (int i = 0; i < files.size(); ++i)
  {
    DxfCheck one;
    one.available = all.available;
    one.skipMessage = all.skipMessage;
    one.json = byFile.value(arguments[i]).toObject();
    one.error = all.ok ? one.json.value(QStringLiteral("error")).toString() : all.error;
    // A file that is absent from the answer has an empty object and no error text; the last
    // condition keeps it from counting as read.
    one.ok = all.ok && one.error.isEmpty() && !one.json.isEmpty();
    // Keyed by the path as the caller wrote it, not by the absolute one; a path given twice leaves
    // one entry.
    answers.insert(files[i], one);
  }
  return answers;
}
} // namespace

QMap<QString, DxfCheck> kvnDxfCheckAll(const QStringList& files) { return checkAll(files, QString()); }

QMap<QString, DxfCheck> kvnDxfExtents(const QStringList& files) { return checkAll(files, QStringLiteral("extents")); }

QMap<QString, DxfCheck> kvnDxfCheckRecovered(const QStringList& files)
{
  return checkAll(files, QStringLiteral("recover"));
}

DxfCheck kvnDxfCompare(const QString& original, const QString& copy)
{
  return runCheck({QStringLiteral("compare"), QFileInfo(original).absoluteFilePath(), QFileInfo(copy).absoluteFilePath()});
}

DxfCheck kvnMakeDxfSamples(const QString& folder)
{
  return runCheck({QStringLiteral("make"), QFileInfo(folder).absoluteFilePath()});
}

DxfCheck kvnMakeDxfKindSamples(const QString& folder)
{
  return runCheck({QStringLiteral("make-kinds"), QFileInfo(folder).absoluteFilePath()});
}

// An empty list means that the file was read and neither list of errors had an entry. A key absent
// from the answer counts as an empty list.
QStringList kvnDxfFaults(const DxfCheck& check)
{
  QStringList faults;
  if (!check.ok)
    faults << QStringLiteral("not read: ") + check.error;
  for (const char* key : {"auditErrors", "recoverErrors"})
    for (const QJsonValue& v : check.json.value(QLatin1String(key)).toArray())
      faults << QLatin1String(key) + QStringLiteral(": ") + v.toString();
  return faults;
}

DxfPrint kvnLibreCadPrint(const QString& dxf, const QString& workFolder)
{
  DxfPrint result;
  const QString librecad = QStandardPaths::findExecutable(QStringLiteral("librecad"));
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (librecad.isEmpty() || pdftoppm.isEmpty())
  {
    result.skipMessage = QStringLiteral("LibreCAD or pdftoppm is not installed (librecad, poppler-utils); install "
                                        "them with: scripts/install-deps");
    return result;
  }
  result.available = true;
  // dxf2pdf names the PDF after the drawing, in the target folder; the page fits the drawing.
  const QString pdf = QDir(workFolder).absoluteFilePath(QFileInfo(dxf).completeBaseName() + ".pdf");
  // A PDF left from an earlier run would pass the existence check below and hide a failed print.
  QFile::remove(pdf);
  QProcess print;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Lets LibreCAD run on a machine without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), workFolder);  // its settings stay in the test's folder
  print.setProcessEnvironment(env);
  print.start(librecad, {QStringLiteral("dxf2pdf"), QStringLiteral("-a"), QStringLiteral("-t"), workFolder,
                         QFileInfo(dxf).absoluteFilePath()});
  // Waits up to two minutes. The wait also fails when the program could not start, so that case is
  // reported here too.
  if (!print.waitForFinished(120000))
  {
    print.kill();
    // kill() does not wait for the end, and the process should be gone before its QProcess is
    // destroyed.
    print.waitForFinished();
    result.error = QStringLiteral("librecad dxf2pdf did not finish");
    return result;
  }
  if (!QFileInfo::exists(pdf))
  {
    result.error = QStringLiteral("librecad dxf2pdf wrote no PDF: ") + QString::fromUtf8(print.readAllStandardError());
    return result;
  }
  // Given without an ending: pdftoppm adds .png, and -singlefile keeps it from adding a page
  // number, so the image is page.png.
  const QString stem = QDir(workFolder).absoluteFilePath(QStringLiteral("page"));
  QProcess render;
  // Rendered with its longer side at 585 pixels: an A4 page at 50 dpi, and a
  // page of any size LibreCAD makes (a drawing in metres gets its paper in
  // metres, a thousand times too large for a resolution).
  render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-scale-to"), QStringLiteral("585"),
                          QStringLiteral("-singlefile"), pdf, stem});
  render.waitForFinished(60000);
  result.page = QImage(stem + ".png");
  if (result.page.isNull())
    result.error = QStringLiteral("pdftoppm made no page: ") + QString::fromUtf8(render.readAllStandardError());
  return result;
}

// Gives the share of inked pixels, from 0 to 1: 50 of them on a page of 100 by 100 give 0.005. One
// channel below 200 is enough, so pure yellow counts as ink although it is bright.
double kvnInkShare(const QImage& page)
{
  if (page.isNull())
    return 0.0;
  // This format has one QRgb for each pixel, which the cast of the scan line below depends on.
  const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
  qint64 ink = 0;
  for (int y = 0; y < rgb.height(); ++y)
  {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (qRed(line[x]) < 200 || qGreen(line[x]) < 200 || qBlue(line[x]) < 200)
        ++ink;
  }
  // Converted before multiplying, so the pixel count of a large page cannot overflow an int.
  return double(ink) / (double(rgb.width()) * rgb.height());
}

namespace
{
// The page's ink, its box scaled to side cells along its longer side.
QSet<QPair<int, int>> inkCells(const QImage& page, int side)
{
  QSet<QPair<int, int>> cells;
  if (page.isNull())
    return cells;
  // The limit of 245 is looser than the one in kvnInkShare, so thin lines that were smoothed to a
  // light grey still count.
  const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
  QVector<QPoint> dark;
  for (int y = 0; y < grey.height(); ++y)
  {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (line[x] < 245)
        dark.append(QPoint(x, y));
  }
  if (dark.isEmpty())
    return cells;
  // Starts from the first dark pixel as a box of one by one, so that even a single dot has a width
  // and height of 1.
  QRect box(dark.first(), QSize(1, 1));
  for (const QPoint& p : dark)
    box |= QRect(p, QSize(1, 1));
  // One factor for both directions keeps the proportions. With side 101 and a box of 401 by 201
  // pixels it is 100 / 400 = 0.25, so the far corner lands in cell (100, 50). The inner maximum
  // avoids dividing by zero for a single dot.
  const double f = (side - 1) / double(std::max(1, std::max(box.width(), box.height()) - 1));
  for (const QPoint& p : dark)
    cells.insert(qMakePair(int((p.x() - box.left()) * f), int((p.y() - box.top()) * f)));
  return cells;
}

// Share of the cells of a that have no cell of b within two cells in either direction: 10 lonely
// cells out of 200 give 0.05. The order of the arguments matters.
double unmatched(const QSet<QPair<int, int>>& a, const QSet<QPair<int, int>>& b)
{
  // With no ink in a there is nothing to divide by; the result is 0 if b is blank too, otherwise
  // 1. A blank page against a drawn one therefore gives 1 both ways.
  if (a.isEmpty())
    return b.isEmpty() ? 0.0 : 1.0;
  int lost = 0;
  for (const QPair<int, int>& c : a)
  {
    bool near = false;
    for (int dx = -2; dx <= 2 && !near; ++dx)
      for (int dy = -2; dy <= 2 && !near; ++dy)
        near = b.contains(qMakePair(c.first + dx, c.second + dy));
    lost += near ? 0 : 1;
  }
  return double(lost) / a.size();
}
} // namespace

// Each page is scaled to the box of its own ink, so moving or evenly scaling the whole drawing
// makes little difference, while a stray mark outside it stretches the box and shifts all cells. A
// larger side makes the comparison stricter, because the tolerance stays at two cells.
DxfPrintDifference kvnPrintDifference(const QImage& original, const QImage& copy, int side)
{
  const QSet<QPair<int, int>> a = inkCells(original, side), b = inkCells(copy, side);
  DxfPrintDifference d;
  d.missing = unmatched(a, b);
  d.extra = unmatched(b, a);
  return d;
}
} // namespace testing
} // namespace kvn
