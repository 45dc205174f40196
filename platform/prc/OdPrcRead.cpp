// Reading a PRC file: its sections (OdPrcFormat.h) checked and inflated one
// at a time, and the model made from them.
#include "OdPrcFormat.h"

#include "OdError.h"
#include "OdPrcBitStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace OdPrcFormat;

namespace {

// The sections of a file inflate to no more than this together; each is
// inflated when it is read and let go before the next.
const size_t kMaxInflated = size_t(256) << 20;
// The largest side of a picture and the most files a structure stores.
const OdUInt32 kMaxPictureSide = 16384;
const OdUInt32 kMaxUncompressedFiles = 4096;

class ByteReader
{
public:
  ByteReader(const OdUInt8* data, size_t size) : m_data(data), m_size(size) {}
  OdUInt32 word()
  {
    if (m_pos + 4 > m_size)
      throw OdPrcReadError{"the file ends inside its header"};
    OdUInt32 v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | m_data[m_pos + size_t(i)];
    m_pos += 4;
    return v;
  }
  OdPrcUniqueId uid()
  {
    OdPrcUniqueId id;
    id.id0 = word();
    id.id1 = word();
    id.id2 = word();
    id.id3 = word();
    return id;
  }
  void magic()
  {
    if (m_pos + 3 > m_size || std::memcmp(m_data + m_pos, "PRC", 3) != 0)
      throw OdPrcReadError{"not a PRC file: the magic is missing"};
    m_pos += 3;
  }
  // The next size bytes, which the header must hold.
  std::vector<OdUInt8> bytes(OdUInt32 size)
  {
    if (size > m_size - std::min(m_pos, m_size))
      throw OdPrcReadError{"the file ends inside its header"};
    std::vector<OdUInt8> out(m_data + m_pos, m_data + m_pos + size);
    m_pos += size;
    return out;
  }
  void seek(size_t pos) { m_pos = pos; }
  size_t position() const { return m_pos; }

private:
  const OdUInt8* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

void checkVersions(OdUInt32 read, OdUInt32 authoring)
{
  if (read == 0 || read > kOdPrcVersion || authoring < read)
    throw OdPrcReadError{"an unknown PRC version"};
}

// The section's bytes, at most left of them; left goes down by what it took.
std::vector<OdUInt8> inflateSection(const OdUInt8* data, size_t size, size_t& left)
{
  std::vector<OdUInt8> out;
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  if (inflateInit(&z) != Z_OK)
    throw OdPrcReadError{"a section does not inflate"};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  int rc = Z_OK;
  bool tooLarge = false;
  out.resize(std::min(left, std::max<size_t>(256, size * 4)));
  while (rc == Z_OK)
  {
    if (z.total_out == out.size())
    {
      if (out.size() >= left)
      {
        // Full: only the end of the stream may be left.
        Bytef probe = 0;
        z.next_out = &probe;
        z.avail_out = 1;
        rc = inflate(&z, Z_NO_FLUSH);
        tooLarge = z.avail_out == 0;
        break;
      }
      out.resize(std::min(out.size() * 2, left));
    }
    z.next_out = out.data() + z.total_out;
    z.avail_out = uInt(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && z.avail_in == 0)
      break;
    if (rc == Z_BUF_ERROR)
      rc = Z_OK;
  }
  const bool complete = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (tooLarge)
    throw OdPrcReadError{"the sections inflate to more than 256 MiB, more than this reader reads"};
  if (!complete)
    throw OdPrcReadError{"a section does not inflate"};
  out.resize(size_t(z.total_out));
  out.shrink_to_fit();
  left -= out.size();
  return out;
}

// What one structure's lists hold once read, by place.
struct StructureLists
{
  std::vector<OdPrcObjectId> occurrences, parts, styles;
  OdUInt32 colors = 0, materials = 0, patterns = 0, systems = 0;
};

// A prototype named by place, resolved once every structure is read.
struct PendingPrototype
{
  OdPrcProductOccurrence* pOccurrence;
  OdPrcFileStructure* pFrom;
  bool other;
  OdPrcUniqueId uid;
  OdUInt32 place;
};

class Reader
{
public:
  Reader(const OdUInt8* data, size_t size) : m_data(data), m_size(size) {}

  OdPrcFilePtr read()
  {
    ByteReader header(m_data, m_size);
    header.magic();
    OdPrcFilePtr pFile = OdPrcFile::createObject();
    const OdUInt32 readVersion = header.word(), authoringVersion = header.word();
    checkVersions(readVersion, authoringVersion);
    pFile->setVersions(readVersion, authoringVersion);
    pFile->fileStructureId() = header.uid();
    header.uid();
    const OdUInt32 count = header.word();
    if (OdUInt64(count) * (24 + 4 * kStructureOffsets) > m_size)
      throw OdPrcReadError{"more file structures than the file holds"};
    std::vector<std::vector<OdUInt32>> offsets(count);
    std::vector<OdPrcUniqueId> ids(count);
    for (OdUInt32 s = 0; s < count; ++s)
    {
      ids[s] = header.uid();
      header.word();
      if (header.word() != kStructureOffsets)
        throw OdPrcReadError{"a file structure of an unknown layout"};
      for (OdUInt32 k = 0; k < kStructureOffsets; ++k)
        offsets[s].push_back(header.word());
    }
    const OdUInt32 modelStart = header.word(), modelEnd = header.word();
    if (header.word() != 0)
      throw OdPrcReadError{"files inside the PRC file, which this reader does not read"};
    if (modelEnd != m_size)
      throw OdPrcReadError{"the file's size differs from its header"};
    // Every block follows the one before it and lies inside the file.
    std::vector<OdUInt32> all;
    for (const auto& o : offsets)
      all.insert(all.end(), o.begin(), o.end());
    all.push_back(modelStart);
    all.push_back(modelEnd);
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] > m_size || (i > 0 && all[i] <= all[i - 1]) || (i == 0 && all[i] < header.position()))
        throw OdPrcReadError{"a section offset outside the file"};

