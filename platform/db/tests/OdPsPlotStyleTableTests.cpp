// Plot style tables through the plot style services: saved and read back,
// clone and copy, damaged files refused whole.
#include "OdDbCoreTestUtils.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"

#include "kvnTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

// Every file put to disk by this program, by its path at that moment: the
// library's calls come here first and go on to the C library.
namespace
{
std::mutex g_syncedLock;
QStringList g_synced;

int recordSync(const char* name, int fd)
{
  char path[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1);
  if (n > 0)
  {
    std::lock_guard<std::mutex> lock(g_syncedLock);
    g_synced << QFile::decodeName(QByteArray(path, int(n)));
  }
  using Sync = int (*)(int);
  static Sync next[2] = {reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync")),
                         reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"))};
  Sync call = next[name[1] == 'd' ? 1 : 0];
  return call ? call(fd) : 0;
}

QStringList syncedBelow(const QString& folder)
{
  std::lock_guard<std::mutex> lock(g_syncedLock);
  return g_synced.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(folder + '/')));
}
} // namespace

extern "C" int fsync(int fd) { return recordSync("fsync", fd); }
extern "C" int fdatasync(int fd) { return recordSync("fdatasync", fd); }

TEST_F(DbTest, PlotStyleTablesRoundTripAndDamageIsRefused)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);

  OdPsPlotStyleTablePtr pNamed = pServices->createPlotStyleTable(false);
  EXPECT_EQ(pNamed->styleNames().size(), 1u);
  OdPsPlotStyle& hedge = pNamed->addNewPlotStyle(OD_T("Hedge"));
  hedge.description = OD_T("Hedges in green");
  hedge.data.color = 0xFF208020u;
  hedge.data.screening = 60;
  hedge.data.lineweight = 35;
  EXPECT_EQ(pServices->createPlotStyleTable(true)->plotStyleSize(), 255u);

  const OdString path = tempFile("garden.stb");
  pServices->savePlotStyleTable(path, pNamed);
  OdPsPlotStyleTablePtr pRead = pServices->loadPlotStyleTable(path);
  ASSERT_EQ(pRead->plotStyleSize(), 2u);
  EXPECT_FALSE(pRead->isColorDependent());
  EXPECT_EQ(pRead->plotStyleAt(1).name, OdString(OD_T("Hedge")));
  EXPECT_EQ(pRead->plotStyleAt(1).description, hedge.description);
  EXPECT_TRUE(pRead->plotStyleAt(1).data == hedge.data);

  // A clone is edited apart; copyFrom takes its styles back.
  OdPsPlotStyleTablePtr pClone = pRead->cloneTable();
  pClone->delPlotStyle(0);
  EXPECT_EQ(pRead->plotStyleSize(), 2u);
  pRead->copyFrom(pClone);
  EXPECT_EQ(pRead->plotStyleSize(), 1u);

  const QByteArray good = kvn::testing::readFile(path.toQString());
  auto changed = [&](int at, char value) {
    QByteArray bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const struct
  {
    const char* name;
    QByteArray bytes;
  } cases[] = {
    {"a changed byte", changed(30, 'x')},
    {"cut off", good.left(good.size() - 6)},
    {"foreign", QByteArray("KDWG\r\n\x1a\n and some more bytes of another file")},
    {"empty", QByteArray()},
  };
  for (const auto& c : cases)
  {
    OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
    pTable->addNewPlotStyle(OD_T("Kept"));
    OdString reason;
    EXPECT_EQ(pTable->fromBytes(c.bytes, &reason), eInvalidInput) << c.name;
    EXPECT_FALSE(reason.isEmpty()) << c.name;
    EXPECT_EQ(pTable->plotStyleSize(), 1u) << c.name;
  }
  kvn::testing::writeFile(path.toQString(), changed(30, 'x'));
  EXPECT_THROW(pServices->loadPlotStyleTable(path), OdError);

  // A save that cannot be written leaves the old file whole.
  kvn::testing::writeFile(path.toQString(), good);
  EXPECT_THROW(pServices->savePlotStyleTable(tempFile("no/such/folder/x.stb"), pNamed), OdError);
  EXPECT_EQ(kvn::testing::readFile(path.toQString()), good);
}

#include "OdRxRasterServices.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

TEST_F(DbTest, RasterServicesWriteARasterImageAsBmp)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("RxRasterServices"), true);
  OdRxRasterServices* pServices = dynamic_cast<OdRxRasterServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  QImage picture(8, 4, QImage::Format_ARGB32);
  picture.fill(QColor(10, 200, 30));
  OdGiRasterImagePtr pRaster = odgiCreateRasterImage(picture);
  OdSmartPtr<OdMemoryStream> pStream = OdMemoryStream::createNew();
  ASSERT_TRUE(pServices->convertRasterImage(pRaster, OdRxRasterServices::kBMP, pStream));
  QByteArray bytes(int(pStream->length()), '\0');
  pStream->rewind();
  pStream->getBytes(bytes.data(), OdUInt32(bytes.size()));
  EXPECT_TRUE(bytes.startsWith("BM"));
  const QImage back = QImage::fromData(bytes, "BMP");
  ASSERT_EQ(back.size(), QSize(8, 4));
  EXPECT_EQ(back.pixelColor(3, 2).green(), 200);
  EXPECT_FALSE(pServices->convertRasterImage(nullptr, OdRxRasterServices::kBMP, pStream));
  EXPECT_FALSE(pServices->convertRasterImage(pRaster, 99, pStream));
}

TEST_F(DbTest, RasterServicesSaveAFileInTheFormatOfItsSuffix)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("RxRasterServices"), true);
  OdRxRasterServices* pServices = dynamic_cast<OdRxRasterServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  QTemporaryDir dir;
  QImage picture(6, 3, QImage::Format_ARGB32);
  picture.fill(QColor(10, 200, 30));
  OdGiRasterImagePtr pRaster = odgiCreateRasterImage(picture);
  for (const char* name : {"a.png", "a.JPG", "a.jpeg", "a.bmp"})
  {
    const QString path = dir.filePath(QString::fromLatin1(name));
    const int synced = syncedBelow(dir.path()).size();
    ASSERT_TRUE(pServices->saveRasterImage(pRaster, OdString::fromQString(path))) << name;
    // Put to disk before it took the file's place: the file synced is not yet the file.
    const QStringList now = syncedBelow(dir.path()).mid(synced);
    ASSERT_EQ(now.size(), 1) << name << " " << now.join(' ').toStdString();
    EXPECT_NE(now.first(), path) << name;
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(6, 3)) << name;
    EXPECT_NEAR(back.pixelColor(2, 1).green(), 200, 8) << name;
  }
  // An unknown suffix or no image leaves no file, and an earlier file stays.
  EXPECT_FALSE(pServices->saveRasterImage(pRaster, OdString::fromQString(dir.filePath(QStringLiteral("a.xyz")))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a.xyz"))));
  EXPECT_FALSE(pServices->saveRasterImage(nullptr, OdString::fromQString(dir.filePath(QStringLiteral("a.png")))));
  EXPECT_EQ(QImage(dir.filePath(QStringLiteral("a.png"))).size(), QSize(6, 3));
}
