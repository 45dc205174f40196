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

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

// Every file put to disk by this program, by its path at that moment: the
// library's calls come here first and go on to the C library.
namespace
{
// Guards g_synced, since a sync may be called from any thread.
std::mutex g_syncedLock;
// Grows for the whole run and is never cleared, so a test notes the length beforehand and looks at
// what was added.
QStringList g_synced;

// Notes the path behind a descriptor and then passes the call on. The link under /proc/self/fd is
// read before the sync, so a file renamed later stays listed under its earlier name.
int recordSync(const char* name, int fd)
{
  char path[4096];
  // readlink adds no terminating zero, so the length it returns is used to build the path. If it
  // fails, nothing is noted but the sync still goes ahead.
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1);
  if (n > 0)
  {
    // Held just for the append; the sync itself can be slow and runs without the lock.
    std::lock_guard<std::mutex> lock(g_syncedLock);
    g_synced << QFile::decodeName(QByteArray(path, int(n)));
  }
  using Sync = int (*)(int);
  // RTLD_NEXT finds the definition that follows this program's own. A plain call to fsync would
  // land in the wrapper below again and recurse without end.
  static Sync next[2] = {reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync")),
                         reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"))};
  // The second letter tells the names apart: "fdatasync" has a "d" there and takes entry 1,
  // "fsync" has an "s" and takes entry 0.
  Sync call = next[name[1] == 'd' ? 1 : 0];
  return call ? call(fd) : 0;
}

QStringList syncedBelow(const QString& folder)
{
  std::lock_guard<std::mutex> lock(g_syncedLock);
  // The folder is escaped so that characters like "." are taken literally, and the added "/" keeps
  // "/tmp/a" from matching "/tmp/ab/x".
  return g_synced.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(folder + '/')));
}
} // namespace

// C linkage keeps the plain symbol name, which is what calls from the libraries are bound to.
extern "C" int fsync(int fd) { return recordSync("fsync", fd); }
extern "C" int fdatasync(int fd) { return recordSync("fdatasync", fd); }

TEST_F(DbTest, PlotStyleTablesRoundTripAndDamageIsRefused)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);

  OdPsPlotStyleTablePtr pNamed = pServices->createPlotStyleTable(false);
  EXPECT_EQ(pNamed->styleNames().size(), 1u);
  // A reference to the style inside pNamed, so the assignments below change the table that is
  // saved.
  OdPsPlotStyle& hedge = pNamed->addNewPlotStyle(OD_T("Hedge"));
  hedge.description = OD_T("Hedges in green");
  hedge.data.color = OdCmEntityColor(0x20, 0x80, 0x20);
  hedge.data.colorPolicy = OdPsPlotStyleData::kExplicitColor | OdPsPlotStyleData::kDithering;
  hedge.data.screening = 60;
  hedge.data.lineweight = 35;
  // A colour-dependent table has one style for each colour index from 1 to 255.
  EXPECT_EQ(pServices->createPlotStyleTable(true)->plotStyleSize(), 255u);

  const OdString path = tempFile("garden.stb");
  pServices->savePlotStyleTable(path, pNamed);
  OdPsPlotStyleTablePtr pRead = pServices->loadPlotStyleTable(path);
  // The two styles are the one a new named table starts with and the added Hedge.
  ASSERT_EQ(pRead->plotStyleSize(), 2u);
  EXPECT_FALSE(pRead->isColorDependent());
  EXPECT_EQ(pRead->plotStyleAt(0).name, OdString(OD_T("Hedge"))) << "named tables in name order";
  EXPECT_EQ(pRead->plotStyleAt(0).description, hedge.description);
  EXPECT_TRUE(pRead->plotStyleAt(0).data == hedge.data);

  // A clone is edited apart; copyFrom takes its styles back.
  OdPsPlotStyleTablePtr pClone = pRead->cloneTable();
  // The clone drops to one style while pRead keeps its two; after copyFrom, pRead has one as well,
  // so its old styles are replaced and not added to.
  pClone->delPlotStyle(0);
  EXPECT_EQ(pRead->plotStyleSize(), 2u);
  pRead->copyFrom(pClone);
  EXPECT_EQ(pRead->plotStyleSize(), 1u);

  const QByteArray good = kvn::testing::readFile(path.toQString());
  auto changed = [&](int at, char value) {
    // QByteArray shares its data until it is written to, so the change below goes to a copy and
    // the good bytes stay as they are.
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
    // This style is what a refused read must leave alone, so the bytes have to be judged in full
    // before anything in the table is replaced.
    pTable->addNewPlotStyle(OD_T("Kept"));
    OdString reason;
    EXPECT_EQ(pTable->fromBytes(c.bytes, &reason), eInvalidInput) << c.name;
    EXPECT_FALSE(reason.isEmpty()) << c.name;
    EXPECT_EQ(pTable->plotStyleSize(), 1u) << c.name;
  }
  // The same damage met through a file: the service throws OdError, where fromBytes returns a code
  // and a reason.
  kvn::testing::writeFile(path.toQString(), changed(30, 'x'));
  EXPECT_THROW(pServices->loadPlotStyleTable(path), OdError);

  // A save that cannot be written leaves the old file whole.
  kvn::testing::writeFile(path.toQString(), good);
  EXPECT_THROW(pServices->savePlotStyleTable(tempFile("no/such/folder/x.stb"), pNamed), OdError);
  EXPECT_EQ(kvn::testing::readFile(path.toQString()), good);
}