    m_lists.resize(count);
    for (OdUInt32 s = 0; s < count; ++s)
    {
      OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
      ByteReader fsHeader(m_data, offsets[s][1]);
      fsHeader.seek(offsets[s][0]);
      fsHeader.magic();
      const OdUInt32 r = fsHeader.word(), a = fsHeader.word();
      checkVersions(r, a);
      pFs->setVersions(r, a);
      pFs->fileStructureId() = fsHeader.uid();
      fsHeader.uid();
      const OdUInt32 files = fsHeader.word();
      if (files > kMaxUncompressedFiles)
        throw OdPrcReadError{"more files inside a file structure than this reader reads"};
      for (OdUInt32 f = 0; f < files; ++f)
        pFs->uncompressedFiles().push_back(fsHeader.bytes(fsHeader.word()));
      if (pFs->fileStructureId() != ids[s])
        throw OdPrcReadError{"a file structure's id differs from the file's list"};
      for (const OdPrcFileStructurePtr& p : pFile->fileStructures())
        if (p->fileStructureId() == ids[s])
          throw OdPrcReadError{"two file structures of one id"};
      pFile->fileStructures().push_back(pFs);
      const OdUInt32 next = s + 1 < count ? offsets[s + 1][0] : modelStart;
      // Section k (1: globals, 2: tree, 3: tessellation, 4: geometry, 5:
      // extra geometry), inflated only while it is read.
      const auto inflated = [&](OdUInt32 k) {
        const OdUInt32 end = k + 1 < kStructureOffsets ? offsets[s][k + 1] : next;
        return inflateSection(m_data + offsets[s][k], end - offsets[s][k], m_inflateLeft);
      };
      StructureLists& lists = m_lists[s];
      // The globals first: the tessellations name their styles, the tree its
      // styles, coordinate systems, tessellations and wire bodies.
      section(inflated(1), [&](OdPrcBitReader& b) { globals(b, *pFs, lists); });
      section(inflated(3), [&](OdPrcBitReader& b) { tessellation(b, *pFs, lists); });
      section(inflated(4), [&](OdPrcBitReader& b) { geometry(b, *pFs); });
      section(inflated(5), [&](OdPrcBitReader& b) { extraGeometry(b, *pFs); });
      section(inflated(2), [&](OdPrcBitReader& b) { tree(b, *pFs, lists); });
    }
    section(inflateSection(m_data + modelStart, modelEnd - modelStart, m_inflateLeft), [&](OdPrcBitReader& b) {
      if (b.uint() != 0)
        throw OdPrcReadError{"a schema this reader does not know"};
      b.expect(kTypeModelFile);
      contentBase(b, &pFile->modelFileData().name(), nullptr);
      pFile->modelFileData().setUnitFromCADFile(b.bit());
      pFile->modelFileData().setUnit(b.dbl());
      const OdUInt32 roots = b.count(7);
      for (OdUInt32 i = 0; i < roots; ++i)
      {
        const size_t s = structure(*pFile, b.uid());
        const OdUInt32 place = b.uint();
        b.bit();
        if (place == 0 || place > m_lists[s].occurrences.size())
          throw OdPrcReadError{"a root occurrence that does not exist"};
        pFile->modelFileData().addStartRootOccurrence(m_lists[s].occurrences[place - 1]);
      }
      if (b.uint() >= count && count)
        throw OdPrcReadError{"a file structure that does not exist"};
    });
    for (const PendingPrototype& p : m_prototypes)
    {
      size_t s = 0;
      if (p.other)
        s = structure(*pFile, p.uid);
      else
        while (pFile->fileStructures()[s].get() != p.pFrom)
          ++s;
      if (p.place >= m_lists[s].occurrences.size())
        throw OdPrcReadError{"a prototype that does not exist"};
      p.pOccurrence->referencesOfProductOccurrence().setPrototype(m_lists[s].occurrences[p.place]);
    }
    return pFile;
  }

private:
  static size_t structure(const OdPrcFile& file, const OdPrcUniqueId& uid)
  {
    for (size_t s = 0; s < file.fileStructures().size(); ++s)
      if (file.fileStructures()[s]->fileStructureId() == uid)
        return s;
    throw OdPrcReadError{"a reference to a file structure the file does not hold"};
  }

