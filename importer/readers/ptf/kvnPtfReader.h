#ifndef KVN_PTF_READER_H
#define KVN_PTF_READER_H

// PTF scene files: a text stream of tokens (runs of bytes between NUL, tab,
// line feed, carriage return and "/"), a header with the units, then keyword
// records for attributes, polygon-mesh elements, library instances, lights,
// groups and PNG materials, up to "End PTF". readPtfDocument fills one
// PtfDocument; a malformed place raises PtfException with the line where
// reading stopped, except inside an element, which is left out (counted in
// the document) while the reading goes on. Library files named by instances are read on the way,
// found below the file's folder, with their nesting bounded.
#include "OdGeMatrix3d.h"
#include "OdString.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Bounds of what one file may ask for.
constexpr size_t kPtfMaxTokenLength = 4096;
constexpr int kPtfMaxLibraryDepth = 16;
constexpr int kPtfMaxLibraryWalkEntries = 100000;
constexpr int kPtfTokenBlockSize = 500;

class PtfException : public std::runtime_error
{
public:
  PtfException(const std::string& what, int line) : std::runtime_error(what), m_line(line) {}
  int code() const { return 1; }
  // The line of the file where reading stopped (from 1; 0 at the end of the file).
  int line() const { return m_line; }
  // The file (a library file, when reading stopped in one).
  const std::wstring& file() const { return m_file; }
  void setFile(const std::wstring& file) { m_file = file; }

private:
  int m_line;
  std::wstring m_file;
};

using PtfPoint = std::array<double, 3>;
using PtfRgb = std::array<int, 3>;
using PtfLoop = std::vector<unsigned>;

struct PtfFace
{
  PtfLoop outer;
  std::vector<PtfLoop> holes;
};

struct Ptf3dElement
{
  int layer = 0;
  PtfRgb penColor{{0, 0, 0}};
  std::vector<PtfPoint> points;
  std::vector<PtfFace> faces;
  std::string name;
  std::string materialName;
  int mappingKind = 0;
  double cylinderValue = 0.0;
  std::array<double, 9> mappingVectors{};
  int loopCount = 0;
  int indexCount = 0;
};

struct PtfGroup
{
  int parent = -1;
  std::string name;
  PtfPoint insertionPoint{{0.0, 0.0, 0.0}};
  std::vector<std::shared_ptr<Ptf3dElement>> elements;
};

class IExternalInstaceData
{
public:
  virtual ~IExternalInstaceData() = default;
  virtual OdGeMatrix3d placement() const = 0;
  virtual OdString instanceName() const = 0;
};

struct PtfInstancedElement : public IExternalInstaceData
{
  std::string name;
  PtfPoint libraryOrigin{{0.0, 0.0, 0.0}};
  PtfPoint position{{0.0, 0.0, 0.0}};
  PtfPoint direction{{0.0, 0.0, 0.0}};

  // Moved by position + libraryOrigin, then turned so that X runs along
  // (dx, -dy, -dz); the identity when a coordinate is not finite.
  OdGeMatrix3d placement() const override;
  OdString instanceName() const override;
};

struct PtfLightSource
{
  std::string name;
  PtfPoint position{{0.0, 0.0, 0.0}};
  PtfPoint target{{0.0, 0.0, -0.1}};
  bool targetDefaulted = true;
};

struct PtfPngMaterial
{
  std::string name;
  double size = 0.0;
  std::array<int, 3> values{{0, 0, 0}};
  int transparency = 0;
};

struct PtfRenderSettings
{
  int antialiasing = 0;
  int lensAngle = 0;
  std::array<int, 2> size{{0, 0}};
  int resolution = 0;
  PtfRgb backColor{{0, 0, 0}};
  std::array<int, 2> brightnessContrast{{0, 0}};
  std::array<bool, 2> sunAndArtificialLight{{false, false}};
  std::array<double, 2> sunAltitudeAzimuth{{0.0, 0.0}};
  std::array<bool, 3> materials{{false, false, false}};
  std::array<double, 5> viewPoint{};
};