namespace
{
// A named table as the landed format version wrote it: "Normal" with the
// object's colour, and "Hedge" in 32,128,32 at 60 % screening, linetype 2,
// not adaptive, 0.35 mm, end 1, join 2, fill 64.
QByteArray landedGardenTable()
{
  // Kept as fixed text and not produced by toBytes, so the old layout is still tested when the
  // writer changes. The damage cases below change bytes at fixed offsets, which have to be
  // adjusted if this text is edited.
  return QByteArray::fromHex(
    "4b5053540d0a1a0a010000000000000002000000060000004e6f726d616c00000000000000ff64000000"
    "1f00000001000000000400000005000000490000000500000048656467650f0000004865646765732069"
    "6e20677265656e208020ff3c00000002000000002300000001000000020000004000000024adf4664b45"
    "4e44");
}
} // namespace

TEST_F(DbTest, PlotStyleRecordsAndTablesKeepEveryFieldAndNamedTablesTheirNameOrder)
{
  // A fresh record.
  const OdPsPlotStyleData fresh;
  EXPECT_TRUE(fresh.color.isByColor());
  // Each part is at most 255, so the sum of 765 is reached only if all three are 255.
  EXPECT_EQ(fresh.color.red() + fresh.color.green() + fresh.color.blue(), 3 * 255);
  EXPECT_EQ(fresh.colorPolicy, 0);
  EXPECT_FALSE(fresh.adaptiveLinetype);
  EXPECT_EQ(fresh.screening, 100);
  EXPECT_EQ(fresh.physicalPen, -1);
  EXPECT_EQ(fresh.virtualPen, -1);
  EXPECT_EQ(fresh.linetype, 31);
  EXPECT_EQ(fresh.fillStyle, 73);
  EXPECT_EQ(fresh.endStyle, 4);
  EXPECT_EQ(fresh.joinStyle, 5);
  EXPECT_EQ(fresh.extra, 0.0);
  EXPECT_EQ(fresh.lineweight, -1.0);

  // Every field of the record and the table goes through the file.
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  pTable->setColorDependent(false);
  pTable->setDescription(OD_T("Office standard"));
  pTable->setApplyScaleFactor(true);
  pTable->setScaleFactor(2.5);
  // Each field gets a value different from the fresh one, so a field lost on the way through the
  // file shows up in the comparison.
  OdPsPlotStyleData d;
  d.color.setColorIndex(3);
  d.colorPolicy = OdPsPlotStyleData::kGrayscale | OdPsPlotStyleData::kDithering;
  d.adaptiveLinetype = true;
  d.screening = 40;
  d.physicalPen = 7;
  d.virtualPen = 200;
  d.linetype = 12;
  d.fillStyle = 66;
  d.endStyle = 2;
  d.joinStyle = 3;
  d.extra = 0.5;
  d.lineweight = 106;
  // Added out of name order on purpose: Walls, Beds, Paths has to come back as Beds, Paths, Walls.
  for (const wchar_t* name : {L"Walls", L"Beds", L"Paths"})
    pTable->addNewPlotStyle(name).data = d;
  OdPsPlotStyleTablePtr pRead = OdPsPlotStyleTable::createObject();
  ASSERT_EQ(pRead->fromBytes(pTable->toBytes()), eOk);
  EXPECT_FALSE(pRead->isColorDependent());
  EXPECT_EQ(pRead->description(), OdString(OD_T("Office standard")));
  EXPECT_TRUE(pRead->isApplyScaleFactor());
  EXPECT_EQ(pRead->scaleFactor(), 2.5);
  ASSERT_EQ(pRead->plotStyleSize(), 3u);
  EXPECT_TRUE(pRead->plotStyleAt(1).data == d);
  EXPECT_TRUE(pRead->cloneTable()->plotStyleAt(2).data == d);

  // Named tables keep their styles by name, through add, remove and rename.
  const auto names = [](const OdPsPlotStyleTable* p) {
    QStringList list;
    for (const OdString& n : p->styleNames())
      list << n.toQString();
    return list.join(',');
  };
  EXPECT_EQ(names(pRead), QStringLiteral("Beds,Paths,Walls"));
  ASSERT_NE(pRead->plotStyle(OD_T("Paths")), nullptr);
  // Names are looked up with case, unlike the patterns of many name searches: "paths" does not
  // find "Paths".
  EXPECT_EQ(pRead->plotStyle(OD_T("paths")), nullptr);
  EXPECT_EQ(pRead->addPlotStyle(OD_T("Beds"), pRead->plotStyleAt(0)), nullptr) << "one style a name";
  ASSERT_NE(pRead->addPlotStyle(OD_T("Lawn"), pRead->plotStyleAt(0)), nullptr);
  EXPECT_EQ(names(pRead), QStringLiteral("Beds,Lawn,Paths,Walls"));
  // A rename moves the style to its new place in the order: Beds was first, and as Trees it stands
  // third.
  EXPECT_TRUE(pRead->renamePlotStyle(OD_T("Beds"), OD_T("Trees")));
  EXPECT_EQ(names(pRead), QStringLiteral("Lawn,Paths,Trees,Walls"));
  EXPECT_TRUE(pRead->plotStyle(OD_T("Trees"))->data == d);
  // A name already taken, an empty name and an unknown style are all refused; the list checked
  // after the removal below shows that they changed nothing.
  EXPECT_FALSE(pRead->renamePlotStyle(OD_T("Trees"), OD_T("Walls")));
  EXPECT_FALSE(pRead->renamePlotStyle(OD_T("Trees"), OdString()));
  EXPECT_FALSE(pRead->renamePlotStyle(OD_T("Nothing"), OD_T("Else")));
  EXPECT_TRUE(pRead->removePlotStyle(OD_T("Paths")));
  EXPECT_FALSE(pRead->removePlotStyle(OD_T("Paths")));
  EXPECT_EQ(names(pRead), QStringLiteral("Lawn,Trees,Walls"));

  // A table of the landed version reads, the new fields fresh.
  OdPsPlotStyleTablePtr pLanded = OdPsPlotStyleTable::createObject();
  OdString reason;
  ASSERT_EQ(pLanded->fromBytes(landedGardenTable(), &reason), eOk) << reason.toQString().toStdString();
  EXPECT_TRUE(pLanded->description().isEmpty());
  EXPECT_FALSE(pLanded->isApplyScaleFactor());
  EXPECT_EQ(pLanded->scaleFactor(), 1.0);
  // Asserted and not merely expected, because the checks below reach the styles by index.
  ASSERT_EQ(names(pLanded), QStringLiteral("Hedge,Normal"));
  const OdPsPlotStyleData& hedge = pLanded->plotStyleAt(0).data;
  EXPECT_EQ(pLanded->plotStyleAt(0).description, OdString(OD_T("Hedges in green")));
  EXPECT_TRUE(hedge.color == OdCmEntityColor(0x20, 0x80, 0x20));
  EXPECT_EQ(hedge.colorPolicy, OdPsPlotStyleData::kExplicitColor);
  EXPECT_EQ(hedge.screening, 60);
  EXPECT_EQ(hedge.linetype, 2);
  EXPECT_FALSE(hedge.adaptiveLinetype);
  // The line weight counts hundredths of a millimetre, so 0.35 mm is 35.
  EXPECT_EQ(hedge.lineweight, 35.0);
  EXPECT_EQ(hedge.endStyle, 1);
  EXPECT_EQ(hedge.joinStyle, 2);
  EXPECT_EQ(hedge.fillStyle, 64);
  EXPECT_EQ(hedge.physicalPen, -1);
  EXPECT_EQ(hedge.virtualPen, -1);
  const OdPsPlotStyleData& normal = pLanded->plotStyleAt(1).data;
  EXPECT_FALSE(normal.hasExplicitColor()) << "the landed object colour";
  EXPECT_TRUE(normal.color == OdPsPlotStyleData().color);
  EXPECT_TRUE(normal.adaptiveLinetype);
  // A fresh record has -1.0 here, so the 0.0 was really taken from the file.
  EXPECT_EQ(normal.lineweight, 0.0);

  // Damage in a file of either version is refused whole, the table unchanged.
  const QByteArray current = pTable->toBytes();
  // A field out of range under a good checksum: the fields themselves are judged.
  const auto resealed = [](QByteArray bytes) {
    // The last 8 bytes are left out: the checksum takes 4 and the closing bytes 4. In a file of
    // 100 bytes the sum covers bytes 0 to 91 and is stored at 92 to 95.
    const int body = bytes.size() - 8;
    // Standard CRC-32 in its reflected form: it starts with all bits set and is inverted at the
    // end.
    OdUInt32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < body; ++i)
    {
      crc ^= OdUInt8(bytes[i]);
      // Works through one byte bit by bit. If the low bit is 1, 0u - 1 is a mask of all ones and
      // the polynomial is applied; if it is 0, the mask is 0 and the value is just shifted.
      for (int k = 0; k < 8; ++k)
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // Stores the sum in the machine's own byte order; the assertion on the resealed bytes below
    // confirms that the reader expects the same.
    std::memcpy(bytes.data() + body, &crc, 4);
    return bytes;
  };
  QByteArray landedScreening = landedGardenTable();
  landedScreening[0x26] = char(150);  // Normal's screening
  QByteArray currentPen = current;
  // Counts from the start of the first style's name: 4 bytes for "Beds" and 13 for the fields that
  // come before the pen, 17 in all. The offset has to follow any change in the order or size of
  // those fields.
  const int penAt = current.indexOf(QByteArray("Beds")) + 4 + 4 + 4 + 2 + 1 + 2;
  currentPen[penAt] = char(40);
  // Resealing unchanged bytes must give a readable table. Without this check a wrong helper would
  // get the two range cases refused for their checksum, and they would prove nothing.
  ASSERT_EQ(OdPsPlotStyleTable::createObject()->fromBytes(resealed(current)), eOk) << "the checksum helper agrees";
  struct Case
  {
    const char* name;
    QByteArray bytes;
  };
  QByteArray landedCut = landedGardenTable();
  landedCut.remove(40, 4);
  QByteArray landedFlip = landedGardenTable();
  landedFlip[0x2c] = 'x';
  QByteArray currentFlip = current;
  // XOR with 0x40 flips one bit, so the byte is sure to differ whatever it held.
  currentFlip[current.size() / 2] = char(current[current.size() / 2] ^ 0x40);
  // The first four keep the stored end of the file or lose it, without a matching checksum. The
  // last two are resealed, so just the range check on the field can refuse them.
  const Case cases[] = {
    {"landed, a byte changed", landedFlip},
    {"landed, bytes missing", landedCut},
    {"current, a byte changed", currentFlip},
    {"current, cut off", current.left(current.size() - 5)},
    {"landed, a screening of 150", resealed(landedScreening)},
    {"current, a pen of 40", resealed(currentPen)},
  };
  for (const Case& c : cases)
  {
    // A new clone for each case, so a table harmed by one refusal could not pass that harm on to
    // the next.
    OdPsPlotStyleTablePtr pKept = pRead->cloneTable();
    OdString why;
    EXPECT_EQ(pKept->fromBytes(c.bytes, &why), eInvalidInput) << c.name;
    EXPECT_FALSE(why.isEmpty()) << c.name;
    EXPECT_EQ(names(pKept), QStringLiteral("Lawn,Trees,Walls")) << c.name;
    EXPECT_EQ(pKept->description(), OdString(OD_T("Office standard"))) << c.name;
  }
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
  // One colour throughout, so whichever pixel is checked later should have it.
  picture.fill(QColor(10, 200, 30));
  OdGiRasterImagePtr pRaster = odgiCreateRasterImage(picture);
  OdSmartPtr<OdMemoryStream> pStream = OdMemoryStream::createNew();
  ASSERT_TRUE(pServices->convertRasterImage(pRaster, OdRxRasterServices::kBMP, pStream));
  QByteArray bytes(int(pStream->length()), '\0');
  // Writing leaves the stream's position behind the image, so it has to go back before the bytes
  // are read.
  pStream->rewind();
  pStream->getBytes(bytes.data(), OdUInt32(bytes.size()));
  // "BM" is the signature that opens a BMP file.
  EXPECT_TRUE(bytes.startsWith("BM"));
  const QImage back = QImage::fromData(bytes, "BMP");
  ASSERT_EQ(back.size(), QSize(8, 4));
  // Exact equality is fair here, since this BMP keeps its colours without loss.
  EXPECT_EQ(back.pixelColor(3, 2).green(), 200);
  EXPECT_FALSE(pServices->convertRasterImage(nullptr, OdRxRasterServices::kBMP, pStream));
  // 99 stands for no known format; like the missing image above, it is answered with false and not
  // with an exception.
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
  // Covers suffixes in upper and lower case and both spellings of JPEG.
  for (const char* name : {"a.png", "a.JPG", "a.jpeg", "a.bmp"})
  {
    const QString path = dir.filePath(QString::fromLatin1(name));
    // The list also holds the syncs of earlier rounds, so its length is noted to single out those
    // of this save.
    const int synced = syncedBelow(dir.path()).size();
    ASSERT_TRUE(pServices->saveRasterImage(pRaster, OdString::fromQString(path))) << name;
    // Put to disk before it took the file's place: the file synced is not yet the file.
    const QStringList now = syncedBelow(dir.path()).mid(synced);
    // Exactly one file may be synced for each save; the list is printed on failure to show which
    // ones were.
    ASSERT_EQ(now.size(), 1) << name << " " << now.join(' ').toStdString();
    EXPECT_NE(now.first(), path) << name;
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(6, 3)) << name;
    // JPEG is lossy, so green may be off by up to 8; PNG and BMP pass the same test.
    EXPECT_NEAR(back.pixelColor(2, 1).green(), 200, 8) << name;
  }
  // An unknown suffix or no image leaves no file, and an earlier file stays.
  EXPECT_FALSE(pServices->saveRasterImage(pRaster, OdString::fromQString(dir.filePath(QStringLiteral("a.xyz")))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a.xyz"))));
  EXPECT_FALSE(pServices->saveRasterImage(nullptr, OdString::fromQString(dir.filePath(QStringLiteral("a.png")))));
  // a.png comes from the first round of the loop; the call without an image named the same path
  // and must not have emptied or replaced it.
  EXPECT_EQ(QImage(dir.filePath(QStringLiteral("a.png"))).size(), QSize(6, 3));
}