  void section(const std::vector<OdUInt8>& bytes, const std::function<void(OdPrcBitReader&)>& body)
  {
    OdPrcBitReader b(bytes.data(), bytes.size());
    m_state = SectionState();
    body(b);
    const OdUInt32 userBits = b.uint();
    if (userBits > b.left())
      throw OdPrcReadError{"user data larger than what the section holds"};
    for (OdUInt32 i = 0; i < userBits; ++i)
      b.bit();
    b.finish();
  }
  static void skipUserData(OdPrcBitReader& b)
  {
    const OdUInt32 n = b.uint();
    if (n > b.left())
      throw OdPrcReadError{"user data larger than what the section holds"};
    for (OdUInt32 i = 0; i < n; ++i)
      b.bit();
  }

  static void entry(OdPrcBitReader& b, OdPrcAttributeEntry& e)
  {
    if (b.bit())
      e.setInteger(b.uint());
    else
      e.setData(b.string());
  }
  // Attributes (kept when pData is given), the name, the identifiers.
  void contentBase(OdPrcBitReader& b, OdPrcName* pName, OdPrcIdentifiers* pIds, OdPrcAttributeData* pData = nullptr)
  {
    const OdUInt32 n = b.count(10);
    for (OdUInt32 i = 0; i < n; ++i)
    {
      b.expect(kTypeAttribute);
      OdPrcAttribute attribute;
      entry(b, attribute.titleEntry());
      const OdUInt32 values = b.count(3);
      for (OdUInt32 k = 0; k < values; ++k)
      {
        OdPrcContentSingleAttribute v;
        entry(b, v.attributeEntry());
        switch (b.uint())
        {
        case OdPrcContentSingleAttribute::kNull: v.setNull(); break;
        case OdPrcContentSingleAttribute::kInteger: v.setInteger(b.sint()); break;
        case OdPrcContentSingleAttribute::kReal: v.setReal(b.dbl()); break;
        case OdPrcContentSingleAttribute::kTime: v.setTime(b.uint()); break;
        case OdPrcContentSingleAttribute::kString: v.setData(b.string()); break;
        default: throw OdPrcReadError{"an attribute of an unknown type"};
        }
        attribute.values().push_back(v);
      }
      // The format's own version note is no attribute of the entity.
      const bool versionNote = attribute.values().size() == 1 && !attribute.titleEntry().isInteger() &&
                               attribute.title() == OdString(kInternalVersionTitle);
      if (pData && !versionNote)
        pData->attributes().push_back(attribute);
    }
    if (!b.bit())
      m_state.name = b.string();
    if (pName)
      pName->setName(m_state.name);
    if (pIds)
    {
      pIds->cad = b.uint();
      pIds->persistent = b.uint();
      pIds->unique = b.uint();
    }
  }
  void graphics(OdPrcBitReader& b, const StructureLists& lists, OdPrcGraphics* pGraphics)
  {
    if (!b.bit())
    {
      m_state.layer = b.uint() - 1;
      m_state.style = b.uint() - 1;
      const OdUInt32 low = b.character();
      m_state.behaviour = OdUInt16(low | (OdUInt32(b.character()) << 8));
      if (m_state.style != kOdPrcNoIndex && m_state.style >= lists.styles.size())
        throw OdPrcReadError{"graphics of a line style that does not exist"};
    }
    if (!pGraphics)
      return;
    pGraphics->setLayerIndex(m_state.layer);
    pGraphics->setLineStyle(m_state.style == kOdPrcNoIndex ? OdPrcObjectId() : lists.styles[m_state.style]);
    pGraphics->setBehaviour(m_state.behaviour);
  }
  static OdGeVector3d vector(OdPrcBitReader& b)
  {
    const double x = b.dbl(), y = b.dbl();
    return OdGeVector3d(x, y, b.dbl());
  }
  static OdGeMatrix3d matrix(OdPrcBitReader& b)
  {
    OdGeMatrix3d m;
    const OdUInt32 type = b.uint();
    if (type == kTypeGeneralTransformation)
    {
      for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
          m.entry[row][column] = b.dbl();
      return m;
    }
    if (type != kTypeCartesianTransformation)
      throw OdPrcReadError{"a transformation of an unknown type"};
    const OdUInt8 parts = b.character();
    if (parts & kHomogeneous)
      throw OdPrcReadError{"a homogeneous transformation, which this reader does not read"};
    OdGeVector3d origin, x = OdGeVector3d::kXAxis, y = OdGeVector3d::kYAxis, z = OdGeVector3d::kZAxis;
    if (parts & kMoves)
      origin = vector(b);
    if (parts & kNotOrthogonal)
    {
      x = vector(b);
      y = vector(b);
      z = vector(b);
    }
    else if (parts & kRotates)
    {
      x = vector(b);
      y = vector(b);
      z = x.crossProduct(y);
      if (parts & kMirrors)
        z = -z;
    }
    if (parts & kScalesUnevenly)
    {
      const OdGeVector3d s = vector(b);
      x *= s.x;
      y *= s.y;
      z *= s.z;
    }
    else if (parts & kScales)
    {
      const double s = b.dbl();
      x *= s;
      y *= s;
      z *= s;
    }
    m.setCoordSystem(OdGePoint3d::kOrigin + origin, x, y, z);
    return m;
  }
  // A representation item's content: name, graphics, coordinate system, tessellation.
  void itemContent(OdPrcBitReader& b, const OdPrcFileStructure& fs, const StructureLists& lists,
                   OdPrcRepresentationItemContent& c)
  {
    contentBase(b, &c.name(), &c.identifiers());
    graphics(b, lists, &c.graphics());
    const OdUInt32 system = b.uint() - 1;
    if (system != kOdPrcNoIndex && system >= lists.systems)
      throw OdPrcReadError{"an item of a coordinate system that does not exist"};
    c.setLocalCoordinateSystem(system);
    const OdUInt32 tess = b.uint();
    const OdArray<OdPrcBaseTessDataPtr>& tessellations = fs.fileStructureTessellation().tessellations();
    if (tess > tessellations.size())
      throw OdPrcReadError{"a body of a tessellation that does not exist"};
    if (tess)
      c.tessellation() = tessellations[tess - 1];
  }
  static void noMarkups(OdPrcBitReader& b)
  {
    for (int i = 0; i < 5; ++i)
      if (b.uint() != 0)
        throw OdPrcReadError{"markups or views, which this reader does not read"};
  }