struct PtfDocument
{
  int distanceUnit = 0;
  int angularUnit = 0;
  int coordinates = 0;
  std::array<int, 2> arrowHeads{{0, 0}};
  std::array<int, 3> lineType{{0, 0, 0}};
  std::array<int, 2> vectorCoordSys{{0, 0}};
  int view = 0;
  int mode = 0;
  int currentLayer = 0;
  PtfRgb currentPenColor{{0, 0, 0}};
  PtfRgb fillColor{{0, 0, 0}};
  int fillPattern = 0;
  int fillHatch = 0;
  int fillMaterial = 0;
  std::vector<std::unique_ptr<PtfPngMaterial>> pngMaterials;
  std::vector<std::unique_ptr<Ptf3dElement>> elements;
  std::vector<std::unique_ptr<PtfInstancedElement>> instances;
  std::vector<std::unique_ptr<PtfGroup>> groups;
  std::vector<std::unique_ptr<PtfLightSource>> lights;
  std::set<int> layerNumbers;
  PtfRenderSettings render;
  std::wstring path;
  // Library files read for the document, each once however many paths lead to it.
  int libraryFilesRead = 0;
  // Elements that did not read, left out; the first one's reason and line.
  int elementsLeftOut = 0;
  std::string firstLeftOut;
  int firstLeftOutLine = 0;
};

// Tokens of one file, read ahead in blocks of kPtfTokenBlockSize. A file
// that cannot be opened gives no tokens. A token longer than
// kPtfMaxTokenLength raises PtfException when the block holding it is read.
class PtfTokenReader
{
public:
  explicit PtfTokenReader(const std::string& path);
  ~PtfTokenReader();
  PtfTokenReader(const PtfTokenReader&) = delete;
  PtfTokenReader& operator=(const PtfTokenReader&) = delete;

  bool atEnd() { return m_position >= m_filled && !fillBlock(); }
  // Both raise PtfException at the end.
  const std::string& peek()
  {
    if (atEnd())
      fail("the file ends early");
    return m_buffer[m_position];
  }
  std::string next();
  // The line of the current token (0 at the end).
  int line();
  [[noreturn]] void fail(const std::string& what);

  // Typed reads.
  void keyword(std::string_view k);
  bool optionalKeyword(std::string_view k);
  int integer();
  bool optionalInteger(int& value);
  int smallInteger();
  double number();
  bool optionalNumber(double& value);
  bool yesNo();
  std::string text();
  PtfRgb colour();
  // n vertex numbers, each v as the index v - 1; false (all n still read)
  // when a number is below 1 or an index is not below pointCount.
  bool vertexIndices(int n, size_t pointCount, PtfLoop& loop);

  // A token was too long: the tokens past it cannot be read.
  bool broken() const { return m_broken; }

private:
  bool fillBlock();

  bool m_broken = false;
  std::FILE* m_input = nullptr;
  std::vector<std::string> m_buffer;
  std::vector<int> m_lines;
  size_t m_filled = 0;
  size_t m_position = 0;
  int m_line = 1;
  bool m_inputDone = false;
  std::vector<char> m_chunk;
  size_t m_chunkPos = 0;
  size_t m_chunkSize = 0;
};

// The leading integer of a token as atoi reads it; false when there is no
// number or it does not fit an int.
bool ptfLeadingInteger(const std::string& token, int& value);
// The leading number of a token as the C library reads it in the "C" locale
// (blanks and a plus sign before it skipped, the rest ignored), whatever the
// user's locale.
bool ptfLeadingNumber(const std::string& token, double& value);

// Drops a closing repeat of the first index and every entry at the point of
// an earlier kept entry (each coordinate within tolerance, single precision).
void cleanLoop(PtfLoop& loop, const std::vector<PtfPoint>& points, double tolerance);
// False with the reason for fewer than 3 entries, a zero-length edge or two
// edges without a shared end point that meet.
bool checkPolygon(const PtfLoop& loop, const std::vector<PtfPoint>& points, std::string& reason, double tolerance);
// The plain all-pairs form of the crossing test, for comparison.
bool checkPolygonAllPairs(const PtfLoop& loop, const std::vector<PtfPoint>& points, std::string& reason,
                          double tolerance);

// Fills the document from the file; PtfException on a malformed place.
void readPtfDocument(PtfDocument& document, const std::wstring& path);

#endif