  // The pictures of the globals, each of a file of the structure; their count.
  OdUInt32 readPictures(OdPrcBitReader& b, OdPrcFileStructure& fs)
  {
    OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
    const OdUInt32 pictures = b.count(8);
    if (pictures > fs.uncompressedFiles().size())
      throw OdPrcReadError{"more pictures than files inside the file structure"};
    for (OdUInt32 i = 0; i < pictures; ++i)
    {
      b.expect(kTypePicture);
      contentBase(b, nullptr, nullptr);
      OdPrcPicture p;
      const OdUInt32 format = b.uint(), file = b.uint();
      if (format > OdPrcPicture::kGreyAlphaBytes)
        throw OdPrcReadError{"a picture of a format this reader does not know"};
      if (file == 0 || file > fs.uncompressedFiles().size())
        throw OdPrcReadError{"a picture of a file that does not exist"};
      p.format = OdPrcPicture::Format(format);
      p.uncompressedFile = file - 1;
      p.width = b.uint();
      p.height = b.uint();
      if (p.width > kMaxPictureSide || p.height > kMaxPictureSide)
        throw OdPrcReadError{"a picture larger than this reader reads"};
      // Pixels stored as bytes fill their file.
      static const OdUInt32 kBytesPerPixel[] = {0, 0, 3, 4, 1, 2};
      if (kBytesPerPixel[format] &&
          OdUInt64(p.width) * p.height * kBytesPerPixel[format] > fs.uncompressedFiles()[p.uncompressedFile].size())
        throw OdPrcReadError{"a picture larger than its file"};
      g.pictures().push_back(p);
    }
    return pictures;
  }

  // The materials and texture applications of the globals.
  void readMaterials(OdPrcBitReader& b, OdPrcFileStructureGlobals& g, StructureLists& lists, OdUInt32 textures)
  {
    lists.materials = b.count(16);
    for (OdUInt32 i = 0; i < lists.materials; ++i)
    {
      if (b.peekUint() == kTypeTextureApplication)
      {
        b.expect(kTypeTextureApplication);
        OdPrcMaterial m;
        contentBase(b, nullptr, &m.identifiers);
        const OdUInt32 material = b.uint(), texture = b.uint(), next = b.uint(), coordinates = b.uint();
        if (material == 0 || material > lists.materials || texture == 0 || texture > textures)
          throw OdPrcReadError{"a texture application of a material or texture that does not exist"};
        if (next != 0 || coordinates != 1)
          throw OdPrcReadError{"textures laid over textures, which this reader does not read"};
        m.textureMaterial = material - 1;
        m.textureDefinition = texture - 1;
        g.materials().push_back(m);
        continue;
      }
      b.expect(kTypeMaterial);
      OdPrcMaterial m;
      contentBase(b, nullptr, &m.identifiers);
      for (OdUInt32* pColor : {&m.ambient, &m.diffuse, &m.emissive, &m.specular})
      {
        const OdUInt32 c = b.uint();
        if (c != 0 && ((c - 1) % 3 != 0 || (c - 1) / 3 >= lists.colors))
          throw OdPrcReadError{"a material of a colour that does not exist"};
        *pColor = c == 0 ? kOdPrcNoIndex : (c - 1) / 3;
      }
      for (double* pValue : {&m.shininess, &m.ambientAlpha, &m.diffuseAlpha, &m.emissiveAlpha, &m.specularAlpha})
        *pValue = b.dbl();
      g.materials().push_back(m);
    }
    // A texture lies over a plain material.
    for (const OdPrcMaterial& m : g.materials())
      if (m.isTextureApplication() && g.materials()[m.textureMaterial].isTextureApplication())
        throw OdPrcReadError{"a texture application over another one"};
  }

  void globals(OdPrcBitReader& b, OdPrcFileStructure& fs, StructureLists& lists)
  {
    OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
    if (b.uint() != 0)
      throw OdPrcReadError{"a schema this reader does not know"};
    b.expect(kTypeGlobals);
    contentBase(b, nullptr, nullptr);
    const OdUInt32 referenced = b.count(4);
    for (OdUInt32 i = 0; i < referenced; ++i)
      b.uid();
    g.setTessellationChordHeightRatio(b.dbl());
    g.setTessellationAngleDegree(b.dbl());
    b.string();
    const OdUInt32 fonts = b.count(3);
    for (OdUInt32 i = 0; i < fonts; ++i)
    {
      b.string();
      b.uint();
      const OdUInt32 keys = b.count(9);
      for (OdUInt32 k = 0; k < keys; ++k)
      {
        b.uint();
        b.character();
      }
    }
    lists.colors = b.count(6);
    g.colors().reserve(lists.colors);
    for (OdUInt32 i = 0; i < lists.colors; ++i)
    {
      OdPrcRgbColor c;
      c.r = b.dbl();
      c.g = b.dbl();
      c.b = b.dbl();
      g.colors().push_back(c);
    }
    const OdUInt32 pictures = readPictures(b, fs);
    const OdUInt32 textures = b.count(16);
    for (OdUInt32 i = 0; i < textures; ++i)
      g.textureDefinitions().push_back(textureDefinition(b, pictures));
    readMaterials(b, g, lists, textures);
    lists.patterns = b.count(8);
    for (OdUInt32 i = 0; i < lists.patterns; ++i)
    {
      b.expect(kTypeLinePattern);
      OdPrcLinePattern p;
      contentBase(b, nullptr, &p.identifiers);
      const OdUInt32 lengths = b.count(2);
      for (OdUInt32 k = 0; k < lengths; ++k)
        p.lengths.push_back(b.dbl());
      p.phase = b.dbl();
      p.realLength = b.bit();
      g.linePatterns().push_back(p);
    }
    const OdUInt32 styles = b.count(16);
    for (OdUInt32 i = 0; i < styles; ++i)
    {
      b.expect(kTypeLineStyle);
      OdPrcCategory1LineStylePtr pStyle = OdPrcCategory1LineStyle::createObject();
      contentBase(b, nullptr, &pStyle->identifiers());
      pStyle->setLineWidth(b.dbl());
      if (b.bit())
        throw OdPrcReadError{"a line style of a picture, which this reader does not read"};
      const OdUInt32 pattern = b.uint();
      if (pattern > lists.patterns)
        throw OdPrcReadError{"a line style of a pattern that does not exist"};
      pStyle->setLinePattern(pattern - 1);
      const bool material = b.bit();
      const OdUInt32 index = b.uint();
      if (material ? (index == 0 || index > lists.materials)
                   : (index == 0 || (index - 1) % 3 != 0 || (index - 1) / 3 >= lists.colors))
        throw OdPrcReadError{"a line style of a colour that does not exist"};
      if (material)
        pStyle->setMaterial(index - 1);
      else
        pStyle->setColor((index - 1) / 3);
      if (b.bit())
        pStyle->setTransparency(b.character());
      for (int k = 0; k < 3; ++k)
        if (b.bit())
          b.character();
      const OdPrcObjectId id = fs.addObject(pStyle);
      g.category1LineStyles().push_back(id);
      lists.styles.push_back(id);
    }
    if (b.uint() != 0)
      throw OdPrcReadError{"fill patterns, which this reader does not read"};
    const OdUInt32 systems = b.count(16);
    for (OdUInt32 i = 0; i < systems; ++i)
    {
      b.expect(kTypeCoordinateSystem);
      OdPrcCoordinateSystem c;
      contentBase(b, nullptr, &c.identifiers);
      graphics(b, lists, nullptr);
      // A coordinate system neither lies in another nor has a tessellation.
      if (b.uint() != 0 || b.uint() != 0)
        throw OdPrcReadError{"a coordinate system placed or tessellated"};
      c.axes = matrix(b);
      g.coordinateSystems().push_back(c);
      skipUserData(b);
    }
    lists.systems = systems;
  }

  void tree(OdPrcBitReader& b, OdPrcFileStructure& fs, StructureLists& lists)
  {
    b.expect(kTypeTree);
    contentBase(b, nullptr, nullptr);
    OdPrcFileStructureTree& t = fs.fileStructureTree();
    const OdUInt32 parts = b.count(16);
    for (OdUInt32 i = 0; i < parts; ++i)
    {
      b.expect(kTypePartDefinition);
      OdPrcPartDefinitionPtr pPart = OdPrcPartDefinition::createObject();
      contentBase(b, &pPart->name(), &pPart->identifiers());
      graphics(b, lists, &pPart->graphics());
      double v[6];
      for (double& d : v)
        d = b.dbl();
      pPart->boundingBox().box().set(OdGePoint3d(v[0], v[1], v[2]), OdGePoint3d(v[3], v[4], v[5]));
      const OdUInt32 items = b.count(8);
      for (OdUInt32 k = 0; k < items; ++k)
        pPart->representationItem().push_back(representationItem(b, fs, lists));
      noMarkups(b);
      skipUserData(b);
      const OdPrcObjectId id = fs.addObject(pPart);
      t.partDefinition().push_back(id);
      lists.parts.push_back(id);
    }
    const OdUInt32 occurrences = b.count(16);
    std::vector<std::pair<OdPrcProductOccurrence*, std::vector<OdUInt32>>> sons;
    for (OdUInt32 i = 0; i < occurrences; ++i)
    {
      b.expect(kTypeProductOccurrence);
      OdPrcProductOccurrencePtr pOcc = OdPrcProductOccurrence::createObject();
      contentBase(b, &pOcc->name(), &pOcc->identifiers(), &pOcc->attributeData());
      graphics(b, lists, &pOcc->graphics());
      OdPrcReferencesOfProductOccurrence& refs = pOcc->referencesOfProductOccurrence();
      const OdUInt32 part = b.uint();
      if (part > lists.parts.size())
        throw OdPrcReadError{"an occurrence of a part that does not exist"};
      if (part)
        refs.setCorrespondingPartDefinition(lists.parts[part - 1]);
      const OdUInt32 proto = b.uint();
      if (proto)
      {
        PendingPrototype p{pOcc.get(), &fs, !b.bit(), OdPrcUniqueId(), proto - 1};
        if (p.other)
          p.uid = b.uid();
        m_prototypes.push_back(p);
      }
      if (b.uint() != 0)
        throw OdPrcReadError{"external data, which this reader does not read"};
      const OdUInt32 n = b.count(1);
      sons.emplace_back(pOcc.get(), std::vector<OdUInt32>());
      for (OdUInt32 k = 0; k < n; ++k)
        sons.back().second.push_back(b.uint());
      b.character();
      pOcc->unitInformation().setUnitFromCADFile(b.bit());
      pOcc->unitInformation().setUnit(b.dbl());
      b.character();
      b.sint();
      if (b.bit())
        pOcc->setLocation(matrix(b));
      if (b.uint() != 0)
        throw OdPrcReadError{"references, which this reader does not read"};
      noMarkups(b);
      if (b.bit() || b.uint() != 0 || b.uint() != 0)
        throw OdPrcReadError{"filters or scene parameters, which this reader does not read"};
      skipUserData(b);
      const OdPrcObjectId id = fs.addObject(pOcc);
      t.productOccurrence().push_back(id);
      lists.occurrences.push_back(id);
    }
    for (const auto& s : sons)
      for (OdUInt32 place : s.second)
      {
        if (place >= lists.occurrences.size())
          throw OdPrcReadError{"a son occurrence that does not exist"};
        s.first->referencesOfProductOccurrence().getSonProductOccurrences().push_back(lists.occurrences[place]);
      }
    b.expect(kTypeInternalData);
    contentBase(b, nullptr, nullptr);
    t.internalData().setNextAvailableIndex(b.uint());
    const OdUInt32 root = b.uint();
    if (root > lists.occurrences.size())
      throw OdPrcReadError{"a root occurrence that does not exist"};
    if (root)
      t.internalData().setRootProductOccurrence(lists.occurrences[root - 1]);
  }

  // A body of triangles or a curve of a wire body.
  OdPrcObjectId representationItem(OdPrcBitReader& b, OdPrcFileStructure& fs, const StructureLists& lists)
  {
    const OdUInt32 type = b.uint();
    OdRxObjectPtr pItem;
    if (type == kTypePolyBrepModel)
    {
      OdPrcPolyBrepModelPtr pBody = OdPrcPolyBrepModel::createObject();
      itemContent(b, fs, lists, pBody->representationItemContent());
      pBody->setIsClosed(b.bit());
      pItem = pBody;
    }
    else if (type == kTypeWireCurve)
    {
      OdPrcWireCurvePtr pCurve = OdPrcWireCurve::createObject();
      itemContent(b, fs, lists, pCurve->representationItemContent());
      if (b.bit())
      {
        const OdUInt32 context = b.uint() - 1, body = b.uint() - 1;
        const OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
        if (context >= contexts.size() || body >= contexts[context].bodies.size())
          throw OdPrcReadError{"a curve of a wire body that does not exist"};
        pCurve->setWireBody(context, body);
      }
      pItem = pCurve;
    }
    else
      throw OdPrcReadError{"a representation item of a kind this reader does not read"};
    skipUserData(b);
    return fs.addObject(pItem);
  }

  // Contexts of wire bodies, each one edge along a 3D polyline.
  void geometry(OdPrcBitReader& b, OdPrcFileStructure& fs)
  {
    b.expect(kTypeGeometry);
    contentBase(b, nullptr, nullptr);
    OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
    const OdUInt32 count = b.count(16);
    for (OdUInt32 i = 0; i < count; ++i)
    {
      b.expect(kTypeTopoContext);
      contentBase(b, nullptr, nullptr);
      OdPrcTopoContext c;
      c.behaviour = b.character();
      c.granularity = b.dbl();
      c.tolerance = b.dbl();
      c.hasSmallestThickness = b.bit();
      if (c.hasSmallestThickness)
        c.smallestThickness = b.dbl();
      c.hasScale = b.bit();
      if (c.hasScale)
        c.scale = b.dbl();
      const OdUInt32 bodies = b.count(16);
      for (OdUInt32 k = 0; k < bodies; ++k)
      {
        if (b.uint() != kTypeSingleWireBody)
          throw OdPrcReadError{"a body other than a single wire, which this reader does not read"};
        OdPrcSingleWireBody body;
        if (b.bit())
          throw OdPrcReadError{"named topology, which this reader does not read"};
        body.behaviour = b.character();
        if (b.bit())
          throw OdPrcReadError{"topology stored before, which this reader does not read"};
        b.expect(kTypeWireEdge);
        if (b.bit())
          throw OdPrcReadError{"named topology, which this reader does not read"};
        if (b.bit())
          throw OdPrcReadError{"a curve stored before, which this reader does not read"};
        if (b.uint() != kTypePolyLine)
          throw OdPrcReadError{"a curve other than a polyline, which this reader does not read"};
        OdPrcPolyLine3d& line = body.curve;
        if (b.bit())
          throw OdPrcReadError{"named geometry, which this reader does not read"};
        line.extendInfo = b.uint();
        if (!b.bit())
          throw OdPrcReadError{"a 2D curve, which this reader does not read"};
        if (b.bit())
          throw OdPrcReadError{"a transformed curve, which this reader does not read"};
        line.start = b.dbl();
        line.end = b.dbl();
        line.coeffA = b.dbl();
        line.coeffB = b.dbl();
        const OdUInt32 points = b.count(6);
        line.points.resize(points);
        for (OdGePoint3d& p : line.points)
        {
          p.x = b.dbl();
          p.y = b.dbl();
          p.z = b.dbl();
        }
        body.hasTrim = b.bit();
        if (body.hasTrim)
        {
          body.trimStart = b.dbl();
          body.trimEnd = b.dbl();
        }
        c.bodies.push_back(body);
      }
      contexts.push_back(c);
    }
  }

  // The kinds of each context's bodies, as the geometry holds them; no face graphics.
  void extraGeometry(OdPrcBitReader& b, const OdPrcFileStructure& fs)
  {
    b.expect(kTypeExtraGeometry);
    contentBase(b, nullptr, nullptr);
    const OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
    if (b.uint() != contexts.size())
      throw OdPrcReadError{"extra geometry that differs from the geometry"};
    for (const OdPrcTopoContext& c : contexts)
    {
      if (b.uint() != c.bodies.size())
        throw OdPrcReadError{"extra geometry that differs from the geometry"};
      for (OdUInt32 k = 0; k < c.bodies.size(); ++k)
        if (b.uint() != kTypeSingleWireBody)
          throw OdPrcReadError{"extra geometry that differs from the geometry"};
      if (b.uint() != 0)
        throw OdPrcReadError{"face graphics, which this reader does not read"};
    }
  }

  // A texture of the kind the model holds: stored coordinates, the diffuse
  // colour, modulating; nothing blended, tested or transformed.
  OdPrcTextureDefinition textureDefinition(OdPrcBitReader& b, OdUInt32 pictures)
  {
    b.expect(kTypeTextureDefinition);
    OdPrcTextureDefinition t;
    contentBase(b, nullptr, &t.identifiers);
    const OdUInt32 picture = b.uint();
    if (picture == 0 || picture > pictures)
      throw OdPrcReadError{"a texture of a picture that does not exist"};
    t.picture = picture - 1;
    const auto refuse = [] { throw OdPrcReadError{"a texture of a kind this reader does not read"}; };
    if (b.character() != kTextureDimension || b.sint() != kTextureMappingStored || b.uint() != kTextureMappingDiffuse)
      refuse();
    const OdUInt32 intensities = b.count(2);
    for (OdUInt32 k = 0; k < intensities; ++k)
      b.dbl();
    const OdUInt32 components = b.count(8);
    for (OdUInt32 k = 0; k < components; ++k)
      b.character();
    const OdInt32 function = b.sint();
    if (function == 3)  // blending with a colour
      for (int k = 0; k < 4; ++k)
        b.dbl();
    for (int k = 0; k < 2; ++k)
      if (b.sint() != 0)
        b.sint();
    if (b.character() & 0x02)  // an alpha test
    {
      b.sint();
      b.dbl();
    }
    for (OdPrcTextureDefinition::Wrapping* pWrap : {&t.wrapS, &t.wrapT})
    {
      const OdInt32 wrap = b.sint();
      *pWrap = wrap >= OdPrcTextureDefinition::kRepeat && wrap <= OdPrcTextureDefinition::kMirroredRepeat
                   ? OdPrcTextureDefinition::Wrapping(wrap)
                   : OdPrcTextureDefinition::kRepeat;
    }
    if (b.bit())
      refuse();
    return t;
  }

  void tessellation(OdPrcBitReader& b, OdPrcFileStructure& fs, const StructureLists& lists)
  {
    b.expect(kTypeTessellation);
    contentBase(b, nullptr, nullptr);
    const OdUInt32 count = b.count(16);
    for (OdUInt32 i = 0; i < count; ++i)
    {
      b.expect(kTypeTess3d);
      OdPrc3dTessPtr t = OdPrc3dTess::createObject();
      t->setIsCalculated(b.bit());
      doubles(b, t->coordinates());
      t->setHasFaces(b.bit());
      t->setHasLoops(b.bit());
      t->setMustRecalculateNormals(b.bit());
      if (t->mustRecalculateNormals())
      {
        b.character();
        t->setCreaseAngle(b.dbl());
      }
      doubles(b, t->normalCoordinate());
      if (b.uint() != 0)
        throw OdPrcReadError{"wire indices, which this reader does not read"};
      const OdUInt32 n = b.count(1);
      t->triangulatedIndex().resize(n);
      OdUInt32* idx = t->triangulatedIndex().asArrayPtr();
      for (OdUInt32 k = 0; k < n; ++k)
        idx[k] = b.uint();
      const OdUInt32 faces = b.count(8);
      // Each corner: its normal's offset (when the tessellation has normals),
      // its texture coordinate's (on textured faces), then its point's.
      const OdUInt64 normals = t->normalCoordinate().size(), points = t->coordinates().size();
      // The texture offsets, checked once the coordinates are read.
      std::vector<OdUInt32> textureOffsets;
      for (OdUInt32 f = 0; f < faces; ++f)
      {
        b.expect(kTypeTessFace);
        OdPrcTessFace face;
        const OdUInt32 lines = b.count(1);
        for (OdUInt32 k = 0; k < lines; ++k)
        {
          const OdUInt32 style = b.uint();
          if (style == 0 || style > lists.styles.size())
            throw OdPrcReadError{"a face of a line style that does not exist"};
          face.lineAttributes().push_back(lists.styles[style - 1]);
        }
        b.uint();
        if (b.uint() != 0)
          throw OdPrcReadError{"wire edges, which this reader does not read"};
        face.setUsedEntitiesFlag(b.uint());
        if (face.usedEntitiesFlag() != kFaceTriangles && face.usedEntitiesFlag() != kFaceTexturedTriangles)
          throw OdPrcReadError{"a face of a kind this reader does not read"};
        const bool textured = face.usedEntitiesFlag() == kFaceTexturedTriangles;
        const OdUInt32 stride = (t->normalCoordinate().isEmpty() ? 1 : 2) + (textured ? 1 : 0);
        face.setStartTriangulated(b.uint());
        const OdUInt32 sizes = b.count(1);
        OdUInt64 triangles = 0;
        for (OdUInt32 k = 0; k < sizes; ++k)
        {
          face.sizesTriangulated().push_back(b.uint());
          triangles += face.sizesTriangulated().last();
        }
        const OdUInt64 start = face.startTriangulated(), end = start + 3 * stride * triangles;
        if (end > n)
          throw OdPrcReadError{"a face past the end of the index array"};
        for (OdUInt64 k = start; k < end; ++k)
        {
          const OdUInt64 at = (k - start) % stride;
          if (at + 1 == stride)
          {
            if (OdUInt64(idx[k]) + 3 > points)
              throw OdPrcReadError{"an index past the end of its array"};
          }
          else if (textured && at + 2 == stride)
            textureOffsets.push_back(idx[k]);
          else if (OdUInt64(idx[k]) + 3 > normals)
            throw OdPrcReadError{"an index past the end of its array"};
        }
        face.setTextureCoordinateIndexes(b.uint());
        if (face.textureCoordinateIndexes() != (textured ? 1u : 0u))
          throw OdPrcReadError{"a face of more texture coordinates than its kind"};
        if (b.bit())
          throw OdPrcReadError{"vertex colours, which this reader does not read"};
        if (lines)
          face.setBehaviour(b.uint());
        t->faceTessellation().push_back(face);
      }
      const OdUInt32 uv = b.count(2);
      if (uv % 2)
        throw OdPrcReadError{"texture coordinates that are not pairs"};
      t->textureCoordinate().resize(uv);
      double* pUv = t->textureCoordinate().asArrayPtr();
      for (OdUInt32 k = 0; k < uv; ++k)
        pUv[k] = b.dbl();
      for (OdUInt32 offset : textureOffsets)
        if (OdUInt64(offset) + 2 > uv)
          throw OdPrcReadError{"an index past the end of its array"};
      fs.fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(t.get()));
    }
  }
  static void doubles(OdPrcBitReader& b, OdPrcDoubleArray& values)
  {
    const OdUInt32 n = b.count(2);
    if (n % 3)
      throw OdPrcReadError{"coordinates that are not triples"};
    values.resize(n);
    double* v = values.asArrayPtr();
    for (OdUInt32 k = 0; k < n; ++k)
      v[k] = b.dbl();
  }

  const OdUInt8* m_data;
  size_t m_size;
  SectionState m_state;
  std::vector<StructureLists> m_lists;
  size_t m_inflateLeft = kMaxInflated;
  std::vector<PendingPrototype> m_prototypes;
};

} // namespace


OdPrcFilePtr OdPrcFile::readFile(const void* data, size_t size, OdString& error)
{
  error.empty();
  if (!data || size == 0)
  {
    error = OD_T("an empty file");
    return OdPrcFilePtr();
  }
  try
  {
    Reader reader(static_cast<const OdUInt8*>(data), size);
    return reader.read();
  }
  catch (const OdPrcReadError& e)
  {
    error = OdString(e.what);
  }
  catch (const OdError&)
  {
    error = OD_T("the file could not be read");
  }
  catch (const std::bad_alloc&)
  {
    error = OD_T("the file is too large to read");
  }
  return OdPrcFilePtr();
}
